// Window1's accessors for the entries of the shared menu bar, found by name over the whole bar.

#include "app/window1.h"

#include "framework/cast.h"

namespace {

// Finds a menu entry by name on the window's menu bar, so every accessor below reaches the one
// shared bar; the lookup result and the name go to checkedCast, which returns the entry as T.
template <class T>
T* entry(const Window1* window, const char* name) {
    MenuBar* bar = window->GetMenuBar();
    // A window with no menu bar throws here instead of returning null; Event_Close and
    // Event_EnableMenuItems test GetMenuBar first, so they never reach this throw.
    if (!bar)
        throw NilObjectException(std::string("no menu bar to look up ") + name);
    return checkedCast<T>(bar->Lookup(QString::fromLatin1(name)), QString::fromLatin1(name));
}

}  // namespace

// Each accessor passes its own name, so an entry renamed on the menu bar must also be renamed in
// its string here.
MenuItem* Window1::HelpMenu() const { return entry<MenuItem>(this, "HelpMenu"); }
MenuItem* Window1::HelpNewtonsMethodHelp() const { return entry<MenuItem>(this, "HelpNewtonsMethodHelp"); }
MenuItem* Window1::EditMenu() const { return entry<MenuItem>(this, "EditMenu"); }
MenuItem* Window1::EditSelectAll() const { return entry<MenuItem>(this, "EditSelectAll"); }
MenuItem* Window1::UntitledMenu0() const { return entry<MenuItem>(this, "UntitledMenu0"); }
MenuItem* Window1::EditClear() const { return entry<MenuItem>(this, "EditClear"); }
MenuItem* Window1::EditPaste() const { return entry<MenuItem>(this, "EditPaste"); }
MenuItem* Window1::EditCopy() const { return entry<MenuItem>(this, "EditCopy"); }
MenuItem* Window1::EditCut() const { return entry<MenuItem>(this, "EditCut"); }
MenuItem* Window1::UntitledMenu1() const { return entry<MenuItem>(this, "UntitledMenu1"); }
MenuItem* Window1::EditUndo() const { return entry<MenuItem>(this, "EditUndo"); }
MenuItem* Window1::FileMenu() const { return entry<MenuItem>(this, "FileMenu"); }
// FileQuit and AppleAbout are fetched as their own entry classes rather than as MenuItem.
QuitMenuItem* Window1::FileQuit() const { return entry<QuitMenuItem>(this, "FileQuit"); }
MenuItem* Window1::FilePrint() const { return entry<MenuItem>(this, "FilePrint"); }
MenuItem* Window1::UntitledSeparator0() const { return entry<MenuItem>(this, "UntitledSeparator0"); }
MenuItem* Window1::FileSaveAs() const { return entry<MenuItem>(this, "FileSaveAs"); }
MenuItem* Window1::FileSave() const { return entry<MenuItem>(this, "FileSave"); }
MenuItem* Window1::UntitledSeparator() const { return entry<MenuItem>(this, "UntitledSeparator"); }
MenuItem* Window1::FileClose() const { return entry<MenuItem>(this, "FileClose"); }
MenuItem* Window1::FileOpen() const { return entry<MenuItem>(this, "FileOpen"); }
MenuItem* Window1::FileNew() const { return entry<MenuItem>(this, "FileNew"); }
AppleMenuItem* Window1::AppleAbout() const { return entry<AppleMenuItem>(this, "AppleAbout"); }
