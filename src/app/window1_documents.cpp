// Window1 as a document: title, changed mark, open by drop, save, save as, the save prompt on
// close, and the count of main windows with the File entries it disables.

#include "app/window1.h"

#include "app/app.h"
#include "app/calculation_run.h"
#include "app/documents.h"
#include "app/savechanges.h"
#include "framework/modal.h"
#include "framework/runtime.h"
#include "solver/compile_errors.h"

#include <QPointer>

#include <algorithm>

namespace {

// The application object when there is one (a window can be made on its own, in a test).
App* runningApp()
{
    return dynamic_cast<App*>(Application::Instance());
}

} // namespace

void Window1::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    AddMenuHandler(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    AddMenuHandler(QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); });
    AddMenuHandler(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
}

// Counts the prefix lines for compile-error line numbers, then numbers the window one above the
// highest number any open window's title carries after "Untitled".
void Window1::Event_Open()
{
    numLinesPrefix = countPrefixLines(TextAreaPrefix()->Text().toStdString());
    int32_t m = 0;
    for (int i = 0; i < Window::WindowCount(); ++i) {
        QString title = Window::WindowAt(i)->Title();
        const int at = title.indexOf(QLatin1String("Untitled"));
        if (at >= 0)
            title.remove(at, 8);
        m = std::max(m, Int32FromDouble(Val(title)));
    }
    SetTitle(QStringLiteral("Untitled") + QString::number(static_cast<qint64>(m) + 1));
}

void Window1::TextAreaScript_Open(TextArea* area)
{
    area->AcceptFileDrop(TextFileType()->toString());
}

// Loads the dropped file. Without a file the window keeps its text and title and has no document
// file any more; a file that cannot be read changes nothing.
void Window1::TextAreaScript_DropObject(TextArea*, DragItem* item, int)
{
    FolderItemPtr file = item ? item->FolderItem() : nullptr;
    if (!file) {
        myFile = nullptr;
        MsgBox(QStringLiteral("Open failed."));
        return;
    }
    QString text;
    TextEncoding encoding = TextEncoding::UTF8;
    if (!ReadDocument(*file, text, encoding))
        return;
    LoadDocument(file, text, encoding);
}

void Window1::LoadDocument(const FolderItemPtr& file, const QString& text, TextEncoding encoding)
{
    myFile = file;
    myEncoding = encoding;
    TextAreaScript()->SetText(text);
    SetTitle(file->Name());
    SetChanged(false);
}

void Window1::SetChanged(bool changed)
{
    isChanged = changed;
    SetModified(changed);
}

void Window1::TextAreaScript_TextChange(TextArea*) { SetChanged(true); }

bool Window1::_FileClose_Action()
{
    Close();
    return true;
}

bool Window1::_FileSave_Action()
{
    if (myFile) {
        if (WriteDocument(*myFile, TextAreaScript()->Text(), myEncoding))
            SetChanged(false);
    } else {
        MySaveAs();
    }
    return true;
}

bool Window1::_FileSaveAs_Action()
{
    MySaveAs();
    return true;
}

// A cancelled dialog leaves the window without a document file, so the next Save asks again.
// A file that cannot be written leaves everything as it was.
void Window1::MySaveAs()
{
    FolderItemPtr previous = myFile;
    myFile = GetSaveFolderItem(QString(), QStringLiteral("Untitled.txt"));
    if (!myFile)
        return;
    if (!WriteDocument(*myFile, TextAreaScript()->Text(), myEncoding)) {
        myFile = previous;
        return;
    }
    SetTitle(myFile->Name());
    SetChanged(false);
}

// The save prompt. "Cancel", or closing the dialog without an answer, keeps the window; "Don't Save" lets it close; "Save" lets it close
// once the text is safely written, and keeps it open (still changed) when the save was cancelled
// or failed, so no edit is lost on the way out.
bool Window1::Event_CancelClose(bool appQuitting)
{
    // A calculation under way in this window stops first; the close or the quit is carried out
    // once it has unwound, through here again.
    if (CalculationRun* run = CalculationRun::current(); run && run->window() == this) {
        run->stopThen(appQuitting ? CalculationRun::Then::Quit : CalculationRun::Then::Close);
        return true;
    }
    if (!isChanged)
        return false;
    saveChanges* dialog = saveChangesImplicitInstance();
    dialog->SetLeft(Left() + 130);
    dialog->SetTop(Top() + 10);
    dialog->StaticText1()->SetText(QStringLiteral("Save changed f(x) script for ") + Title() + QStringLiteral("?"));
    QPointer<saveChanges> shown(dialog);
    dialog->ShowModal();
    if (!shown || !shown->IsOpen())
        return true; // dismissed by its close box, with no answer: nothing is lost, as with Cancel
    App* app = runningApp();
    const int32_t answer = app ? app->buttonPushed : 0;
    bool keepOpen = false;
    if (answer == 1) {
        keepOpen = true;
    } else if (answer == 2) {
        if (myFile) {
            if (WriteDocument(*myFile, TextAreaScript()->Text(), myEncoding))
                SetChanged(false);
        } else {
            MySaveAs();
        }
        keepOpen = isChanged;
    }
    dialog->Close();
    return keepOpen;
}

void Window1::Event_Close()
{
    App* app = runningApp();
    if (!app)
        return;
    app->myWindowCount -= 1;
    if (app->myWindowCount <= 0 && GetMenuBar()) {
        FileSave()->SetEnabled(false);
        FileSaveAs()->SetEnabled(false);
        FileClose()->SetEnabled(false);
        FilePrint()->SetEnabled(false);
    }
}

void Window1::Event_EnableMenuItems()
{
    if (GetMenuBar())
        FileNew()->SetEnabled(true);
}
