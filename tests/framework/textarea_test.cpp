// TextArea: exact text with every kind of line end, line breaks typed and pasted, change events,
// the selection while inactive, read-only and keys.
#include "windowfixture.h"

#include "framework/textarea.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

namespace {

// A shown window holding one TextArea named "Area" with 'initial' as its text.
ScriptedWindow* windowWithArea(const QString& initial = QString())
{
    WindowHooks hooks;
    // initial is captured by value, so the lambda keeps its own copy of the text.
    hooks.createControls = [initial](Window* w) {
        TextArea* area = w->AddControl<TextArea>("Area");
        area->SetLeft(10);
        area->SetTop(10);
        area->SetWidth(300);
        area->SetHeight(200);
        area->SetText(initial);
    };
    return Window::Make<ScriptedWindow>(hooks);
}

TextArea* areaOf(Window* window) { return window->ControlNamed<TextArea>("Area"); }

struct TextRow {
    const char* name;
    const char* text;
    int lines; // lines shown in the editor
};

class TextAreaTextTest : public WindowFixture, public ::testing::WithParamInterface<TextRow> {};

TEST_P(TextAreaTextTest, TextSurvivesSetAndGet)
{
    ScriptedWindow* window = windowWithArea();
    TextArea* area = areaOf(window);
    const QString text = QString::fromUtf8(GetParam().text);
    area->SetText(text);
    EXPECT_EQ(area->Text(), text);
    // Each CR, LF or CRLF starts a new block, while Text still returns the ends exactly as set.
    // For example, "a\r\nb\r\n" has 3 blocks because CRLF counts as one end, whereas "a\n\rb" has
    // 3 because LF followed by CR counts as two.
    EXPECT_EQ(area->edit()->document()->blockCount(), GetParam().lines);
    window->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, TextAreaTextTest, ::testing::Values(
    TextRow{"empty", "", 1},
    TextRow{"CrEnds", "f(0) = x(0)^3\rf(1) = x(1)\rf(2) = 3\r", 4},
    TextRow{"LfEnds", "1\n1\n1\n", 4},
    TextRow{"CrLfEnds", "a\r\nb\r\n", 3},
    TextRow{"Mixed", "a\rb\nc\r\nd", 4},
    TextRow{"NoFinalEnd", "one line", 1},
    TextRow{"OnlyEnds", "\r\n\r\n\r\n", 4},
    TextRow{"LfCrIsTwoEnds", "a\n\rb", 3},
    TextRow{"BlankLines", "\r\r", 3},
    TextRow{"Unicode", "x \xE2\x80\xA6 y\xE2\x80\x99s \xCF\x80\r", 2},
    TextRow{"NoBreakSpace", "a\xC2\xA0" "b\tc", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypingRow {
    const char* name;
    const char* initial;
    int cursor;          // position of the cursor in the editor before typing
    const char* typed;   // "\n" stands for the Return key, "\t" for Shift+Return
    const char* expected;
};

class TextAreaTypingTest : public WindowFixture, public ::testing::WithParamInterface<TypingRow> {};

TEST_P(TextAreaTypingTest, TypedLineBreaksAreThePlatformsLineEnd)
{
    ScriptedWindow* window = windowWithArea(QString::fromUtf8(GetParam().initial));
    TextArea* area = areaOf(window);
    QTextCursor cursor = area->edit()->textCursor();
    // Positions count a CRLF as one character. In the row "a\r\nb\nc", position 2 is just after
    // the CRLF, so typing X there gives "a\r\nXb\nc".
    cursor.setPosition(GetParam().cursor);
    area->edit()->setTextCursor(cursor);
    // '\n' is sent as Return, '\t' as Shift+Return, and any other character is typed as itself.
    for (const char* c = GetParam().typed; *c; ++c) {
        if (*c == '\n')
            QTest::keyClick(area->edit(), Qt::Key_Return);
        else if (*c == '\t')
            QTest::keyClick(area->edit(), Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClicks(area->edit(), QString(QChar::fromLatin1(*c)));
    }
    // In every row each typed break comes back as "\n", while the line ends already in the text
    // keep their original form.
    EXPECT_EQ(area->Text(), QString::fromUtf8(GetParam().expected));
    window->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, TextAreaTypingTest, ::testing::Values(
    TypingRow{"NewLineInCrText", "a\rb", 3, "\nc", "a\rb\nc"},
    TypingRow{"NewLineInCrLfText", "ab\r\ncd", 1, "\n", "a\nb\r\ncd"},
    TypingRow{"NewLineAtEndOfCrLine", "a\rb", 1, "\n", "a\n\rb"},
    TypingRow{"NewLineInLfText", "1\n2", 3, "\n3", "1\n2\n3"},
    TypingRow{"NewLineInEmptyText", "", 0, "1\n2", "1\n2"},
    TypingRow{"ShiftReturnInCrText", "a\rb", 1, "\tc", "a\nc\rb"},
    TypingRow{"ShiftReturnInEmptyText", "", 0, "x\ty", "x\ny"},
    TypingRow{"CharacterKeepsMixedEnds", "a\r\nb\nc", 2, "X", "a\r\nXb\nc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Line and paragraph separators (Shift+Return in other editors, pasted text) are line breaks on
// screen, so they are line ends of Text too; a pasted break is the platform's line end.
class TextAreaSeparatorTest : public WindowFixture {};

TEST_F(TextAreaSeparatorTest, SeparatorsReadAsLineEnds)
{
    ScriptedWindow* window = windowWithArea();
    TextArea* area = areaOf(window);
    // U+2028 and U+2029 each read back from Text as "\n".
    area->SetText(QStringLiteral("f(0) = x(0)") + QChar::LineSeparator + QStringLiteral("f(1) = x(1)")
                  + QChar::ParagraphSeparator + QStringLiteral("f(2) = x(2)"));
    EXPECT_EQ(area->Text(), QStringLiteral("f(0) = x(0)\nf(1) = x(1)\nf(2) = x(2)"));
    window->Close();
}

TEST_F(TextAreaSeparatorTest, PastedBreaksOfEveryKindBecomeLinesWithThePlatformsEnd)
{
    ScriptedWindow* window = windowWithArea(QStringLiteral("a\rb"));
    TextArea* area = areaOf(window);
    QTextCursor cursor = area->edit()->textCursor();
    cursor.setPosition(1);
    area->edit()->setTextCursor(cursor);
    // The clipboard text mixes all five kinds of break: line separator, paragraph separator, CRLF
    // and CR.
    QApplication::clipboard()->setText(QStringLiteral("1") + QChar::LineSeparator + QStringLiteral("2")
                                       + QChar::ParagraphSeparator + QStringLiteral("3\r\n4\r5"));
    area->edit()->setFocus();
    // The paste goes in after "a". Every pasted break becomes "\n" while the text's own "\r"
    // before "b" is kept, which gives six blocks: a1, 2, 3, 4, 5 and b.
    QTest::keyClick(area->edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(area->Text(), QStringLiteral("a1\n2\n3\n4\n5\rb"));
    EXPECT_EQ(area->edit()->document()->blockCount(), 6);
    window->Close();
}

// The selection is hidden while the area is inactive: the area looks the same with and without it.
TEST_F(TextAreaSeparatorTest, SelectionIsHiddenWhileTheAreaIsInactive)
{
    ScriptedWindow* window = windowWithArea(QStringLiteral("f(0) = x(0)^2 - 2\r"));
    TextArea* area = areaOf(window);
    // The window must be active before focus changes can make a visible difference.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    auto picture = [area] { return area->edit()->viewport()->grab().toImage(); };
    // Without focus the area counts as inactive, so a selection made now must not change the
    // picture.
    area->edit()->clearFocus();
    const QImage plain = picture();
    area->SetSelStart(0);
    area->SetSelLength(10);
    EXPECT_EQ(picture(), plain) << "selection shown while inactive";
    area->edit()->setFocus();
    // Lets the focus-in take effect before the picture is taken again.
    QApplication::processEvents();
    ASSERT_TRUE(area->edit()->hasFocus());
    EXPECT_NE(picture(), plain) << "selection not shown while active";
    window->Close();
}

class TextAreaEventTest : public WindowFixture {};

TEST_F(TextAreaEventTest, TextChangeOnlyForChangesAfterConnecting)
{
    int changes = 0;
    WindowHooks hooks;
    hooks.createControls = [&changes](Window* w) {
        TextArea* area = w->AddControl<TextArea>("Area");
        area->SetText("initial\r"); // before the handler: raises nothing
        area->TextChange.connect([&changes](TextArea*) { ++changes; });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    TextArea* area = areaOf(window);
    EXPECT_EQ(changes, 0);

    area->SetText("initial\r"); // the same text: no change
    EXPECT_EQ(changes, 0);
    // A change that only replaces a CR with an LF still counts as a change, since Text keeps exact
    // line ends.
    area->SetText("initial\n"); // only the line end differs: a change
    EXPECT_EQ(changes, 1);
    // One typed character raises one change, bringing the count to 2.
    QTest::keyClicks(area->edit(), "x");
    EXPECT_EQ(changes, 2);
    area->SetText("");
    EXPECT_EQ(changes, 3);
    window->Close();
}

TEST_F(TextAreaEventTest, ReadOnlyAreaIgnoresTypingAndKeyDownSeesKeys)
{
    QStringList keys;
    WindowHooks hooks;
    hooks.createControls = [&keys](Window* w) {
        TextArea* area = w->AddControl<TextArea>("Area");
        area->SetText("help\r");
        area->SetReadOnly(true);
        // The handler returns false, so it does not consume the key, yet read-only still blocks
        // the typing. Return arrives at the handler as "\r".
        area->KeyDown.connect([&keys](TextArea*, const QString& key) {
            keys.append(key);
            return false;
        });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    TextArea* area = areaOf(window);
    QTest::keyClicks(area->edit(), "zq");
    QTest::keyClick(area->edit(), Qt::Key_Return);
    EXPECT_EQ(area->Text(), QStringLiteral("help\r"));
    EXPECT_EQ(keys, (QStringList{"z", "q", "\r"}));
    window->Close();
}

TEST_F(TextAreaEventTest, KeyDownAnsweringTrueConsumesTheKey)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) {
        TextArea* area = w->AddControl<TextArea>("Area");
        // Returning true consumes the key, so "axbx" leaves only "ab".
        area->KeyDown.connect([](TextArea*, const QString& key) { return key == QLatin1String("x"); });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QTest::keyClicks(areaOf(window)->edit(), "axbx");
    EXPECT_EQ(areaOf(window)->Text(), QStringLiteral("ab"));
    window->Close();
}

} // namespace
