#pragma once
// The application object: the one per run that carries the menu bar, the application's menu
// handlers and its events. Menu commands go to the front window's handler first, then to the
// application's, then to the framework's own (Quit and the Edit commands). Before the menus are
// used, AutoEnable entries are enabled when something can carry them out, then the front window's
// and the application's EnableMenuItems events run. The enabling follows the active window: it is
// recomputed when a window becomes active and before a shortcut key is dispatched, so a shortcut
// acts on the window in front. A window without a menu bar of its own (a help window, an about
// box) still takes the bar's shortcuts, as a menu bar shared by the whole application does.

#include "folderitem.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class MenuBar;
class MenuItem;
class Window;

class Application : public QObject {
public:
    // Registers the object as the application (one at a time).
    Application();
    ~Application() override;
    static Application* Instance();

    void SetMenuBar(MenuBar* bar) { m_menuBar = bar; }
    MenuBar* GetMenuBar() const { return m_menuBar; }

    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const QString& itemName) const;

    // Carries out the menu entry 'itemName' as if chosen with 'front' (default: the front window)
    // in front; True when something handled it.
    bool DoMenu(const QString& itemName, Window* front = nullptr);
    // Sets Enabled of the AutoEnable entries, then raises the EnableMenuItems events.
    void UpdateMenuItems(Window* front = nullptr);

    // Closes every window, each through its own close handling; stops and answers False at the
    // first window that stays open, else ends the event loop.
    bool Quit();

    // While the event loop runs: quit once no window is visible any more (default True, the
    // usual way on platforms where the menu bar lives in the windows).
    void SetAutoQuit(bool autoQuit) { m_autoQuit = autoQuit; }
    bool AutoQuit() const { return m_autoQuit; }

    // Starts the application: raises Open, calls 'openDefaultWindow', raises OpenDocument for each
    // of 'documents', then runs the event loop; returns its exit code. Windows still open when the
    // application object goes are deleted with it.
    int Run(const std::function<void()>& openDefaultWindow, const QStringList& documents = {});

protected:
    virtual void Event_Open() {}
    virtual void Event_EnableMenuItems() {}
    virtual void Event_OpenDocument(FolderItemPtr item) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Window;
    void windowClosed();
    bool runShortcut(Window* window, const class QKeyEvent& key);
    void enableItems(MenuItem* item, Window* front);
    bool runEditCommand(const QString& itemName);

    MenuBar* m_menuBar = nullptr;
    QHash<QString, std::function<bool()>> m_menuHandlers;
    bool m_updating = false;
    bool m_autoQuit = true;
    bool m_running = false;
};

// Whether the focused text control can carry out the Edit entry 'itemName' (EditUndo, EditCut,
// EditCopy, EditPaste, EditClear, EditSelectAll), and carrying it out.
bool CanRunEditCommand(const QString& itemName);
bool RunEditCommand(const QString& itemName);
