// The shared menu bar: every entry in order with its class, caption and shortcut, as built and as
// a main window's Qt menu bar shows it; one bar for the application and every main window.

#include "shell_fixture.h"

#include <QKeySequence>

#include <vector>

namespace {

// The class of an entry as kindOf works it out from the item.
enum class Kind { Menu, Plain, Separator, About, Quit };

struct EntryRow {
    // Compared with MenuItem::Name, and used as the object name that menuAction looks for in a
    // window's Qt menu bar.
    const char* name;
    const char* menu;     // the menu the entry stands in (the menu's own row names itself)
    Kind kind;
    // Compared as written, including the & before a mnemonic letter, with both the item's text and
    // the Qt action's text.
    const char* caption;
    const char* shortcut; // as the bar holds it
    const char* qtKeys;   // as Qt shows it
};

// The bar's entries in the order they are built and shown.
const EntryRow kEntries[] = {
    {"FileMenu", "FileMenu", Kind::Menu, "&File", "", ""},
    {"AppleAbout", "FileMenu", Kind::About, "About Zerifex...", "", ""},
    {"FileNew", "FileMenu", Kind::Plain, "New", "Cmd+N", "Ctrl+N"},
    {"FileOpen", "FileMenu", Kind::Plain, "Open...", "Cmd+O", "Ctrl+O"},
    {"FileClose", "FileMenu", Kind::Plain, "Close", "Cmd+W", "Ctrl+W"},
    {"UntitledSeparator", "FileMenu", Kind::Separator, "-", "", ""},
    {"FileSave", "FileMenu", Kind::Plain, "Save", "Cmd+S", "Ctrl+S"},
    {"FileSaveAs", "FileMenu", Kind::Plain, "SaveAs...", "Cmd+Shift+S", "Ctrl+Shift+S"},
    {"UntitledSeparator0", "FileMenu", Kind::Separator, "-", "", ""},
    {"FilePrint", "FileMenu", Kind::Plain, "Print...", "Cmd+P", "Ctrl+P"},
    {"FileQuit", "FileMenu", Kind::Quit, "&Quit", "Cmd+Q", "Ctrl+Q"},
    {"EditMenu", "EditMenu", Kind::Menu, "&Edit", "", ""},
    {"EditUndo", "EditMenu", Kind::Plain, "&Undo", "Cmd+Z", "Ctrl+Z"},
    {"UntitledMenu1", "EditMenu", Kind::Separator, "-", "", ""},
    {"EditCut", "EditMenu", Kind::Plain, "Cu&t", "Cmd+X", "Ctrl+X"},
    {"EditCopy", "EditMenu", Kind::Plain, "&Copy", "Cmd+C", "Ctrl+C"},
    {"EditPaste", "EditMenu", Kind::Plain, "&Paste", "Cmd+V", "Ctrl+V"},
    {"EditClear", "EditMenu", Kind::Plain, "&Delete", "", ""},
    {"UntitledMenu0", "EditMenu", Kind::Separator, "-", "", ""},
    {"EditSelectAll", "EditMenu", Kind::Plain, "Select &All", "Cmd+A", "Ctrl+A"},
    {"HelpMenu", "HelpMenu", Kind::Menu, "Help", "", ""},
    {"HelpNewtonsMethodHelp", "HelpMenu", Kind::Plain, "Zerifex Help", "", ""},
};

// The About and Quit classes are checked first, so those entries are classified by their class.
// After that, an item with children is a menu, and anything else is a separator or a plain entry.
Kind kindOf(const MenuItem* item)
{
    if (dynamic_cast<const AppleMenuItem*>(item))
        return Kind::About;
    if (dynamic_cast<const QuitMenuItem*>(item))
        return Kind::Quit;
    if (item->Count() > 0)
        return Kind::Menu;
    return item->IsSeparator() ? Kind::Separator : Kind::Plain;
}

// The bar's entries in order: each menu, then its entries.
std::vector<const MenuItem*> entriesInOrder(const MenuBar* bar)
{
    // Only two levels are walked: each menu of the bar, followed directly by its children.
    std::vector<const MenuItem*> entries;
    for (int i = 0; i < bar->Count(); ++i) {
        entries.push_back(bar->Item(i));
        for (int j = 0; j < bar->Item(i)->Count(); ++j)
            entries.push_back(bar->Item(i)->Item(j));
    }
    return entries;
}

} // namespace

using MenuBarTest = ShellFixture;

