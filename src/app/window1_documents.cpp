// Window1 as a document: title, changed mark, open, drop, save, save as, the save prompt on close.
// (Being completed with the application shell; the parts below are what the solver relies on.)

#include "solver/window1.h"

#include <algorithm>

#include "framework/runtime.h"
#include "solver/compile_errors.h"

void Window1::AddMenuHandlers() {}

// Counts the prefix lines for compile-error line numbers, then numbers the window one above the
// highest number any open window's title carries after "Untitled".
void Window1::Event_Open() {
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

bool Window1::Event_CancelClose(bool) { return false; }
void Window1::Event_Close() {}
void Window1::Event_EnableMenuItems() {}
bool Window1::_FileClose_Action() { Close(); return true; }
bool Window1::_FileSave_Action() { return true; }
bool Window1::_FileSaveAs_Action() { MySaveAs(); return true; }
void Window1::MySaveAs() {}
void Window1::TextAreaScript_Open(TextArea*) {}
void Window1::TextAreaScript_DropObject(TextArea*, DragItem*, int) {}
void Window1::TextAreaScript_TextChange(TextArea*) { isChanged = true; }
