// Documents through the real menus: titles, File > Open, the open-document request, drops, Save
// and Save As byte for byte, the save prompt's three answers, and files that cannot be read or
// written.

#include "shell_fixture.h"

#include "app/savechanges.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

#include <csignal>

#include <sys/resource.h>

using shell_test::fileBytes;
using shell_test::mainWindows;
using shell_test::processDeferredDeletes;
using shell_test::shown;
using shell_test::writeBytes;

namespace shell_test {

// Titles of the windows open before File > New, and the title the new window takes.
struct TitleRow {
    // Used as the generated test name by the instantiation lambda and printed by PrintTo.
    const char* name;
    QStringList titles; // the default main window takes the first, File > New windows the rest
    // The title expected on the window opened by the final File > New.
    const char* next;
};

// A document's bytes, which open and save must keep exactly.
struct BytesRow {
    const char* name;
    // The bytes are written raw and compared raw through fileBytes, so every line end and each
    // byte of a multi-byte UTF-8 sequence must survive. The text area is compared with the UTF-8
    // decoding of these bytes.
    QByteArray bytes;
};

// An answer of the save prompt and what it leads to.
struct PromptRow {
    const char* name;
    const char* button;     // the button pushed in the dialog
    bool hasFile;           // the window has a document file
    const char* saveAsPath; // the save dialog's choice (empty: cancelled), when it is shown
    // The value expected in app->buttonPushed afterwards: the rows pair PushButton1 with 0,
    // PushButton2 with 1 and PushButton3 with 2.
    int32_t answer;
    // When true, the window must still be open after File > Close and must keep its changed mark.
    bool staysOpen;
    bool written;           // the equations reached the file
};

} // namespace shell_test

using shell_test::BytesRow;
using shell_test::PromptRow;
using shell_test::TitleRow;

using DocumentsTest = ShellFixture;

// ---- titles

class TitleTest : public ShellFixture, public ::testing::WithParamInterface<TitleRow> {};

// Each title goes to a main window in turn: the default window takes the first, then each File >
// New opens a window that becomes frontMain and is renamed. Every listed title is therefore on an
// open window before the last File > New picks the number.
TEST_P(TitleTest, ANewWindowIsNumberedAboveTheHighestUntitledNumber)
{
    const TitleRow& row = GetParam();
    frontMain()->SetTitle(row.titles.first());
    // The loop starts at 1 because the title at index 0 already went to the default window.
    for (qsizetype i = 1; i < row.titles.size(); ++i) {
        // After File > New, frontMain is the window just opened, so the SetTitle below renames the
        // new window and not an earlier one.
        ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
        frontMain()->SetTitle(row.titles.at(i));
    }
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    EXPECT_EQ(frontMain()->Title(), QString::fromLatin1(row.next));
}

