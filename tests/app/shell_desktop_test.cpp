// Desktop conventions through the real windows: files that are not small regular files, big
// documents, encodings, line breaks typed and pasted, the title's changed mark, the save prompt's
// keys, shortcuts with the help window or the about box in front, a save into a folder that is
// not writable, several documents at once and the program's options.

#include "shell_fixture.h"

#include "app/aboutwindow.h"
#include "app/command_line.h"
#include "app/documents.h"
#include "app/helpwindow.h"
#include "app/savechanges.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using shell_test::fileBytes;
using shell_test::mainWindows;
using shell_test::shown;
using shell_test::writeBytes;

namespace {

// The title the window system shows, with the changed mark where there is one.
QString shownTitle(Window* window)
{
    // A widget that has no window handle yet has no title on screen, and the empty string comes
    // back for it.
    return window->widget()->windowHandle() ? window->widget()->windowHandle()->title() : QString();
}

// Where the keys typed into 'window' go.
QWidget* keyTarget(Window* window)
{
    // Without a focused child, keys sent to the window's own widget still reach that window.
    QWidget* focus = window->widget()->focusWidget();
    return focus ? focus : window->widget();
}

// Makes 'window' the active window, as a click on it does.
void activate(Window* window)
{
    // ASSERT_TRUE in this void helper only returns from the helper: a window that never becomes
    // active records a fatal failure, but the calling test goes on.
    window->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
}

} // namespace

namespace shell_test {

// A file that is not a small regular file, made in 'dir'; the path to open.
struct RefusedRow {
    const char* name;
    // Gets path(QString()) as its folder, may create the file there, and returns the path handed
    // to every route of opening.
    std::function<QString(const QString& dir)> make;
    // Matched with contains after a Latin-1 conversion, so a row may give only the tail of the
    // message.
    const char* reason; // in the message after the file's path
};

} // namespace shell_test

using shell_test::RefusedRow;

class DesktopTest : public ShellFixture {};

// ---- files that must not be read: refused with the message, the program and its windows intact

class RefusedFileTest : public ShellFixture, public ::testing::WithParamInterface<RefusedRow> {};

// The one file goes through three routes in turn: the FileOpen menu entry with the chooser's
// answer queued, a drop onto the script area, and the application's open-document event. Each
// route must refuse with its own message.
TEST_P(RefusedFileTest, IsRefusedByOpenDropAndRequestWithTheReason)
{
    const QString file = GetParam().make(path(QString()));
    Window1* window = frontMain();
    const QString before = window->TextAreaScript()->Text();

    modals().chooseFile(ModalKind::OpenFile, file);
    ASSERT_TRUE(choose(window, QStringLiteral("FileOpen")));
    DragItem item(std::make_shared<FolderItem>(file));
    window->TextAreaScript()->DropObject(window->TextAreaScript(), &item, 0);
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));

    const QStringList messages = modals().messages();
    // Exactly three messages: one per route, so no route opened the file silently or reported
    // twice.
    ASSERT_EQ(messages.size(), 3);
    for (const QString& message : messages) {
        EXPECT_TRUE(message.startsWith(QStringLiteral("The document could not be opened.\n"))) << shown(message);
        EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().reason))) << shown(message);
    }
    // No new window, unchanged text and a null myFile show that the refused file left the front
    // window as it was.
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(window->TextAreaScript()->Text(), before);
    EXPECT_EQ(window->myFile, nullptr);
}