TEST_F(MenuBarTest, EveryEntryInOrderWithItsClassCaptionAndShortcut)
{
    const std::vector<const MenuItem*> entries = entriesInOrder(MenuBar1Instance());
    // 3 menus with 10, 8 and 1 entries give 22 rows, and both order and count must match.
    ASSERT_EQ(entries.size(), std::size(kEntries));
    for (size_t i = 0; i < entries.size(); ++i) {
        const EntryRow& row = kEntries[i];
        const MenuItem* item = entries[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item->Name(), QString::fromLatin1(row.name));
        EXPECT_EQ(item->Text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(item->KeyboardShortcut(), QString::fromLatin1(row.shortcut));
        EXPECT_TRUE(kindOf(item) == row.kind);
        EXPECT_TRUE(item->AutoEnable());
        EXPECT_TRUE(item->Visible());
        // A top-level item stands for its own menu; any other item belongs to its parent menu.
        const MenuItem* menu = item->Parent() == MenuBar1Instance() ? item : item->Parent();
        EXPECT_EQ(menu->Name(), QString::fromLatin1(row.menu));
    }
}

TEST_F(MenuBarTest, AMainWindowShowsEveryEntryWithItsCaptionAndKeys)
{
    Window1* window = frontMain();
    ASSERT_NE(window, nullptr);
    for (const EntryRow& row : kEntries) {
        SCOPED_TRACE(row.name);
        QAction* action = menuAction(window, QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr);
        // Separators have no caption to compare, so only their separator flag is checked.
        EXPECT_EQ(action->isSeparator(), row.kind == Kind::Separator);
        if (row.kind != Kind::Separator)
            EXPECT_EQ(action->text(), QString::fromLatin1(row.caption));
        // The bar holds Cmd shortcuts, but the Qt action must show them as Ctrl, e.g. Cmd+Shift+S
        // as Ctrl+Shift+S.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.qtKeys)));
        // The About and Quit entries must carry Qt's menu roles.
        if (row.kind == Kind::About)
            EXPECT_EQ(action->menuRole(), QAction::AboutRole);
        if (row.kind == Kind::Quit)
            EXPECT_EQ(action->menuRole(), QAction::QuitRole);
    }
}

TEST_F(MenuBarTest, TheApplicationAndEveryMainWindowShareOneBar)
{
    Window1* first = frontMain();
    ASSERT_TRUE(choose(first, QStringLiteral("FileNew")));
    Window1* second = frontMain();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetMenuBar(), MenuBar1Instance());
    EXPECT_EQ(second->GetMenuBar(), MenuBar1Instance());
    EXPECT_EQ(app->GetMenuBar(), MenuBar1Instance());
    // Both windows hand out the same entry object, not copies.
    EXPECT_EQ(first->FileSave(), second->FileSave());

    // An entry disabled through one window is disabled in the other window's menu too.
    second->FileSave()->SetEnabled(false);
    EXPECT_FALSE(menuAction(first, QStringLiteral("FileSave"))->isEnabled());
    EXPECT_FALSE(menuAction(second, QStringLiteral("FileSave"))->isEnabled());
}

// Which entries are enabled, with a main window in front and with none open.
TEST_F(MenuBarTest, EntriesAreEnabledWhileSomethingCanCarryThemOut)
{
    MenuBar* bar = MenuBar1Instance();
    const char* fileEntries[] = {"AppleAbout", "FileNew", "FileOpen", "FileClose", "FileSave",
                                 "FileSaveAs", "FilePrint", "FileQuit", "HelpNewtonsMethodHelp"};
    // With a main window in front, every File entry and the help entry must be enabled.
    app->UpdateMenuItems(frontMain());
    for (const char* name : fileEntries)
        EXPECT_TRUE(bar->Lookup(QString::fromLatin1(name))->Enabled()) << name << " with a main window";

    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileClose")));
    // With no main window open, the entries that act on a document are disabled, while About, New,
    // Open, Quit and Help stay enabled.
    app->UpdateMenuItems();
    for (const char* name : {"AppleAbout", "FileNew", "FileOpen", "FileQuit", "HelpNewtonsMethodHelp"})
        EXPECT_TRUE(bar->Lookup(QString::fromLatin1(name))->Enabled()) << name << " with no main window";
    for (const char* name : {"FileClose", "FileSave", "FileSaveAs", "FilePrint"})
        EXPECT_FALSE(bar->Lookup(QString::fromLatin1(name))->Enabled()) << name << " with no main window";
}