// The rows expect one above the highest number found: Untitled1 and Untitled3 give Untitled4, so
// the gap at 2 is not filled. "12 equations.txt" gives Untitled13 from its leading number. In
// "UntitledUntitled7" only the first word goes, leaving "Untitled7" with no leading number, so
// Untitled1.
INSTANTIATE_TEST_SUITE_P(
    Documents, TitleTest,
    ::testing::Values(
        TitleRow{"Untitled1", {"Untitled1"}, "Untitled2"},
        TitleRow{"Untitled1AndCubic", {"Untitled1", "cubic.txt"}, "Untitled2"},
        TitleRow{"Untitled5txt", {"Untitled5.txt"}, "Untitled6"},
        TitleRow{"LeadingNumberWithoutTheWord", {"12 equations.txt"}, "Untitled13"},
        TitleRow{"GapsAreNotFilled", {"Untitled1", "Untitled3"}, "Untitled4"},
        TitleRow{"NoNumberAnywhere", {"cubic.txt"}, "Untitled1"},
        TitleRow{"OnlyTheFirstWordIsRemoved", {"UntitledUntitled7"}, "Untitled1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- opening and saving, byte for byte

class RoundTripTest : public ShellFixture, public ::testing::WithParamInterface<BytesRow> {};

TEST_P(RoundTripTest, OpenThenSaveAsWritesTheSameBytes)
{
    // Both paths lie in the fixture's temporary directory, which starts empty for each test.
    const QString source = path(QStringLiteral("cubic.txt"));
    const QString target = path(QStringLiteral("copy.txt"));
    writeBytes(source, GetParam().bytes);

    // The answer is queued before the entry is chosen, since the open dialog is asked for while
    // the menu action runs. An answer left unused fails the pending check in TearDown.
    modals().chooseFile(ModalKind::OpenFile, source);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileOpen")));
    // File > Open keeps the default window and adds one for the document, so two main windows are
    // open.
    ASSERT_EQ(mainWindows().size(), 2);
    Window1* window = frontMain();
    EXPECT_EQ(window->Title(), QStringLiteral("cubic.txt"));
    // The loaded text must equal the UTF-8 decoding of the file, with no line-end conversion. For
    // example, the "\r\n" pairs of the CarriageReturnLineFeeds row stay pairs.
    EXPECT_EQ(window->TextAreaScript()->Text(), QString::fromUtf8(GetParam().bytes));
    EXPECT_FALSE(window->isChanged);
    // The window opened by File > Open is counted, so the count goes from 1 to 2.
    EXPECT_EQ(app->myWindowCount, 2);

    modals().chooseFile(ModalKind::SaveFile, target);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSaveAs")));
    EXPECT_EQ(fileBytes(target), GetParam().bytes);
    EXPECT_EQ(window->Title(), QStringLiteral("copy.txt"));
    // The absolute form makes the comparison independent of how the temporary path is spelled.
    EXPECT_EQ(window->myFile->NativePath(), QFileInfo(target).absoluteFilePath());

    // The save dialog suggests "Untitled.txt", whatever the window's file is called.
    QStringList suggested;
    // Only one Save As ran, so exactly one save dialog was recorded, and its text is the suggested
    // name.
    for (const auto& entry : modals().entries())
        if (entry.kind == ModalKind::SaveFile)
            suggested << entry.text;
    EXPECT_EQ(suggested, QStringList{QStringLiteral("Untitled.txt")});
}

TEST_P(RoundTripTest, SaveWritesTheEditedTextIntoTheSameFile)
{
    const QString file = path(QStringLiteral("doc.txt"));
    // The file starts as "old" so that a save which overwrites without truncating shows up. The
    // Empty row must leave 0 bytes, not 3.
    writeBytes(file, "old");
    Window1* window = frontMain();
    // The open request loads into the default window instead of opening another.
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    window->TextAreaScript()->SetText(QString::fromUtf8(GetParam().bytes));
    ASSERT_TRUE(window->isChanged);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    EXPECT_EQ(fileBytes(file), GetParam().bytes);
    EXPECT_FALSE(window->isChanged);
    EXPECT_EQ(window->Title(), QStringLiteral("doc.txt"));
    EXPECT_EQ(modals().count(ModalKind::SaveFile), 0);
}

// The rows cover each kind of line end alone and mixed, a missing final line end, lines with no
// text, an empty document and multi-byte UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Documents, RoundTripTest,
    ::testing::Values(
        BytesRow{"CarriageReturns", "f(0) = x(0)^2 - 2\rf(1) = x(1) - 1\r"},
        BytesRow{"LineFeeds", "f(0) = x(0)^2 - 2\nf(1) = x(1) - 1\n"},
        BytesRow{"CarriageReturnLineFeeds", "f(0) = x(0)^2 - 2\r\nf(1) = x(1) - 1\r\n"},
        BytesRow{"MixedWithoutFinalLineEnd", "a\r\nb\nc\rd"},
        BytesRow{"EmptyLines", "\r\r\n\n"},
        BytesRow{"Empty", ""},
        BytesRow{"Utf8", "// Newton\xe2\x80\x99s \xe2\x80\xa6 \xc3\xa9\rf(0) = x(0) - 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentsTest, SaveWithoutAFileAsksForOneAndACancelledSaveAsAsksAgain)
{
    Window1* window = frontMain();
    window->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 3\r"));
    const QString first = path(QStringLiteral("first.txt"));
    // The window has no file yet, so Save shows the save dialog, and this queued choice answers
    // it.
    modals().chooseFile(ModalKind::SaveFile, first);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    EXPECT_EQ(fileBytes(first), QByteArray("f(0) = x(0) - 3\r"));
    EXPECT_EQ(window->Title(), QStringLiteral("first.txt"));

    // Save As cancelled: no file any more, the title stays, and Save asks again.
    window->TextAreaScript()->SetText(QStringLiteral("changed"));
    modals().cancel(ModalKind::SaveFile);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSaveAs")));
    // The cancelled Save As is expected to drop the window's file while keeping the old title and
    // the changed mark.
    EXPECT_EQ(window->myFile, nullptr);
    EXPECT_EQ(window->Title(), QStringLiteral("first.txt"));
    EXPECT_TRUE(window->isChanged);
    modals().cancel(ModalKind::SaveFile);
    ASSERT_TRUE(choose(window, QStringLiteral("FileSave")));
    // There are three save dialogs: one from the first Save, one from Save As, and one from the
    // second Save. The second Save asks again because the window no longer has a file.
    EXPECT_EQ(modals().count(ModalKind::SaveFile), 3);
    // Neither cancelled dialog may touch the file written by the first Save.
    EXPECT_EQ(fileBytes(first), QByteArray("f(0) = x(0) - 3\r"));
}

// ---- File > Open, the open-document request and drops

TEST_F(DocumentsTest, ACancelledOpenLeavesNoWindowBehind)
{
    modals().cancel(ModalKind::OpenFile);
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileOpen")));
    // A cancelled open adds no window, leaves the count at 1 and shows no message.
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(app->myWindowCount, 1);
    EXPECT_TRUE(modals().messages().isEmpty());
}

TEST_F(DocumentsTest, TheOpenDocumentRequestReplacesTheDefaultWindowsTextWithoutAsking)
{
    const QString file = path(QStringLiteral("cubic.txt"));
    writeBytes(file, "f(0) = x(0)^3 - 27\r");
    Window1* window = frontMain();
    // The default window gets unsaved text, and the request below must replace it without a
    // prompt.
    window->TextAreaScript()->SetText(QStringLiteral("unsaved"));
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(window->TextAreaScript()->Text(), QStringLiteral("f(0) = x(0)^3 - 27\r"));
    EXPECT_EQ(window->Title(), QStringLiteral("cubic.txt"));
    EXPECT_FALSE(window->isChanged);
    EXPECT_EQ(app->myWindowCount, 1);
    // No modal of any kind was requested, neither a save prompt nor an open dialog.
    EXPECT_TRUE(modals().entries().isEmpty());

    // Closing it right away asks nothing.
    ASSERT_TRUE(choose(window, QStringLiteral("FileClose")));
    EXPECT_EQ(modals().count(ModalKind::ShowModal), 0);

    // A request with no file says so and loads nothing.
    app->Event_OpenDocument(nullptr);
    EXPECT_EQ(modals().messages(), QStringList{QStringLiteral("Open failed.")});
}

// With the default main window closed, the request opens a new one, and that window counts like
// any other: closing it later brings the count to 0, not below.
TEST_F(DocumentsTest, TheOpenDocumentRequestCountsTheWindowItHadToOpen)
{
    const QString file = path(QStringLiteral("cubic.txt"));
    writeBytes(file, "f(0) = x(0)^3 - 27\r");
    // Closing the only main window brings the count from 1 to 0.
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileClose")));
    ASSERT_EQ(app->myWindowCount, 0);
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    ASSERT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(frontMain()->Title(), QStringLiteral("cubic.txt"));
    EXPECT_EQ(app->myWindowCount, 1);
    // The count goes 0 → 1 (the request) → 2 (File > New) → 1 (File > Close).
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileClose")));
    EXPECT_EQ(app->myWindowCount, 1);
    // One main window is open, so its document entries stay enabled.
    for (const char* name : {"FileSave", "FileSaveAs", "FileClose", "FilePrint"})
        EXPECT_TRUE(MenuBar1Instance()->Lookup(QString::fromLatin1(name))->Enabled()) << name;
}

TEST_F(DocumentsTest, ADropLoadsTheFileAndADropWithoutAFileSaysOpenFailed)
{
    const QString file = path(QStringLiteral("dropped.txt"));
    writeBytes(file, "f(0) = x(0) - 5\n");
    Window1* window = frontMain();
    TextArea* area = window->TextAreaScript();
    // The drag item carries the file just written.
    DragItem withFile(std::make_shared<FolderItem>(file));
    area->DropObject(area, &withFile, 0);
    EXPECT_EQ(area->Text(), QStringLiteral("f(0) = x(0) - 5\n"));
    EXPECT_EQ(window->Title(), QStringLiteral("dropped.txt"));
    EXPECT_FALSE(window->isChanged);
    EXPECT_NE(window->myFile, nullptr);

    DragItem withoutFile(nullptr);
    area->DropObject(area, &withoutFile, 0);
    EXPECT_EQ(modals().messages(), QStringList{QStringLiteral("Open failed.")});
    EXPECT_EQ(area->Text(), QStringLiteral("f(0) = x(0) - 5\n"));
    EXPECT_EQ(window->Title(), QStringLiteral("dropped.txt"));
    EXPECT_EQ(window->myFile, nullptr);
}

TEST_F(DocumentsTest, TheEquationsAreaAcceptsDropsOfTextFiles)
{
    // The text file type matches .txt and .cpp names and rejects .jpg.
    EXPECT_TRUE(FileType::Matches(TextFileType()->toString(), QStringLiteral("cubic.txt")));
    EXPECT_TRUE(FileType::Matches(TextFileType()->toString(), QStringLiteral("solver.cpp")));
    EXPECT_FALSE(FileType::Matches(TextFileType()->toString(), QStringLiteral("picture.jpg")));
    // The count is taken before File > New, and opening a window must not register a further file
    // type.
    const int registered = FileType::RegisteredCount();
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    EXPECT_EQ(FileType::RegisteredCount(), registered);
}

// ---- files that cannot be read or written: a clear message, nothing changed

TEST_F(DocumentsTest, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    // The file is never created, so every attempt to read it fails.
    const QString missing = path(QStringLiteral("missing.txt"));
    Window1* window = frontMain();
    const QString before = window->TextAreaScript()->Text();

    // The same missing file goes through all three routes: File > Open, the open-document request
    // and a drop on the text area.
    modals().chooseFile(ModalKind::OpenFile, missing);
    ASSERT_TRUE(choose(window, QStringLiteral("FileOpen")));
    app->Event_OpenDocument(std::make_shared<FolderItem>(missing));
    DragItem item(std::make_shared<FolderItem>(missing));
    window->TextAreaScript()->DropObject(window->TextAreaScript(), &item, 0);

    const QStringList messages = modals().messages();
    // Each route gives one message, and each message starts with the same sentence and names the
    // file.
    ASSERT_EQ(messages.size(), 3);
    for (const QString& message : messages) {
        EXPECT_TRUE(message.startsWith(QStringLiteral("The document could not be opened."))) << shown(message);
        EXPECT_TRUE(message.contains(QStringLiteral("missing.txt"))) << shown(message);
    }
    EXPECT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(app->myWindowCount, 1);
    EXPECT_EQ(window->TextAreaScript()->Text(), before);
    // The default window keeps its own title, gets no file and stays unchanged.
    EXPECT_EQ(window->Title(), QStringLiteral("Untitled1"));
    EXPECT_EQ(window->myFile, nullptr);
    EXPECT_FALSE(window->isChanged);
}

// A save that fails half way: files may not grow beyond a few bytes while it runs, so the new
// content cannot be written out. The previous document stays whole, and so does the window.
TEST_F(DocumentsTest, AFailedSaveKeepsThePreviousFileAndTheChangedMark)
{
    const QString file = path(QStringLiteral("kept.txt"));
    writeBytes(file, "previous\r");
    Window1* window = frontMain();
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    // Each repetition is 18 characters, so 20 of them make 360, far beyond the 16-byte limit set
    // below.
    const QString longer = QStringLiteral("f(0) = x(0)^2 - 2\r").repeated(20);
    window->TextAreaScript()->SetText(longer);

    rlimit saved {};
    // The current limits are kept so they can be put back after the saves.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, to 16 bytes, so setrlimit can raise it back to the saved
    // value.
    small.rlim_cur = 16;
    // A process that writes past RLIMIT_FSIZE gets SIGXFSZ, which terminates it by default. With
    // the signal ignored, the write fails instead, and the program under test sees the failure.
    const sighandler_t previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool chosen = choose(window, QStringLiteral("FileSave"));
    modals().chooseFile(ModalKind::SaveFile, path(QStringLiteral("other.txt")));
    // If Save could not be chosen, Save As is skipped.
    const bool chosenAs = chosen && choose(window, QStringLiteral("FileSaveAs"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(chosen && chosenAs);

    const QStringList messages = modals().messages();
    // Each failed save gives one message: the first names the document file and the second names
    // the Save As target.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("The document could not be saved."))) << shown(messages.at(0));
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("kept.txt"))) << shown(messages.at(0));
    EXPECT_TRUE(messages.at(1).contains(QStringLiteral("other.txt"))) << shown(messages.at(1));
    EXPECT_EQ(fileBytes(file), QByteArray("previous\r"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.txt"))));
    // Only kept.txt is in the directory, so a failed save leaves no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
    // The window keeps its edits, its changed mark, its title and its file. The failed Save As
    // does not switch it to other.txt.
    EXPECT_TRUE(window->isChanged);
    EXPECT_EQ(window->TextAreaScript()->Text(), longer);
    EXPECT_EQ(window->Title(), QStringLiteral("kept.txt"));
    ASSERT_NE(window->myFile, nullptr);
    EXPECT_EQ(window->myFile->Name(), QStringLiteral("kept.txt"));
}

// A target that is a folder cannot take the document: Save As reports it and the window keeps
// its file, title and changed mark.
TEST_F(DocumentsTest, SaveAsOntoAFolderIsReportedAndChangesNothing)
{
    const QString file = path(QStringLiteral("kept.txt"));
    writeBytes(file, "previous content\r");
    Window1* window = frontMain();
    app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    window->TextAreaScript()->SetText(QStringLiteral("new content\r"));
    // A directory named like a text file, so the save dialog can return it as a target.
    ASSERT_TRUE(QDir(path(QString())).mkdir(QStringLiteral("folder.txt")));

    modals().chooseFile(ModalKind::SaveFile, path(QStringLiteral("folder.txt")));
    ASSERT_TRUE(choose(window, QStringLiteral("FileSaveAs")));

    const QStringList messages = modals().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("The document could not be saved."))) << shown(messages.at(0));
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("folder.txt"))) << shown(messages.at(0));
    // The folder must still be a folder after the attempt.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.txt"))).isDir());
    EXPECT_EQ(fileBytes(file), QByteArray("previous content\r"));
    EXPECT_TRUE(window->isChanged);
    EXPECT_EQ(window->Title(), QStringLiteral("kept.txt"));
    ASSERT_NE(window->myFile, nullptr);
    EXPECT_EQ(window->myFile->Name(), QStringLiteral("kept.txt"));
}

// ---- the save prompt

class SavePromptTest : public ShellFixture, public ::testing::WithParamInterface<PromptRow> {};

TEST_P(SavePromptTest, TheAnswerDecidesWhetherTheWindowClosesAndWhatIsWritten)
{
    const PromptRow& row = GetParam();
    const QString file = path(QStringLiteral("document.txt"));
    Window1* window = frontMain();
    // With hasFile, the document is loaded into the default window, whose title becomes
    // document.txt.
    if (row.hasFile) {
        writeBytes(file, "saved before\r");
        app->Event_OpenDocument(std::make_shared<FolderItem>(file));
    }
    ASSERT_TRUE(choose(window, QStringLiteral("FileNew"))); // Untitled2 when there is no file
    Window1* other = frontMain();
    // The extra window is unchanged, so it closes without a prompt, and the original window is in
    // front again for the choices below.
    ASSERT_TRUE(choose(other, QStringLiteral("FileClose")));
    ASSERT_EQ(frontMain(), window);
    // The title is captured now because the expected question embeds it.
    const QString title = window->Title();
    // The edit marks the window changed, so File > Close must show the prompt.
    window->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 9\r"));

    QString question;
    QPoint offset;
    // The handler runs when the prompt is shown modally. It records the question and the dialog's
    // position relative to the window, then pushes the row's button.
    modals().answer(ModalKind::ShowModal, [&](const ModalRequest& request) {
        auto* dialog = dynamic_cast<saveChanges*>(request.window);
        question = dialog->StaticText1()->Text();
        offset = QPoint(dialog->Left() - window->Left(), dialog->Top() - window->Top());
        dialog->ControlNamed<PushButton>(QString::fromLatin1(row.button))->Push();
        return ModalAnswer{};
    });
    // A save dialog appears only when Save is pushed for a window without a file, so only then is
    // a choice queued. Otherwise the answer would stay pending and fail TearDown. An empty
    // saveAsPath queues an empty choice.
    if (!row.hasFile && row.button == std::string("PushButton3"))
        modals().chooseFile(ModalKind::SaveFile, *row.saveAsPath ? path(QString::fromLatin1(row.saveAsPath)) : QString());
    QPointer<Window1> guard(window);
    // The window counts as closed only when File > Close could be chosen and the window no longer
    // reports itself open.
    const bool closed = choose(window, QStringLiteral("FileClose")) && !guard->IsOpen();

    // For example, with a document file the question is "Save changed f(x) script for
    // document.txt?".
    EXPECT_EQ(question, QStringLiteral("Save changed f(x) script for ") + title + QStringLiteral("?"));
    // The dialog is expected 130 to the right of the window's left edge and 10 below its top.
    EXPECT_EQ(offset, QPoint(130, 10));
    EXPECT_EQ(app->buttonPushed, row.answer);
    EXPECT_EQ(closed, !row.staysOpen);
    if (row.staysOpen)
        EXPECT_TRUE(window->isChanged);
    // The file that must hold the edits: the document file, else the chosen Save As path, else
    // none.
    const QString written = row.hasFile ? file : *row.saveAsPath ? path(QString::fromLatin1(row.saveAsPath)) : QString();
    if (row.written)
        EXPECT_EQ(fileBytes(written), QByteArray("f(0) = x(0) - 9\r"));
    else if (row.hasFile)
        EXPECT_EQ(fileBytes(file), QByteArray("saved before\r"));
    // Each prompt has a dialog of its own, closed after the answer.
    processDeferredDeletes();
    // After deferred deletes run, no saveChanges dialog may still be open.
    for (Window* open : Window::OpenWindows())
        EXPECT_EQ(dynamic_cast<saveChanges*>(open), nullptr);
}

// Each row sets the button, whether the window has a file, any Save As choice, and the expected
// answer, open state and write.
INSTANTIATE_TEST_SUITE_P(
    Documents, SavePromptTest,
    ::testing::Values(
        PromptRow{"DontSave", "PushButton1", true, "", 0, false, false},
        PromptRow{"Cancel", "PushButton2", true, "", 1, true, false},
        PromptRow{"SaveIntoTheDocumentFile", "PushButton3", true, "", 2, false, true},
        PromptRow{"SaveAsChosenFile", "PushButton3", false, "chosen.txt", 2, false, true},
        // The edits are not thrown away because the save dialog was cancelled.
        PromptRow{"SaveAsCancelledKeepsTheWindow", "PushButton3", false, "", 2, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog closed by its close box gives no answer: the window stays open and changed, and
// the answer of an earlier prompt is not taken for this one.
TEST_F(DocumentsTest, ClosingThePromptWithoutAnAnswerKeepsTheWindow)
{
    Window1* window = frontMain();
    app->buttonPushed = 0; // "Don't Save" from an earlier prompt
    window->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 4\r"));
    modals().answer(ModalKind::ShowModal, [](const ModalRequest& request) {
        // The dialog is closed directly, so no button is pushed.
        request.window->Close();
        return ModalAnswer{};
    });
    ASSERT_TRUE(choose(window, QStringLiteral("FileClose")));
    // The prompt is shown once, and the stale 0 in buttonPushed must not close the window.
    EXPECT_EQ(modals().count(ModalKind::ShowModal), 1);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(window->isChanged);
    EXPECT_EQ(app->buttonPushed, 0);
}

TEST_F(DocumentsTest, AnUnchangedWindowClosesWithoutAsking)
{
    // The default window is unchanged, so it closes with no modal at all, leaving no main window.
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileClose")));
    EXPECT_TRUE(modals().entries().isEmpty());
    EXPECT_TRUE(mainWindows().isEmpty());
}

TEST_F(DocumentsTest, TheDialogsDefaultButtonAnswersSave)
{
    saveChanges* dialog = saveChangesImplicitInstance();
    // The dialog's own text before any prompt sets a question.
    EXPECT_EQ(dialog->StaticText1()->Text(), QStringLiteral("Save this window?"));
    dialog->Show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return is sent to the dialog's widget, so the default button answers. Its value 2 is the one
    // the prompt rows pair with PushButton3, and the dialog is hidden afterwards.
    QApplication::sendEvent(dialog->widget(), &enter);
    EXPECT_EQ(app->buttonPushed, 2);
    EXPECT_FALSE(dialog->Visible());
}