// The last lambda turns each row's name into the parameter's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Rows, RefusedFileTest, ::testing::Values(
    RefusedRow{"EndlessDevice", [](const QString&) { return QStringLiteral("/dev/zero"); },
               "/dev/zero: is not a regular file"},
    RefusedRow{"RandomDevice", [](const QString&) { return QStringLiteral("/dev/urandom"); },
               "is not a regular file"},
    RefusedRow{"PipeWithoutWriter", [](const QString& dir) {
                   const QString fifo = QDir(dir).filePath(QStringLiteral("pipe.txt"));
                   // Nothing ever writes to this fifo, so a plain read-only open of it would
                   // block; the row expects a refusal instead.
                   EXPECT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
                   return fifo;
               }, "is not a regular file"},
    RefusedRow{"OverTheSizeLimit", [](const QString& dir) {
                   const QString big = QDir(dir).filePath(QStringLiteral("big.txt"));
                   QFile file(big);
                   EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                   // One byte over kMaxDocumentBytes; resize only sets the length, so nothing is
                   // written.
                   EXPECT_TRUE(file.resize(kMaxDocumentBytes + 1)); // sparse: no time, no disk
                   return big;
               }, "is larger than 16 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A document just below the limit opens whole and takes typing.
TEST_F(DesktopTest, ABigDocumentOpensAndTakesTyping)
{
    const QString file = path(QStringLiteral("big.txt"));
    const QByteArray line = "f(0) = x(0)^2 - 2 // a long comment to fill the document with lines\n";
    // The line is 68 bytes, so 10,000,000 / 68 = 147,058 copies make 9,999,944 bytes; the 100,000
    // '7's bring the document to 10,099,944 bytes.
    QByteArray bytes = line.repeated(10 * 1000 * 1000 / line.size());
    bytes += QByteArray(100 * 1000, '7'); // and one long line
    writeBytes(file, bytes);
    modals().chooseFile(ModalKind::OpenFile, file);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileOpen")));
    // The open adds a second main window beside the one the fixture starts with.
    ASSERT_EQ(mainWindows().size(), 2);
    Window1* window = frontMain();
    // The text is all ASCII, so its UTF-8 form must equal the file byte for byte.
    EXPECT_EQ(window->TextAreaScript()->Text().toUtf8(), bytes);
    EXPECT_FALSE(window->isChanged);

    // The cursor goes to the end, after the long line of '7's, so the saved file must be the read
    // bytes plus "8".
    window->TextAreaScript()->edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->TextAreaScript()->edit(), QStringLiteral("8"));
    EXPECT_TRUE(window->isChanged);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    EXPECT_EQ(fileBytes(file), bytes + "8");
    EXPECT_TRUE(modals().messages().isEmpty());
}

// ---- encodings and line ends, byte for byte

TEST_F(DesktopTest, AFileThatIsNotUtf8IsSavedWithTheSameBytes)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"utf8.txt", QByteArray("\xEF\xBB\xBF// r\xC3\xA9sum\xC3\xA9 \xE2\x80\xA6\nf(0) = x(0)\n")},
        {"stray.txt", QByteArray("f(0) = x(0) - 1 // \xC3\n\xFF\xFE")},
        {"latin1.txt", QByteArray("// r\xE9sum\xE9 \xB5\r\nf(0) = x(0) - 2\r\n")},
    };
    // The three rows cover a leading byte-order mark, bytes that are not valid UTF-8, and a
    // Latin-1 text with CR LF ends; each round trip through open and save must give the read bytes
    // back.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QString::fromLatin1(row.name));
        writeBytes(file, row.bytes);
        modals().chooseFile(ModalKind::OpenFile, file);
        ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileOpen")));
        Window1* window = frontMain();
        ASSERT_EQ(window->Title(), QString::fromLatin1(row.name));
        // Marks the document changed without editing it, so FileSave has the bytes as read to
        // write back.
        window->SetChanged(true);
        ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
        // Comparing hex dumps makes a mismatch show in readable bytes rather than as raw text.
        EXPECT_EQ(fileBytes(file).toHex(' '), row.bytes.toHex(' '));
    }
    // "é" typed into a Latin-1 document is written as Latin-1.
    Window1* window = frontMain();
    // After the loop the front window holds the last row, the Latin-1 document.
    window->TextAreaScript()->edit()->moveCursor(QTextCursor::End);
    // A key event built with its own text, sent directly, so the character arrives whatever the
    // keyboard layout.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    QApplication::sendEvent(window->TextAreaScript()->edit(), &typed);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    // The expected file is the Latin-1 row's bytes plus exactly one byte for the typed character.
    EXPECT_EQ(fileBytes(path(QStringLiteral("latin1.txt"))).toHex(' '),
              QByteArray("// r\xE9sum\xE9 \xB5\r\nf(0) = x(0) - 2\r\n\xE9").toHex(' '));
    EXPECT_TRUE(modals().messages().isEmpty());
}

