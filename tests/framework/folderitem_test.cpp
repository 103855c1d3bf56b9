// Files: text streams byte for byte, saves that replace the old file only when complete, file
// types, and files dropped on a text area.
#include "windowfixture.h"

#include "framework/folderitem.h"
#include "framework/textarea.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Gives "<unreadable>" when the open fails, so a missing file never equals an expected empty
// content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The ASSERT only returns from this helper; the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct RoundTripRow {
    const char* name;
    const char* text; // UTF-8
};

class TextStreamTest : public ::testing::TestWithParam<RoundTripRow> {};

// Writes through the stream, checks that the file holds exactly the UTF-8 bytes with their line
// ends untouched, then reads the same text back.
TEST_P(TextStreamTest, WritesAndReadsTheTextByteForByte)
{
    QTemporaryDir dir;
    FolderItem file(dir.filePath("doc.txt"));
    const QString text = QString::fromUtf8(GetParam().text);
    auto out = TextOutputStream::Create(file);
    out->Write(text);
    out->Close();
    EXPECT_EQ(fileBytes(file.path()), QByteArray(GetParam().text));
    auto in = TextInputStream::Open(file);
    EXPECT_EQ(in->ReadAll(), text);
    in->Close();
}

// The rows cover empty text, each line-end style, a mixture without a final break, and multibyte
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Rows, TextStreamTest, ::testing::Values(
    RoundTripRow{"Empty", ""},
    RoundTripRow{"CrEnds", "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\rf(1) = 0\r"},
    RoundTripRow{"LfEnds", "a\nb\n"},
    RoundTripRow{"CrLfEnds", "a\r\nb\r\n"},
    RoundTripRow{"MixedWithoutFinalEnd", "a\rb\nc\r\nd"},
    RoundTripRow{"Unicode", "\xE2\x80\xA6 Newton\xE2\x80\x99s \xCF\x80\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh temporary folder for each test. entries() includes hidden files, so a temporary file
// left behind by a save would show up.
class FileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
};

// Until Close, the old content stays on disk. Dropping the stream without Close keeps the old file
// and leaves nothing else behind.
TEST_F(FileTest, AbandonedSaveKeepsTheOldFile)
{
    writeBytes(path("doc.txt"), "old\r");
    {
        auto out = TextOutputStream::Create(FolderItem(path("doc.txt")));
        out->Write("new and half");
        EXPECT_EQ(fileBytes(path("doc.txt")), QByteArray("old\r")); // nothing replaced yet
    } // destroyed without Close, as when a write fails and the save is abandoned
    EXPECT_EQ(fileBytes(path("doc.txt")), QByteArray("old\r"));
    EXPECT_EQ(entries(), QStringList{"doc.txt"}); // no stray temporary file
}

// Close replaces even a longer old file whole, with no leftover tail. Writing after Close raises
// IOException.
TEST_F(FileTest, CompletedSaveReplacesTheOldFile)
{
    writeBytes(path("doc.txt"), "a much longer old content\r");
    auto out = TextOutputStream::Create(FolderItem(path("doc.txt")));
    out->Write("new");
    out->Close();
    EXPECT_EQ(fileBytes(path("doc.txt")), QByteArray("new"));
    EXPECT_EQ(entries(), QStringList{"doc.txt"});
    EXPECT_THROW(out->Write("more"), IOException);
}

// A target that is a folder, or that sits inside a missing folder, raises at Create and leaves the
// folder as it was.
TEST_F(FileTest, SaveThatCannotStartRaisesAndChangesNothing)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    writeBytes(path("folder/inside.txt"), "kept");
    EXPECT_THROW(TextOutputStream::Create(FolderItem(path("folder"))), IOException);
    EXPECT_THROW(TextOutputStream::Create(FolderItem(path("missing/doc.txt"))), IOException);
    EXPECT_EQ(fileBytes(path("folder/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(entries(), QStringList{"folder"});
}

TEST_F(FileTest, ReadingWhatIsNotAReadableFileRaises)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_THROW(TextInputStream::Open(FolderItem(path("nothing.txt"))), IOException);
    EXPECT_THROW(TextInputStream::Open(FolderItem(path("folder"))), IOException);
}

TEST_F(FileTest, FolderItemNamesAndPaths)
{
    FolderItem file(path("12 equations.txt"));
    EXPECT_EQ(file.Name(), QStringLiteral("12 equations.txt"));
    EXPECT_FALSE(file.Exists());
    // Parent reports its path with native separators, and Child rebuilds the same path as the
    // original item.
    EXPECT_EQ(file.Parent()->NativePath(), QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(file.Parent()->Child("12 equations.txt")->path(), file.path());
    writeBytes(file.path(), "x");
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(file.Exists());
}

// The program's document type, registered once.
void registerTextType()
{
    // Builds the type that drops are checked against. Calling this again must not add a second
    // registration, as the next test checks.
    FileType type;
    type.SetName("text/plain");
    type.SetExtensions(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt");
    type.SetMacType("TEXT");
    type.SetMacCreator("????");
    type.SetImported(true);
    EXPECT_EQ(type.toString(), QStringLiteral("text/plain"));
}

// Registering twice leaves the count unchanged. Matching ignores case and looks only at the last
// extension, so "archive.txt.gz" and a name without an extension fail. A type never registered
// matches nothing.
TEST(FileTypeTest, RegistersOnceAndMatchesItsExtensions)
{
    registerTextType();
    const int registered = FileType::RegisteredCount();
    registerTextType();
    EXPECT_EQ(FileType::RegisteredCount(), registered);
    const struct {
        const char* file;
        bool matches;
    } rows[] = {{"cubic.txt", true}, {"CUBIC.TXT", true}, {"solve.bas", true}, {"m.hpp", true},
                {"picture.png", false}, {"noextension", false}, {"archive.txt.gz", false}};
    for (const auto& row : rows)
        EXPECT_EQ(FileType::Matches("text/plain", row.file), row.matches) << row.file;
    EXPECT_FALSE(FileType::Matches("image/png", "a.png")); // never registered
}

struct DropRow {
    const char* name;
    const char* url;        // "file:" + a name in the temporary folder, or a full URL
    bool accepted;          // the area takes the drop as a file drop
    const char* dropped;    // name of the dropped item's file; "" when it carries none
};

class DropTest : public WindowFixture, public ::testing::WithParamInterface<DropRow> {};

// Each row sends a drag-enter and a drop to the area's viewport, first with URLs only and then
// with a text form as well. Only a text/plain file is accepted, as set up in the area's Open
// event. Accepted drops reach DropObject, and the area's text never changes, so the drop is not
// pasted as text.
TEST_P(DropTest, FileDropsReachDropObject)
{
    registerTextType();
    QTemporaryDir dir;
    QStringList dropped;
    WindowHooks hooks;
    hooks.createControls = [&dropped](Window* w) {
        auto* area = w->AddControl<TextArea>("TextAreaScript");
        area->SetWidth(300);
        area->SetHeight(200);
        area->SetText("kept\r");
        area->Open.connect([](RectControl* control) {
            static_cast<TextArea*>(control)->AcceptFileDrop("text/plain");
        });
        area->DropObject.connect([&dropped](TextArea*, DragItem* item, int) {
            dropped << (item->FolderItemAvailable() ? item->FolderItem()->Name() : QString());
        });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QWidget* viewport = window->ControlNamed<TextArea>("TextAreaScript")->edit()->viewport();

    QString url = QString::fromLatin1(GetParam().url);
    // "file:" rows become a file URL in the temporary folder; the file need not exist.
    if (url.startsWith("file:"))
        url = QUrl::fromLocalFile(dir.filePath(url.mid(5))).toString();
    // A file manager's drag on X11 carries the URL list and a plain-text form of it.
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText ? "with text/plain" : "URLs only");
        dropped.clear();
        QMimeData data;
        data.setUrls({QUrl(url)});
        if (withText)
            data.setText(QUrl(url).toLocalFile().isEmpty() ? url : QUrl(url).toLocalFile());
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), GetParam().accepted);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sending the drop even after a refusal checks that DropObject then stays silent.
        QApplication::sendEvent(viewport, &drop); // even a refused drag may be let go
        if (GetParam().accepted)
            EXPECT_EQ(dropped, QStringList{QString::fromLatin1(GetParam().dropped)});
        else
            EXPECT_TRUE(dropped.isEmpty());
        EXPECT_EQ(window->ControlNamed<TextArea>("TextAreaScript")->Text(), QStringLiteral("kept\r"));
    }
    window->Close();
}

INSTANTIATE_TEST_SUITE_P(Rows, DropTest, ::testing::Values(
    DropRow{"TextFile", "file:cubic.txt", true, "cubic.txt"},
    DropRow{"UpperCaseExtension", "file:CUBIC.TXT", true, "CUBIC.TXT"},
    DropRow{"OtherType", "file:picture.png", false, ""},
    DropRow{"ItemWithoutFile", "https://example.org/cubic.txt", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Without an AcceptFileDrop call, a text area refuses a file drag.
TEST_F(WindowFixture, AreaWithoutFileDropsTakesNoFiles)
{
    WindowHooks hooks;
    hooks.createControls = [](Window* w) { w->AddControl<TextArea>("Area"); };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/cubic.txt")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->ControlNamed<TextArea>("Area")->edit()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    window->Close();
}

} // namespace
