/*
 * Builds the shared menu bar from static tables, one table of entries per menu. The constructor
 * fills File, Edit and Help in that order; each Untitled method passes its table to buildMenu,
 * which appends the menu itself and then each entry. makeEntry turns a table row into a plain,
 * About or Quit item according to its kind. The single bar is held in a function-local unique_ptr:
 * MenuBar1Instance builds it on first use and ReleaseMenuBar1Instance destroys it.
 */
#include "app/menubar1.h"

#include <memory>

namespace {

std::unique_ptr<MenuBar1>& instance()
{
    static std::unique_ptr<MenuBar1> bar;
    return bar;
}

// One entry of a menu: name, caption and shortcut. A separator (caption "-") gets no shortcut.
struct Entry {
    enum Kind { Plain, About, Quit };
    const char* name;
    const char* caption;
    const char* shortcut;
    // Rows that leave the kind out of their initialiser are Plain.
    Kind kind = Plain;
};

std::unique_ptr<MenuItem> makeEntry(const Entry& entry)
{
    std::unique_ptr<MenuItem> item;
    // The kind only picks the item's class; the rest of the setup below is the same for all three.
    switch (entry.kind) {
    case Entry::About: item = std::make_unique<AppleMenuItem>(); break;
    case Entry::Quit: item = std::make_unique<QuitMenuItem>(); break;
    case Entry::Plain: item = std::make_unique<MenuItem>(); break;
    }
    item->SetName(QString::fromLatin1(entry.name));
    item->SetAutoEnable(true);
    item->SetText(QString::fromUtf8(entry.caption));
    item->SetVisible(true);
    if (!item->IsSeparator())
        item->SetKeyboardShortcut(QString::fromLatin1(entry.shortcut));
    return item;
}

// Appends the menu entry to the bar, then each of 'entries' to the end of that menu.
template <size_t N>
void buildMenu(MenuBar1& bar, const Entry& menu, const Entry (&entries)[N])
{
    bar.Append(makeEntry(menu));
    for (const Entry& entry : entries)
        bar.Child(QString::fromLatin1(menu.name))->Append(makeEntry(entry));
}

} // namespace

MenuBar1::MenuBar1()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0()
{
    // Every name is distinct, separators included, since windows find menu items by name.
    static const Entry entries[] = {
        {"AppleAbout", "About Zerifex...", "", Entry::About},
        {"FileNew", "New", "Cmd+N"},
        {"FileOpen", "Open...", "Cmd+O"},
        {"FileClose", "Close", "Cmd+W"},
        {"UntitledSeparator", "-", ""},
        {"FileSave", "Save", "Cmd+S"},
        {"FileSaveAs", "SaveAs...", "Cmd+Shift+S"},
        {"UntitledSeparator0", "-", ""},
        {"FilePrint", "Print...", "Cmd+P"},
        {"FileQuit", "&Quit", "Cmd+Q", Entry::Quit},
    };
    // An "&" in a caption marks the letter used as the menu's keyboard mnemonic.
    buildMenu(*this, {"FileMenu", "&File", ""}, entries);
}

void MenuBar1::Untitled1()
{
    static const Entry entries[] = {
        {"EditUndo", "&Undo", "Cmd+Z"},
        {"UntitledMenu1", "-", ""},
        {"EditCut", "Cu&t", "Cmd+X"},
        {"EditCopy", "&Copy", "Cmd+C"},
        {"EditPaste", "&Paste", "Cmd+V"},
        {"EditClear", "&Delete", ""},
        {"UntitledMenu0", "-", ""},
        {"EditSelectAll", "Select &All", "Cmd+A"},
    };
    buildMenu(*this, {"EditMenu", "&Edit", ""}, entries);
}

void MenuBar1::Untitled2()
{
    static const Entry entries[] = {
        {"HelpNewtonsMethodHelp", "Zerifex Help", ""},
    };
    buildMenu(*this, {"HelpMenu", "Help", ""}, entries);
}

MenuBar1* MenuBar1Instance()
{
    // Built lazily; after a release the next call builds a new bar.
    if (!instance())
        instance() = std::make_unique<MenuBar1>();
    return instance().get();
}

void ReleaseMenuBar1Instance()
{
    // Pointers handed out earlier by MenuBar1Instance dangle once this runs.
    instance().reset();
}
