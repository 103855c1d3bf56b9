// Menus: a shared bar mirrored into each window, lookup by name, shortcuts, dispatch to the front
// window then the application, automatic enabling, the Edit commands and Quit.
#include "windowfixture.h"

#include "framework/application.h"
#include "framework/menu.h"
#include "framework/textarea.h"
#include "framework/textfield.h"

#include <QAction>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A null shortcut leaves the shortcut unset, as for the separator, while "" sets an empty one.
// kind picks the item subclass.
struct Entry {
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut;
    enum Kind { Plain, About, QuitItem } kind = Plain;
};

// The order here is the order shown in each menu; a "-" caption shows as a separator.
const Entry kEntries[] = {
    {"FileMenu", "AppleAbout", "About Zerifex...", "", Entry::About},
    {"FileMenu", "FileNew", "New", "Cmd+N"},
    {"FileMenu", "FileClose", "Close", "Cmd+W"},
    {"FileMenu", "UntitledSeparator", "-", nullptr},
    {"FileMenu", "FileSave", "Save", "Cmd+S"},
    {"FileMenu", "FileSaveAs", "SaveAs...", "Cmd+Shift+S"},
    {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", Entry::QuitItem},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z"},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X"},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C"},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V"},
    {"EditMenu", "EditClear", "&Delete", ""},
    {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A"},
    {"HelpMenu", "HelpNewtonsMethodHelp", "Zerifex Help", ""},
};

// A bar built the way the program builds its own: menus first, then each entry by name.
std::unique_ptr<MenuBar> makeBar()
{
    // Menus must be appended first, because entries reach their menu through
    // bar->Child(entry.menu).
    auto bar = std::make_unique<MenuBar>();
    const char* menus[][2] = {{"FileMenu", "&File"}, {"EditMenu", "&Edit"}, {"HelpMenu", "Help"}};
    for (const auto& menu : menus) {
        auto item = std::make_unique<MenuItem>();
        item->SetName(menu[0]);
        item->SetText(menu[1]);
        bar->Append(std::move(item));
    }
    for (const Entry& entry : kEntries) {
        std::unique_ptr<MenuItem> item;
        if (entry.kind == Entry::About)
            item = std::make_unique<AppleMenuItem>();
        else if (entry.kind == Entry::QuitItem)
            item = std::make_unique<QuitMenuItem>();
        else
            item = std::make_unique<MenuItem>();
        item->SetName(entry.name);
        // Auto-enable on every entry lets UpdateMenuItems decide which ones are enabled.
        item->SetAutoEnable(true);
        item->SetText(entry.caption);
        if (entry.shortcut)
            item->SetKeyboardShortcut(entry.shortcut);
        bar->Child(entry.menu)->Append(std::move(item));
    }
    return bar;
}

// The Qt action mirroring the entry 'name' in 'window'.
QAction* actionIn(Window* window, const QString& name)
{
    // Finds the mirrored action by object name, which each window's action carries from its
    // entry's name.
    return window->widget()->menuBar()->findChild<QAction*>(name);
}

// Counts EnableMenuItems events and then runs an optional hook, which lets a test override
// automatic enabling.
class TestApp : public Application {
public:
    int enableEvents = 0;
    std::function<void()> onEnable;

protected:
    void Event_EnableMenuItems() override
    {
        ++enableEvents;
        if (onEnable)
            onEnable();
    }
};

// A main window of the test: the shared bar, a text area and the given menu handlers.
ScriptedWindow* makeMainWindow(MenuBar* bar, const QString& title, QStringList* log,
                               const QStringList& handlers = {"FileSave", "FileClose"})
{
    WindowHooks hooks;
    hooks.layout = [bar](Window* w) { w->SetMenuBar(bar); w->SetWidth(400); w->SetHeight(300); };
    hooks.createControls = [](Window* w) {
        auto* area = w->AddControl<TextArea>("TextAreaScript");
        area->SetWidth(300);
        area->SetHeight(200);
    };
    // Each handler logs "title:name" and returns true to mark the command as handled. FileClose
    // also closes its window.
    hooks.addMenuHandlers = [log, handlers](Window* w) {
        for (const QString& name : handlers)
            w->AddMenuHandler(name, [w, log, name] {
                log->append(w->Title() + ":" + name);
                if (name == QLatin1String("FileClose"))
                    w->Close();
                return true;
            });
    };
    // The title is what the handlers log.
    hooks.open = [title](Window* w) { w->SetTitle(title); };
    return Window::Make<ScriptedWindow>(hooks);
}

class MenuTest : public WindowFixture {
protected:
    // Declaring bar before app means app is destroyed first, so the application never outlives its
    // bar.
    void SetUp() override { bar = makeBar(); app.SetMenuBar(bar.get()); }
    std::unique_ptr<MenuBar> bar;
    TestApp app;
    QStringList log;
};

