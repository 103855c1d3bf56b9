// The main window as it opens: its controls with their places, texts and styles, reached through
// their accessors; window size and limits; focus order; independence of windows; the default
// window; and that filling in the initial texts marks nothing as changed.

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QTextEdit>

#include <functional>

#include "context/script_library.h"
#include "window1_fixture.h"

using window1_test::PrintTo;
using window1_test::shown;

namespace {

// The library texts as stored in the sources, read from disk apart from their compiled-in copy.
QString libraryFile(const char* name)
{
    // The path climbs from the directory named by ZERIFEX_TEST_SOURCE_DIR to the resource folder.
    // A file that cannot be opened yields a marker text instead of failing here, so the failure
    // shows up in the text comparison of the row that names it.
    QFile file(QStringLiteral(ZERIFEX_TEST_SOURCE_DIR "/../../resources/script_library/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(QLatin1String(name));
    return QString::fromUtf8(file.readAll());
}

// Tries each control kind in turn and takes the first that matches; a button reports its caption.
// Any other kind gives a marker that matches no row, so an unexpected kind fails the text check.
QString controlText(RectControl* control)
{
    if (auto* area = dynamic_cast<TextArea*>(control))
        return area->Text();
    if (auto* field = dynamic_cast<TextField*>(control))
        return field->Text();
    if (auto* label = dynamic_cast<Label*>(control))
        return label->Text();
    if (auto* button = dynamic_cast<PushButton*>(control))
        return button->Caption();
    return QStringLiteral("<no text>");
}

// One expected control per row. The trailing fields have defaults, so most rows stop after the
// text. For example, Label5 sets shown true, align 1 (centre), bold true and 14 points, and
// Label10 goes on to transparent true.
struct ControlRow {
    const char* name;
    std::function<RectControl*(Window1&)> get;
    // Control position and size in pixels, in the window's coordinates, as the control's accessors
    // report them.
    int left, top, width, height;
    QString text;
    bool shown = true;
    // Labels only: 0 left, 1 centre, 2 right; bold; points (0: default size); transparent.
    int align = 0;
    bool bold = false;
    double points = 0;
    bool transparent = false;
};

// The equations a fresh window starts with, each line ended by '\n'. They are compared exactly
// against the script area, so the line ends matter as much as the terms.
const QString kEquations = QStringLiteral(
    "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\n"
    "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\n"
    "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\n");

// Feeds both the parameterised test and the resize loop below. The three library areas are hidden
// (shown false) and expect the text read from disk, while TheLibraryAreasHoldTheCompiledInTexts
// checks the compiled-in copy, so together they require the two copies to agree.
const ControlRow kControls[] = {
    {"TextAreaPrefix", [](Window1& w) { return w.TextAreaPrefix(); }, 1134, 80, 100, 100, libraryFile("prefix.txt"), false},
    {"Label1", [](Window1& w) { return w.Label1(); }, 20, 31, 90, 20, QStringLiteral("Equations:")},
    {"TextAreaScript", [](Window1& w) { return w.TextAreaScript(); }, 20, 55, 1087, 256, kEquations},
    {"PushButton1", [](Window1& w) { return w.PushButton1(); }, 240, 463, 150, 20, QStringLiteral("Calculate f()")},
    {"PushButton2", [](Window1& w) { return w.PushButton2(); }, 448, 318, 80, 20, QStringLiteral("Compile")},
    {"Label2", [](Window1& w) { return w.Label2(); }, 462, 361, 82, 20, QStringLiteral("current x():")},
    {"TextAreax", [](Window1& w) { return w.TextAreax(); }, 540, 360, 567, 160, QStringLiteral("1\r1\r1\r")},
    {"Label3", [](Window1& w) { return w.Label3(); }, 462, 526, 96, 20, QStringLiteral("current f():")},
    {"TextAreaf", [](Window1& w) { return w.TextAreaf(); }, 540, 529, 567, 160, QString()},
    {"PushButton3", [](Window1& w) { return w.PushButton3(); }, 240, 500, 150, 20, QStringLiteral("Iterate")},
    {"TextAreaSuffix1", [](Window1& w) { return w.TextAreaSuffix1(); }, 1150, 192, 100, 100, libraryFile("suffix1.txt"), false},
    {"Label5", [](Window1& w) { return w.Label5(); }, 41, 350, 153, 20, QStringLiteral("Significant Figures"), true, 1, true, 14},
    {"Label6", [](Window1& w) { return w.Label6(); }, 7, 381, 79, 20, QStringLiteral("Internal:"), true, 2},
    {"Label7", [](Window1& w) { return w.Label7(); }, 5, 422, 81, 20, QStringLiteral("External:"), true, 2},
    {"TextFieldIntSF", [](Window1& w) { return w.TextFieldIntSF(); }, 98, 380, 100, 22, QStringLiteral("32")},
    {"TextFieldExtSF", [](Window1& w) { return w.TextFieldExtSF(); }, 98, 421, 100, 22, QStringLiteral("32")},
    {"TextAreaSuffix2", [](Window1& w) { return w.TextAreaSuffix2(); }, 1150, 317, 100, 100, libraryFile("suffix2.txt"), false},
    {"Label8", [](Window1& w) { return w.Label8(); }, 51, 702, 58, 20, QStringLiteral("time:")},
    {"TextFieldTime", [](Window1& w) { return w.TextFieldTime(); }, 97, 701, 123, 22, QString()},
    {"Label9", [](Window1& w) { return w.Label9(); }, 232, 702, 100, 20, QStringLiteral("seconds")},
    {"Label10", [](Window1& w) { return w.Label10(); }, 364, 20, 155, 23, QStringLiteral("Number of equations:"), true, 0, false, 0, true},
    {"TextFieldNumEqs", [](Window1& w) { return w.TextFieldNumEqs(); }, 505, 20, 80, 22, QStringLiteral("3")},
};

// Joins the fixture to the row table, so each row runs with its own window, closed in TearDown.
class Window1Control : public Window1Fixture, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(Window1Control, OpensWithItsPlaceTextAndStyle)
{
    const ControlRow& row = GetParam();
    Window1* w = openWindow();
    RectControl* control = row.get(*w);
    ASSERT_NE(control, nullptr);
    // A wrong lambda in the table would otherwise check one control's values against another row's
    // numbers.
    EXPECT_EQ(control->Name(), QLatin1String(row.name)) << "the accessor reaches another control";
    EXPECT_EQ(control->Left(), row.left);
    EXPECT_EQ(control->Top(), row.top);
    EXPECT_EQ(control->Width(), row.width);
    EXPECT_EQ(control->Height(), row.height);
    // Converted to std::string so a mismatch prints with escaped line ends, which keeps '\r' and
    // '\n' apart.
    EXPECT_EQ(shown(controlText(control)), shown(row.text));
    // Only the three library areas expect false. Every other control must be visible because the
    // window was shown when it was opened.
    EXPECT_EQ(control->widget()->isVisible(), row.shown);
    EXPECT_TRUE(control->Enabled());
    EXPECT_TRUE(control->LockLeft() && control->LockTop());
    EXPECT_FALSE(control->LockRight() || control->LockBottom());
    EXPECT_EQ(control->Bold(), row.bold);
    // Zero stands for the default size, so only Label5's 14 points differs.
    EXPECT_EQ(control->TextSize(), row.points);
    EXPECT_FALSE(control->widget()->font().italic() || control->widget()->font().underline());
    if (auto* label = dynamic_cast<Label*>(control)) {
        EXPECT_EQ(label->TextAlign(), row.align);
        EXPECT_EQ(label->Transparent(), row.transparent);
        // Labels take no mouse or keyboard selection.
        EXPECT_EQ(label->label()->textInteractionFlags(), Qt::NoTextInteraction);
    }
    if (auto* area = dynamic_cast<TextArea*>(control)) {
        EXPECT_FALSE(area->ReadOnly());
        // Tab moves focus instead of inserting a tab. Long lines wrap because the horizontal bar
        // is off, while the vertical bar may appear.
        EXPECT_TRUE(area->edit()->tabChangesFocus());
        EXPECT_EQ(area->edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_NE(area->edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    if (auto* field = dynamic_cast<TextField*>(control))
        EXPECT_FALSE(field->ReadOnly());
    if (auto* button = dynamic_cast<PushButton*>(control))
        EXPECT_FALSE(button->Default() || button->Cancel());
}

// Each instance is named after its row, for example
// Layout/Window1Control.OpensWithItsPlaceTextAndStyle/Label5.
INSTANTIATE_TEST_SUITE_P(Layout, Window1Control, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

using Window1Layout = Window1Fixture;

TEST_F(Window1Layout, TheLibraryAreasHoldTheCompiledInTexts)
{
    Window1* w = openWindow();
    EXPECT_EQ(w->TextAreaPrefix()->Text().toStdString(), scriptLibraryPrefix());
    EXPECT_EQ(w->TextAreaSuffix1()->Text().toStdString(), scriptLibrarySuffix1());
    EXPECT_EQ(w->TextAreaSuffix2()->Text().toStdString(), scriptLibrarySuffix2());
    // 360 line ends in the stored prefix, none after its last line.
    EXPECT_EQ(w->numLinesPrefix, 361);
}

TEST_F(Window1Layout, TheEngineIsTheWindowsOwnWithAnEmptySource)
{
    Window1* w = openWindow();
    Window1* other = openWindow();
    // Looks the engine up by name and by accessor, and requires both to reach the same object. The
    // second window checks that each window builds its own engine.
    auto* engine = w->ControlNamed<Window1ScriptEngine>(QStringLiteral("RbScriptBF"));
    ASSERT_EQ(static_cast<RbScript*>(engine), w->RbScriptBF());
    EXPECT_EQ(engine->ownerWindow(), w);
    EXPECT_EQ(engine->Name(), QStringLiteral("RbScriptBF"));
    EXPECT_TRUE(engine->Source().empty());
    EXPECT_NE(other->RbScriptBF(), w->RbScriptBF());
}

TEST_F(Window1Layout, TheWindowOpensAtItsSizeUnchangedAndRetitled)
{
    Window1* w = openWindow();
    EXPECT_EQ(w->Width(), 1127);
    EXPECT_EQ(w->Height(), 743);
    // These limits also bound the shrink in ResizingMovesAndStretchesNothing.
    EXPECT_EQ(w->MinimumSize(), QSize(64, 64));
    EXPECT_EQ(w->MaximumSize(), QSize(32000, 32000));
    EXPECT_EQ(w->Frame(), 0);
    EXPECT_TRUE(w->Resizeable());
    EXPECT_FALSE(w->MaximizeButton());
    EXPECT_FALSE(w->widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w->widget()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->BackColor(), QColor(255, 255, 255));
    EXPECT_TRUE(w->Visible());
    // The title must not be this text.
    EXPECT_NE(shown(w->Title()), shown(QStringLiteral("Newton's Method")));
    // The initial texts went in before the events were connected.
    EXPECT_FALSE(w->isChanged);
    // A new window has no file behind it.
    EXPECT_EQ(w->myFile, nullptr);
}

TEST_F(Window1Layout, ANewWindowHasNoSolverStateYet)
{
    Window1* w = openWindow();
    EXPECT_EQ(w->n, 0);
    // An upper bound of -1 means the array holds no elements, so none of the five has been sized
    // before a calculation.
    for (const BigFloatArray* array : {&w->x, &w->f, &w->xt, &w->ft, &w->fc})
        EXPECT_EQ(ubound(*array), -1);
    // The determinant and step stay nil until a calculation fills them.
    EXPECT_TRUE(w->det.isNil());
    EXPECT_TRUE(w->dx.isNil());
}

TEST_F(Window1Layout, EditingTheEquationsMarksTheWindowChanged)
{
    Window1* w = openWindow();
    // Unlike the initial texts, a change made after opening must set isChanged.
    w->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 1"));
    EXPECT_TRUE(w->isChanged);
}

TEST_F(Window1Layout, ResizingMovesAndStretchesNothing)
{
    Window1* w = openWindow();
    // Processing events delivers the resize before the geometry is read. Every control must keep
    // the place and size of its row, because each is locked left and top only.
    w->widget()->resize(1900, 1100);
    QCoreApplication::processEvents();
    for (const ControlRow& row : kControls) {
        RectControl* control = row.get(*w);
        EXPECT_EQ(control->widget()->geometry().topLeft(), QPoint(row.left, row.top)) << row.name;
        EXPECT_EQ(control->widget()->size(), QSize(row.width, row.height)) << row.name;
        EXPECT_EQ(control->widget()->isVisible(), row.shown) << row.name;
    }
    // Asking for 10 by 10 must still leave at least the 64 by 64 minimum.
    w->widget()->resize(10, 10);
    QCoreApplication::processEvents();
    EXPECT_GE(w->Width(), 64);
    EXPECT_GE(w->Height(), 64);
}

TEST_F(Window1Layout, TabMovesAlongTheControlsInCreationOrder)
{
    Window1* w = openWindow();
    // Only the ten controls that take focus, in creation order. Labels and the hidden library
    // areas have no place in it.
    const QList<QWidget*> expected = {
        w->TextAreaScript()->widget(), w->PushButton1()->widget(), w->PushButton2()->widget(),
        w->TextAreax()->widget(),      w->TextAreaf()->widget(),   w->PushButton3()->widget(),
        w->TextFieldIntSF()->widget(), w->TextFieldExtSF()->widget(), w->TextFieldTime()->widget(),
        w->TextFieldNumEqs()->widget()};
    QList<QWidget*> chain;
    // Walks the focus chain from the first expected widget and records each expected widget the
    // first time it appears, skipping labels and other widgets. The walk stops after a full cycle
    // or once all ten are found, so a wrong order or a missing widget shows in the comparison.
    QWidget* at = expected.front();
    do {
        if (expected.contains(at) && !chain.contains(at))
            chain.append(at);
        at = at->nextInFocusChain();
    } while (at != expected.front() && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

TEST_F(Window1Layout, EachWindowStartsFromTheDefaults)
{
    Window1* first = openWindow();
    // Changing and calculating in the first window must leave nothing behind that a second window
    // picks up.
    first->TextAreax()->SetText(QStringLiteral("5\r6\r7\r"));
    first->TextFieldNumEqs()->SetText(QStringLiteral("2"));
    calculate(first);
    Window1* second = openWindow();
    EXPECT_EQ(shown(second->TextAreax()->Text()), shown(QStringLiteral("1\r1\r1\r")));
    EXPECT_EQ(shown(second->TextFieldNumEqs()->Text()), shown(QStringLiteral("3")));
    EXPECT_EQ(shown(second->TextAreaf()->Text()), shown(QString()));
    EXPECT_EQ(second->n, 0);
    EXPECT_EQ(shown(second->TextAreaScript()->Text()), shown(kEquations));
}

TEST_F(Window1Layout, TheDefaultWindowIsReusedWhileOpenAndRebuiltOnceClosed)
{
    // While it is open, the implicit instance is the same window on each call. Tracking it lets
    // TearDown close whatever is left.
    Window1* first = track(Window1ImplicitInstance());
    EXPECT_EQ(Window1ImplicitInstance(), first);
    EXPECT_EQ(Window::WindowCount(), 1);
    first->TextAreax()->SetText(QStringLiteral("9\r"));
    first->Close();
    // Deleting the closed window now makes the next call build a fresh one with the default x()
    // column, not return the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Window1* second = track(Window1ImplicitInstance());
    EXPECT_TRUE(second->IsOpen());
    EXPECT_EQ(shown(second->TextAreax()->Text()), shown(QStringLiteral("1\r1\r1\r")));
    EXPECT_EQ(Window::WindowCount(), 1);
}

}  // namespace