// Shift+Return and pasted separators are line ends as the actions read the equations: two
// equations so typed compile.
TEST_F(DesktopTest, ShiftReturnAndPastedSeparatorsEndLinesForTheScript)
{
    Window1* window = frontMain();
    activate(window);
    TextArea* area = window->TextAreaScript();
    area->SetText(QString());
    area->edit()->setFocus();
    QTest::keyClicks(area->edit(), QStringLiteral("f(0) = x(0) - 1"));
    // In a QTextEdit, Shift+Return inserts a line separator rather than starting a new paragraph;
    // Text() must still read it as "\n".
    QTest::keyClick(area->edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(area->edit(), QStringLiteral("f(1) = x(1) - 2"));
    QTest::keyClick(area->edit(), Qt::Key_Return);
    // The clipboard holds both Unicode separators, line and paragraph, so the paste covers each
    // kind.
    QApplication::clipboard()->setText(QStringLiteral("f(2) = x(2) - 3") + QChar::LineSeparator
                                       + QStringLiteral("f(3) = x(3) - 4") + QChar::ParagraphSeparator);
    QTest::keyClick(area->edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown(area->Text()),
              shown(QStringLiteral("f(0) = x(0) - 1\nf(1) = x(1) - 2\nf(2) = x(2) - 3\nf(3) = x(3) - 4\n")));

    window->TextFieldNumEqs()->SetText(QStringLiteral("4"));
    // One starting value per equation, separated by CR.
    window->TextAreax()->SetText(QStringLiteral("1\r1\r1\r1\r"));
    // The second push button is the Compile action, clicked like a user would click it.
    QTest::mouseClick(window->PushButton2()->button(), Qt::LeftButton); // Compile
    EXPECT_EQ(modals().messages(), QStringList{QStringLiteral("Good compile!")});

    // Saved, the document holds the platform's line ends only.
    const QString file = path(QStringLiteral("typed.txt"));
    // Save As writes a new file, so the bytes checked come only from the text as typed and pasted.
    modals().chooseFile(ModalKind::SaveFile, file);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSaveAs")));
    EXPECT_EQ(fileBytes(file), QByteArray("f(0) = x(0) - 1\nf(1) = x(1) - 2\nf(2) = x(2) - 3\nf(3) = x(3) - 4\n"));
}

TEST_F(DesktopTest, TheSampleEquationsUseThePlatformsLineEnd)
{
    // A new window's sample equations already end each line with "\n", the last line included.
    EXPECT_EQ(shown(frontMain()->TextAreaScript()->Text()),
              shown(QStringLiteral("f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\n"
                                   "f(1) = x(1)^3 + 4*x(2)^2 - 7*x(0) - 23\n"
                                   "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\n")));
}

// ---- long results

// At 1,000 figures each value begins a line of its own that it fills from its sign and first
// digits on, and copying a value gives it whole.
TEST_F(DesktopTest, LongValuesStartTheirOwnFullLinesAndCopyWhole)
{
    Window1* window = frontMain();
    activate(window);
    // 1,002 characters, and the next value 1,004: each runs past one shown line at any usual
    // width.
    const QString first = QStringLiteral("-1.") + QString(999, u'4');
    const QString second = QStringLiteral("2.") + QString(999, u'5') + QStringLiteral("e-7");
    for (TextArea* area : {window->TextAreax(), window->TextAreaf()}) {
        SCOPED_TRACE(area->Name().toStdString());
        area->SetText(first + u'\r' + second + u'\r');
        // Painting lays the lines out, so lineCount and the line widths below have values.
        area->edit()->viewport()->repaint(); // lays the shown lines out
        const QTextDocument* document = area->edit()->document();
        ASSERT_GE(document->blockCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const QTextBlock block = document->findBlockByNumber(i);
            // More than one line proves the value wraps, and the check on the first line proves it
            // is not pushed down after a short fragment.
            ASSERT_GT(block.layout()->lineCount(), 1);
            const QTextLine line = block.layout()->lineAt(0);
            EXPECT_GT(line.textLength(), 40) << "the first line holds only " << block.text().left(line.textLength()).toStdString();
            EXPECT_GT(line.naturalTextWidth(), area->edit()->viewport()->width() * 0.8);
        }
        area->edit()->setFocus();
        // Selects all of block 1, the second value; the copy must hold it without the breaks that
        // wrapping shows.
        QTextCursor cursor(document->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        area->edit()->setTextCursor(cursor);
        QTest::keyClick(area->edit(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), second);
    }
}

// ---- the title's changed mark

TEST_F(DesktopTest, TheTitleMarksUnsavedChanges)
{
    Window1* window = frontMain();
    // The shown title carries a trailing "*" while there are unsaved changes; Title() never does.
    EXPECT_EQ(shownTitle(window), QStringLiteral("Untitled1"));
    QTest::keyClicks(window->TextAreaScript()->edit(), QStringLiteral("x"));
    EXPECT_EQ(shownTitle(window), QStringLiteral("Untitled1*"));
    EXPECT_EQ(window->Title(), QStringLiteral("Untitled1")); // the mark is not part of the title

    const QString file = path(QStringLiteral("marked.txt"));
    modals().chooseFile(ModalKind::SaveFile, file);
    // With the chooser's answer queued, saving an untitled document names the window after the new
    // file.
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    EXPECT_EQ(shownTitle(window), QStringLiteral("marked.txt"));
    QTest::keyClicks(window->TextAreaScript()->edit(), QStringLiteral("y"));
    EXPECT_EQ(shownTitle(window), QStringLiteral("marked.txt*"));
    // Asking to open the document this window already holds must leave its shown title without the
    // mark.
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    EXPECT_EQ(shownTitle(window), QStringLiteral("marked.txt"));
}

// ---- the save prompt's keys

namespace shell_test {

struct PromptKeyRow {
    const char* name;
    // nullptr keeps the focus the dialog gives on showing; "" clears all focus; any other text
    // names the button to focus.
    const char* focused; // the button given the keyboard focus; "": none; null: as shown
    Qt::Key key;
    // The value app->buttonPushed must hold once the key has been handled.
    int32_t answer;
};

} // namespace shell_test

using shell_test::PromptKeyRow;

class PromptKeyTest : public ShellFixture, public ::testing::WithParamInterface<PromptKeyRow> {};

TEST_P(PromptKeyTest, ReturnPressesTheFocusedButtonAndEscapeCancels)
{
    saveChanges* dialog = saveChangesImplicitInstance();
    dialog->Show();
    activate(dialog);
    QWidget* target = dialog->widget();
    if (!GetParam().focused) {
        target = dialog->widget()->focusWidget();
        // On showing, the dialog must give the focus to PushButton3.
        ASSERT_EQ(target, dialog->PushButton3()->widget()) << "the default button has the focus";
    } else if (!*GetParam().focused) {
        // With the focus cleared, target stays the dialog's own widget, so the key goes to the
        // dialog itself.
        if (QWidget* focus = dialog->widget()->focusWidget())
            focus->clearFocus();
    } else {
        QWidget* button = dialog->ControlNamed<PushButton>(QString::fromLatin1(GetParam().focused))->widget();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        target = button;
    }
    // -1 matches no row's answer, so a key that pushes no button fails the check.
    app->buttonPushed = -1;
    QTest::keyClick(target, GetParam().key);
    EXPECT_EQ(app->buttonPushed, GetParam().answer);
    // Every key row, Escape included, must hide the dialog.
    EXPECT_FALSE(dialog->Visible());
}

// Return pushes whichever button has the focus (0, 1, 2 for PushButton1 to PushButton3) and pushes
// 2 when nothing has it; Escape always gives 1, as pushing PushButton2 does.
INSTANTIATE_TEST_SUITE_P(Rows, PromptKeyTest, ::testing::Values(
    PromptKeyRow{"ReturnOnDontSave", "PushButton1", Qt::Key_Return, 0},
    PromptKeyRow{"ReturnOnCancel", "PushButton2", Qt::Key_Return, 1},
    PromptKeyRow{"ReturnOnSave", "PushButton3", Qt::Key_Return, 2},
    PromptKeyRow{"EnterOnCancel", "PushButton2", Qt::Key_Enter, 1},
    PromptKeyRow{"ReturnWithoutFocus", "", Qt::Key_Return, 2},
    PromptKeyRow{"ReturnAsShown", nullptr, Qt::Key_Return, 2},
    PromptKeyRow{"EscapeOnSave", "PushButton3", Qt::Key_Escape, 1},
    PromptKeyRow{"EscapeWithoutFocus", "", Qt::Key_Escape, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- shortcuts with the help window or the about box open

namespace shell_test {

struct SideWindowRow {
    const char* name;
    // The menu entry of the front main window that shows the side window.
    const char* entry; // shows the window
    // Returns the side window the entry shows.
    std::function<Window*()> window;
};

} // namespace shell_test

using shell_test::SideWindowRow;

class SideWindowTest : public ShellFixture, public ::testing::WithParamInterface<SideWindowRow> {};

// The help window was shown last, yet the main window in front saves, closes and prints.
TEST_P(SideWindowTest, ShortcutsActOnTheActiveMainWindow)
{
    Window1* main = frontMain();
    const QString file = path(QStringLiteral("kept.txt"));
    writeBytes(file, "f(0) = x(0) - 1\n");
    // The document's file is one the later Ctrl+S must write without asking for a name.
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    ASSERT_TRUE(choose(main, QString::fromLatin1(GetParam().entry)));
    Window* side = GetParam().window();
    ASSERT_TRUE(side->Visible());
    // The side window was shown last; making the main window active decides where the shortcuts
    // go.
    activate(main);

    main->TextAreaScript()->edit()->setFocus();
    main->TextAreaScript()->edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(main->TextAreaScript()->edit(), QStringLiteral("f(1) = x(1)"));
    QTest::keyClick(main->TextAreaScript()->edit(), Qt::Key_S, Qt::ControlModifier);
    // The typed text comes after the file's final "\n", so it continues the file with no line end.
    EXPECT_EQ(fileBytes(file), QByteArray("f(0) = x(0) - 1\nf(1) = x(1)"));
    EXPECT_FALSE(main->isChanged);

    const QString other = path(QStringLiteral("other.txt"));
    modals().chooseFile(ModalKind::SaveFile, other);
    QTest::keyClick(main->TextAreaScript()->edit(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fileBytes(other), QByteArray("f(0) = x(0) - 1\nf(1) = x(1)"));

    // A queued cancel answers the page setup, so the print shortcut ends without printing.
    modals().cancel(ModalKind::PageSetup);
    QTest::keyClick(main->TextAreaScript()->edit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(modals().count(ModalKind::PageSetup), 1);

    // A QPointer becomes null if the window is deleted, so both a deleted and a closed window
    // pass.
    QPointer<Window1> closing(main);
    QTest::keyClick(main->TextAreaScript()->edit(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(!closing || !closing->IsOpen());
    EXPECT_TRUE(mainWindows().isEmpty());
    // Closing the last main window leaves the side window shown.
    EXPECT_TRUE(side->Visible());
}

// In front, the window takes the application's shortcuts, Cmd+W closes it, and so does Escape.
TEST_P(SideWindowTest, InFrontItTakesTheApplicationsShortcutsAndClosesWithEscapeOrCmdW)
{
    for (const Qt::Key key : {Qt::Key_W, Qt::Key_Escape}) {
        ASSERT_TRUE(choose(frontMain(), QString::fromLatin1(GetParam().entry)));
        QPointer<Window> side(GetParam().window());
        activate(side);
        // mainWindows grows by one in each round, so the counts are taken relative to its size at
        // the start of the round.
        const int mains = static_cast<int>(mainWindows().size());
        QTest::keyClick(keyTarget(side), Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(mainWindows().size(), mains + 1);
        activate(side);
        // The chooser's queued answer is a cancel, so Ctrl+O opens no document.
        modals().cancel(ModalKind::OpenFile);
        QTest::keyClick(keyTarget(side), Qt::Key_O, Qt::ControlModifier);
        // The chooser count is the total over the test: one after the first round, two after the
        // second.
        EXPECT_EQ(modals().count(ModalKind::OpenFile), key == Qt::Key_W ? 1 : 2);

        QTest::keyClick(keyTarget(side), key, key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(!side || !side->Visible()) << "still open after key " << key;
        // Closing the side window must neither close nor open a main window.
        EXPECT_EQ(mainWindows().size(), mains + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SideWindowTest, ::testing::Values(
    SideWindowRow{"Help", "HelpNewtonsMethodHelp", [] { return static_cast<Window*>(HelpWindowImplicitInstance()); }},
    SideWindowRow{"About", "AppleAbout", [] { return static_cast<Window*>(AboutWindowImplicitInstance()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, QuitWorksWithTheHelpWindowInFront)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("HelpNewtonsMethodHelp")));
    activate(HelpWindowImplicitInstance());
    // Quit from the help window closes every main window.
    QTest::keyClick(keyTarget(HelpWindowImplicitInstance()), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(mainWindows().isEmpty());
}

// ---- a save into a folder that is not writable

TEST_F(DesktopTest, SavingInAFolderThatIsNotWritableSaysSoAndKeepsTheFile)
{
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The parent folder gets 0755 before anything else, so it is searchable.
    ASSERT_EQ(chmod(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), 0755), 0);
    const QString file = QDir(folder).filePath(QStringLiteral("eq.txt"));
    writeBytes(file, "f(0) = x(0) - 1\n");
    // The file itself stays writable: only the folder keeps the save from succeeding.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0666), 0);
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    Window1* window = frontMain();
    window->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 2\n"));

    // 0555 forbids creating or removing entries in the folder.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // When the test runs as root the file-system uid is switched to another uid, because root
    // ignores the mode bits; setfsuid returns the uid in force before, which the next save
    // restores.
    const uid_t previous = static_cast<uid_t>(setfsuid(geteuid() == 0 ? 65534 : geteuid())); // root writes anywhere
    const bool chosen = choose(window, QStringLiteral("FileSave"));
    // The uid and the folder's mode are restored before any ASSERT, so a failing check cannot
    // leave the folder locked.
    setfsuid(previous);
    chmod(QFile::encodeName(folder).constData(), 0755);

    ASSERT_TRUE(chosen);
    const QStringList messages = modals().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The document could not be saved.\n"))) << shown(messages.first());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("is not writable"))) << shown(messages.first());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Save As"))) << shown(messages.first());
    // The file keeps its old bytes, and the document stays marked changed.
    EXPECT_EQ(fileBytes(file), QByteArray("f(0) = x(0) - 1\n"));
    EXPECT_TRUE(window->isChanged);
}

// ---- several documents at once, and the program's options

TEST_F(DesktopTest, EveryRequestedDocumentOpensInAWindowOfItsOwn)
{
    QStringList files;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        files.append(path(QString::fromLatin1(name)));
        // Each file's text ends with its own name, so the windows' contents differ.
        writeBytes(files.last(), QByteArray("f(0) = x(0) - ") + name + "\n");
    }
    for (const QString& file : files)
        app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    QStringList titles;
    for (Window1* window : mainWindows()) {
        titles.append(window->Title());
        // Every window holds exactly the bytes of the file recorded as its myFile.
        EXPECT_EQ(window->TextAreaScript()->Text().toUtf8(), fileBytes(window->myFile->path()));
    }
    // Sorted because the order of mainWindows is not the order of opening.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"one.txt", "three.txt", "two.txt"}));
    EXPECT_EQ(app->myWindowCount, 3);
}

namespace shell_test {

struct OptionRow {
    const char* name;
    QStringList arguments;
    int status;
    const char* output; // the start of standard output
    const char* error;  // a line of standard error
};

} // namespace shell_test

using shell_test::OptionRow;

class OptionTest : public ::testing::TestWithParam<OptionRow> {};

TEST_P(OptionTest, TheProgramAnswersAndExits)
{
    // Runs the built program as a child process, with the offscreen platform so no display is
    // needed.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZERIFEX_PROGRAM), GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), GetParam().status);
    const std::string output = program.readAllStandardOutput().toStdString();
    const std::string error = program.readAllStandardError().toStdString();
    EXPECT_TRUE(output.starts_with(GetParam().output)) << output;
    // find("") is always 0, so the rows with an empty error accept any standard error.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error; // Qt may add warnings
    // An empty expected output means nothing at all may reach standard output.
    if (!*GetParam().output)
        EXPECT_TRUE(output.empty()) << output;
}

// Unknown options exit with status 2; --version is answered even after a file name.
INSTANTIATE_TEST_SUITE_P(Rows, OptionTest, ::testing::Values(
    OptionRow{"Help", {"--help"}, 0, "Usage: zerifex [OPTION]... [FILE]...\n", ""},
    OptionRow{"Version", {"--version"}, 0, "Zerifex 1.0\n", ""},
    OptionRow{"VersionAfterAFile", {"a.txt", "--version"}, 0, "Zerifex 1.0\n", ""},
    OptionRow{"Unknown", {"--frobnicate"}, 2, "", "zerifex: unknown option '--frobnicate'\n"},
    OptionRow{"UnknownShort", {"-x", "a.txt"}, 2, "", "zerifex: unknown option '-x'\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, FilesComeInOrderAndDoubleDashEndsTheOptions)
{
    // "-" and "-b.txt" are file names, the first "--" is dropped, and "--help" after it is a file
    // as well; the result sets no exit.
    const CommandLine line = ParseCommandLine({"a.txt", "-", "--", "--help", "-b.txt", "c.txt"});
    EXPECT_FALSE(line.exit);
    EXPECT_EQ(line.documents, (QStringList{"a.txt", "-", "--help", "-b.txt", "c.txt"}));
}