// LookupAs searches the whole tree, gives null for an unknown name and throws IllegalCastException
// for the wrong type. Child looks at one level only.
TEST_F(MenuTest, LookupByNameCoversTheWholeBarWithATypeCheck)
{
    EXPECT_NE(bar->LookupAs<MenuItem>("FileMenu"), nullptr);
    EXPECT_NE(bar->LookupAs<MenuItem>("EditSelectAll"), nullptr);
    EXPECT_NE(bar->LookupAs<AppleMenuItem>("AppleAbout"), nullptr);
    EXPECT_NE(bar->LookupAs<QuitMenuItem>("FileQuit"), nullptr);
    EXPECT_NE(bar->LookupAs<MenuItem>("FileQuit"), nullptr); // a QuitMenuItem is a MenuItem
    EXPECT_THROW(bar->LookupAs<QuitMenuItem>("FileNew"), IllegalCastException);
    EXPECT_THROW(bar->LookupAs<AppleMenuItem>("FileQuit"), IllegalCastException);
    EXPECT_EQ(bar->LookupAs<MenuItem>("FilePrint"), nullptr);
    // Child looks at the top level only.
    EXPECT_NE(bar->Child("HelpMenu"), nullptr);
    EXPECT_EQ(bar->Child("FileSave"), nullptr);
    EXPECT_EQ(bar->Child("FileMenu")->Child("FileSave")->Text(), QStringLiteral("Save"));
}

// Each window's Qt bar mirrors captions, separators, shortcuts with Cmd turned into Ctrl, and the
// About and Quit roles. The content area keeps its full size.
TEST_F(MenuTest, WindowMirrorsCaptionsShortcutsAndOrder)
{
    ScriptedWindow* window = makeMainWindow(bar.get(), "Untitled1", &log);
    QMenuBar* qtBar = window->widget()->menuBar();
    QStringList menus;
    for (QAction* action : qtBar->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "Help"}));

    QStringList fileMenu;
    for (QAction* action : qtBar->actions().first()->menu()->actions())
        fileMenu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(fileMenu, (QStringList{"About Zerifex...", "New", "Close", "-", "Save", "SaveAs...", "&Quit"}));

    for (const Entry& entry : kEntries) {
        // Entries with a null shortcut are skipped; "" is compared with an empty key sequence.
        if (!entry.shortcut)
            continue;
        QString expected = QString::fromLatin1(entry.shortcut);
        expected.replace("Cmd", "Ctrl");
        EXPECT_EQ(actionIn(window, entry.name)->shortcut(), QKeySequence(expected)) << entry.name;
    }
    EXPECT_EQ(actionIn(window, "FileSaveAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(actionIn(window, "AppleAbout")->menuRole(), QAction::AboutRole);
    EXPECT_EQ(actionIn(window, "FileQuit")->menuRole(), QAction::QuitRole);
    // The menu bar does not eat into the content area.
    EXPECT_EQ(window->contentWidget()->size(), QSize(400, 300));
    window->Close();
}

struct ShortcutRow {
    const char* written;
    const char* qt;
};

// Names a failing row by its written shortcut.
void PrintTo(const ShortcutRow& row, std::ostream* os) { *os << row.written; }

class ShortcutTest : public ::testing::TestWithParam<ShortcutRow> {};

// Cmd in any case maps to Ctrl and Option to Alt; an empty shortcut stays empty.
TEST_P(ShortcutTest, CmdMeansCtrl)
{
    EXPECT_EQ(QKeySequence(MenuItem::qtShortcut(GetParam().written)), QKeySequence(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortcutTest, ::testing::Values(
    ShortcutRow{"Cmd+N", "Ctrl+N"},
    ShortcutRow{"Cmd+Shift+S", "Ctrl+Shift+S"},
    ShortcutRow{"cmd+q", "Ctrl+Q"},
    ShortcutRow{"Cmd+Option+P", "Ctrl+Alt+P"},
    ShortcutRow{"", ""}));

// Each window has its own Qt bar and actions over one shared MenuBar, so enabling or hiding a
// shared item shows in every mirror.
TEST_F(MenuTest, OneBarSharedByTwoWindowsShowsEachChangeInBoth)
{
    ScriptedWindow* one = makeMainWindow(bar.get(), "Untitled1", &log);
    ScriptedWindow* two = makeMainWindow(bar.get(), "Untitled2", &log);
    EXPECT_NE(one->widget()->menuBar(), two->widget()->menuBar());
    EXPECT_NE(actionIn(one, "FileSave"), actionIn(two, "FileSave"));
    EXPECT_EQ(one->GetMenuBar(), two->GetMenuBar());

    MenuItem* save = bar->Lookup("FileSave");
    save->SetEnabled(false);
    EXPECT_FALSE(actionIn(one, "FileSave")->isEnabled());
    EXPECT_FALSE(actionIn(two, "FileSave")->isEnabled());
    save->SetEnabled(true);
    EXPECT_TRUE(actionIn(one, "FileSave")->isEnabled());
    bar->Lookup("EditClear")->SetVisible(false);
    EXPECT_FALSE(actionIn(two, "EditClear")->isVisible());
    one->Close();
    two->Close();
}

TEST_F(MenuTest, ChoosingAnEntryReachesItsOwnWindowThenTheApplication)
{
    app.AddMenuHandler("FileNew", [this] { log << "App:FileNew"; return true; });
    ScriptedWindow* one = makeMainWindow(bar.get(), "Untitled1", &log);
    ScriptedWindow* two = makeMainWindow(bar.get(), "Untitled2", &log);
    // Enables the entries that have handlers; a disabled entry does nothing when chosen, as a
    // later test shows.
    app.UpdateMenuItems();
    // A triggered action runs its own window's handler, not the front window's. An entry the
    // window does not handle goes on to the application.
    actionIn(one, "FileSave")->trigger();
    actionIn(two, "FileSave")->trigger();
    actionIn(one, "FileNew")->trigger();
    // DoMenu goes to the front window, here the last one made. It returns false when no handler
    // takes the command.
    EXPECT_TRUE(app.DoMenu("FileSave")); // the front window
    EXPECT_EQ(log, (QStringList{"Untitled1:FileSave", "Untitled2:FileSave", "App:FileNew", "Untitled2:FileSave"}));
    EXPECT_FALSE(app.DoMenu("HelpNewtonsMethodHelp")); // nobody handles it
    actionIn(one, "FileClose")->trigger();
    EXPECT_FALSE(one->IsOpen());
    two->Close();
}

// A window handler that returns false passes the command on to the application.
TEST_F(MenuTest, WindowHandlerDecliningPassesToTheApplication)
{
    app.AddMenuHandler("FileSave", [this] { log << "App:FileSave"; return true; });
    WindowHooks hooks;
    hooks.layout = [this](Window* w) { w->SetMenuBar(bar.get()); };
    hooks.addMenuHandlers = [this](Window* w) {
        w->AddMenuHandler("FileSave", [this] { log << "Window:FileSave"; return false; });
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    EXPECT_TRUE(app.DoMenu("FileSave"));
    EXPECT_EQ(log, (QStringList{"Window:FileSave", "App:FileSave"}));
    window->Close();
}

// With no window, only entries the application handles and Quit are enabled. A window's handlers
// enable its entries, and FileSaveAs, which has none, stays off. Edit entries follow the focused
// text control: Select All needs focus, Copy needs a selection, Cut and Clear also need a writable
// control, and Undo needs something to undo.
TEST_F(MenuTest, AutoEnableFollowsHandlersFocusAndQuit)
{
    app.AddMenuHandler("FileNew", [] { return true; });
    auto enabled = [this](const char* name) { return bar->Lookup(name)->Enabled(); };

    app.UpdateMenuItems(); // no window
    EXPECT_TRUE(enabled("FileNew"));
    EXPECT_TRUE(enabled("FileQuit"));
    EXPECT_FALSE(enabled("FileSave"));
    EXPECT_FALSE(enabled("HelpNewtonsMethodHelp"));
    EXPECT_FALSE(enabled("EditCopy"));

    ScriptedWindow* window = makeMainWindow(bar.get(), "Untitled1", &log);
    TextArea* area = window->ControlNamed<TextArea>("TextAreaScript");
    area->SetText("f(0) = x(0)\r");
    app.UpdateMenuItems();
    EXPECT_TRUE(enabled("FileSave"));
    EXPECT_TRUE(enabled("FileClose"));
    EXPECT_FALSE(enabled("FileSaveAs"));

    // Focus can only be given once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    area->edit()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), area->edit());
    app.UpdateMenuItems();
    EXPECT_TRUE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("EditCopy")); // nothing selected
    EXPECT_FALSE(enabled("EditUndo"));
    area->SetSelStart(0);
    area->SetSelLength(4);
    app.UpdateMenuItems();
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditClear"));
    area->SetReadOnly(true);
    app.UpdateMenuItems();
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditClear"));

    // Once the window is hidden, it is no longer the front window, so its handlers stop enabling
    // entries.
    window->Hide(); // no window in front: the window's handlers no longer count
    app.UpdateMenuItems();
    EXPECT_FALSE(enabled("FileSave"));
    window->Close();
}

// Opening a menu runs automatic enabling first and then the application's and the window's events,
// so changes made in those events survive. The window hook may run more than once.
TEST_F(MenuTest, EnableMenuItemsEventsRunAfterAutomaticEnabling)
{
    int windowEvents = 0;
    app.onEnable = [this] { bar->Lookup("FileQuit")->SetEnabled(false); };
    WindowHooks hooks;
    hooks.layout = [this](Window* w) { w->SetMenuBar(bar.get()); };
    hooks.enableMenuItems = [&] {
        ++windowEvents;
        bar->Lookup("HelpNewtonsMethodHelp")->SetEnabled(true);
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    const int before = app.enableEvents;
    // Emitting aboutToShow stands for the user opening the File menu.
    window->widget()->menuBar()->actions().first()->menu()->aboutToShow();
    EXPECT_EQ(app.enableEvents, before + 1);
    EXPECT_GE(windowEvents, 1);
    EXPECT_TRUE(bar->Lookup("HelpNewtonsMethodHelp")->Enabled());
    EXPECT_FALSE(bar->Lookup("FileQuit")->Enabled());
    EXPECT_FALSE(actionIn(window, "FileQuit")->isEnabled());
    // A disabled Quit returns false and closes nothing.
    EXPECT_FALSE(app.DoMenu("FileQuit")); // a disabled entry does nothing
    EXPECT_TRUE(window->IsOpen());
    window->Close();
}

TEST_F(MenuTest, EditCommandsWorkOnTheFocusedTextControl)
{
    WindowHooks hooks;
    hooks.layout = [this](Window* w) { w->SetMenuBar(bar.get()); };
    hooks.createControls = [](Window* w) {
        auto* area = w->AddControl<TextArea>("Area");
        area->SetText("abc\rdef");
        auto* field = w->AddControl<TextField>("Field");
        field->SetTop(250);
        field->SetText("32");
    };
    ScriptedWindow* window = Window::Make<ScriptedWindow>(hooks);
    TextArea* area = window->ControlNamed<TextArea>("Area");
    TextField* field = window->ControlNamed<TextField>("Field");

    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    area->edit()->setFocus();
    EXPECT_TRUE(app.DoMenu("EditSelectAll"));
    EXPECT_TRUE(app.DoMenu("EditCopy"));
    // The clipboard gets LF where the area's text holds CR.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc\ndef"));
    area->SetSelStart(0);
    area->SetSelLength(3);
    EXPECT_TRUE(app.DoMenu("EditCut"));
    EXPECT_EQ(area->Text(), QStringLiteral("\rdef"));
    EXPECT_TRUE(app.DoMenu("EditUndo"));
    EXPECT_EQ(area->Text(), QStringLiteral("abc\rdef"));

    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    // Clear and Paste act on the field once it has focus.
    EXPECT_TRUE(app.DoMenu("EditClear"));
    EXPECT_EQ(field->Text(), QString());
    QApplication::clipboard()->setText("16");
    EXPECT_TRUE(app.DoMenu("EditPaste"));
    EXPECT_EQ(field->Text(), QStringLiteral("16"));
    window->Close();
}

// Each quit asks the windows through cancelClose with quitting set to true. The first refusal
// stops the quit, and hidden windows close too once the quit goes through. Both recorded flags
// come from the stubborn window, one for each attempt.
TEST_F(MenuTest, QuitClosesEveryWindowThroughItsCloseHandling)
{
    QList<bool> quittingFlags;
    bool refuse = true;
    WindowHooks keeper;
    keeper.layout = [this](Window* w) { w->SetMenuBar(bar.get()); };
    keeper.cancelClose = [&](bool quitting) {
        quittingFlags << quitting;
        return refuse;
    };
    ScriptedWindow* stubborn = Window::Make<ScriptedWindow>(keeper);
    ScriptedWindow* plain = makeMainWindow(bar.get(), "Untitled2", &log);
    plain->Hide();
    stubborn->Show();

    EXPECT_TRUE(app.DoMenu("FileQuit"));
    EXPECT_TRUE(stubborn->IsOpen()); // it refused, so quitting stopped there
    EXPECT_TRUE(plain->IsOpen());

    refuse = false;
    EXPECT_TRUE(app.Quit());
    EXPECT_FALSE(stubborn->IsOpen());
    EXPECT_FALSE(plain->IsOpen()); // hidden windows close too
    EXPECT_EQ(quittingFlags, (QList<bool>{true, true}));
}

TEST_F(MenuTest, ShortcutKeyRunsTheHandler)
{
    ScriptedWindow* window = makeMainWindow(bar.get(), "Untitled1", &log);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    // Enables FileSave so that Ctrl+S runs its handler exactly once.
    app.UpdateMenuItems();
    QTest::keyClick(window->widget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList{"Untitled1:FileSave"});
    window->Close();
}

} // namespace
