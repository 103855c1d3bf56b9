/*
 * Runs the one Application object of a run, which registers itself in a file-level pointer. It
 * filters every Qt event so that Ctrl/Alt/Meta keys reach the shared menu bar, including in
 * windows without a bar of their own. DoMenu tries the window's handler, then the application's
 * handler, then Quit, then the Edit commands, and recomputes Enabled states before and after.
 * UpdateMenuItems guards itself against re-entry. The Edit commands act only on a focused
 * QPlainTextEdit or QLineEdit, and CanRunEditCommand gates RunEditCommand. A closed window reports
 * to windowClosed, which may quit on a later turn of the event loop.
 */
#include "application.h"

#include "menu.h"
#include "window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Set by the constructor and returned by Instance(). The destructor clears it only while it still
// points at that object.
Application* g_application = nullptr;

// The focused text editor or line edit, if any.
QWidget* focusedTextControl()
{
    QWidget* focus = QApplication::focusWidget();
    // Only these two control types count. Any other focused widget yields null, so every Edit
    // command is disabled there.
    if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QLineEdit*>(focus))
        return focus;
    return nullptr;
}

// The Window whose Qt window holds 'object', or null.
Window* windowOf(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Compared against the top-level widget, so a key in any child control finds its Window.
    QWidget* top = widget->window();
    for (Window* window : Window::OpenWindows())
        if (window->widget() == top)
            return window;
    return nullptr;
}

// A key that may be a menu shortcut: one pressed with Ctrl, Alt or Meta.
bool mayBeShortcut(const QKeyEvent& key)
{
    // Plain and Shift-only keys never count, so ordinary typing into a text control is never
    // intercepted.
    return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// The entry of 'item' (at any depth) whose shortcut is 'keys', or null.
MenuItem* entryWithShortcut(MenuItem* item, const QKeySequence& keys)
{
    // Pre-order search: a child is checked, then its submenu, then the next sibling. When two
    // entries share a shortcut, the first in that order wins.
    for (int i = 0; i < item->Count(); ++i) {
        MenuItem* child = item->Item(i);
        if (!child->KeyboardShortcut().isEmpty() && QKeySequence(MenuItem::qtShortcut(child->KeyboardShortcut())) == keys)
            return child;
        if (MenuItem* found = entryWithShortcut(child, keys))
            return found;
    }
    return nullptr;
}

bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

Application::Application()
{
    // Throws before registering, so the existing object stays the application.
    if (g_application)
        throw RuntimeException("an application object exists already");
    g_application = this;
    // The filter is installed only if the QCoreApplication already exists. An Application made
    // earlier never routes shortcuts.
    if (QCoreApplication* core = QCoreApplication::instance())
        core->installEventFilter(this);
}

Application::~Application()
{
    if (g_application == this)
        g_application = nullptr;
    // Windows belong to the run; they go before the QApplication does.
    for (Window* window : Window::OpenWindows())
        delete window;
    // Objects queued with deleteLater by the closing windows are destroyed now, while the
    // QApplication still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Application::windowClosed()
{
    UpdateMenuItems();
    // Auto-quit applies only while Run's event loop is running and AutoQuit is on. Menus are still
    // refreshed on every close.
    if (!m_running || !m_autoQuit)
        return;
    for (Window* window : Window::OpenWindows())
        if (window->Visible())
            return;
    // The quit waits one turn of the event loop and rechecks visibility. A window shown in
    // between, for example by the closing code, keeps the application running.
    QTimer::singleShot(0, this, [this] {
        for (Window* window : Window::OpenWindows())
            if (window->Visible())
                return; // a window was opened meanwhile
        Quit();
    });
}

Application* Application::Instance() { return g_application; }

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // ShortcutOverride comes before KeyPress. On the override, enabling is refreshed for the key's
    // window. On the press, only a window without its own bar runs the entry here; returning true
    // consumes the key.
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && m_menuBar && watched->isWidgetType()) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (mayBeShortcut(key)) {
            if (Window* window = windowOf(watched)) {
                if (type == QEvent::ShortcutOverride)
                    UpdateMenuItems(window); // the menus' shortcuts act on this window
                else if (!window->GetMenuBar() && runShortcut(window, key))
                    return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Carries out the entry of the shared bar whose shortcut 'key' is, for 'window'; False when no
// enabled entry has it.
bool Application::runShortcut(Window* window, const QKeyEvent& key)
{
    const QKeySequence keys(key.keyCombination());
    MenuItem* item = entryWithShortcut(m_menuBar, keys);
    if (!item)
        return false;
    // Enabling is recomputed for this window, not the front one, before Enabled is checked.
    UpdateMenuItems(window);
    if (!item->Enabled())
        return false;
    DoMenu(item->Name(), window);
    return true;
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    m_menuHandlers.insert(itemName, std::move(handler));
}

bool Application::HasMenuHandler(const QString& itemName) const
{
    return m_menuHandlers.contains(itemName);
}

bool Application::DoMenu(const QString& itemName, Window* front)
{
    if (!front)
        front = Window::FrontWindow();
    UpdateMenuItems(front);
    // A disabled entry blocks dispatch even when a handler exists. A name that is not in the bar
    // passes through.
    if (m_menuBar) {
        MenuItem* item = m_menuBar->Lookup(itemName);
        if (item && !item->Enabled())
            return false;
    }
    bool handled = false;
    if (front && front->HandleMenu(itemName)) {
        handled = true;
    } else if (auto found = m_menuHandlers.find(itemName); found != m_menuHandlers.end()) {
        // The handler is copied before the call, so a handler that re-registers its own name
        // cannot destroy the function object while it is running.
        const std::function<bool()> handler = found.value();
        handled = handler();
    }
    if (!handled) {
        MenuItem* item = m_menuBar ? m_menuBar->Lookup(itemName) : nullptr;
        // The Quit entry is recognised by its type, not its name. Any other unhandled name is
        // tried as an Edit command.
        if (dynamic_cast<QuitMenuItem*>(item)) {
            Quit();
            handled = true;
        } else {
            handled = RunEditCommand(itemName);
        }
    }
    // Refreshed again for the front window, since the command may have changed state or closed
    // windows.
    UpdateMenuItems();
    return handled;
}

void Application::UpdateMenuItems(Window* front)
{
    // m_updating stops an EnableMenuItems handler that calls UpdateMenuItems or DoMenu from
    // recursing.
    if (!m_menuBar || m_updating)
        return;
    m_updating = true;
    if (!front)
        front = Window::FrontWindow();
    for (int i = 0; i < m_menuBar->Count(); ++i)
        enableItems(m_menuBar->Item(i), front);
    // The flag is reset before rethrowing. Otherwise one throwing handler would leave the menus
    // frozen for the rest of the run.
    try {
        if (front)
            front->raiseEnableMenuItems();
        Event_EnableMenuItems();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void Application::enableItems(MenuItem* item, Window* front)
{
    // Entries with children only recurse; only leaf entries have Enabled set here.
    if (item->Count() > 0) {
        for (int i = 0; i < item->Count(); ++i)
            enableItems(item->Item(i), front);
        return;
    }
    // Non-AutoEnable entries keep whatever Enabled they were given.
    if (!item->AutoEnable() || item->IsSeparator())
        return;
    const QString name = item->Name();
    // For example, EditCopy with no handler anywhere is enabled only while a focused editor has a
    // selection.
    const bool enabled = (front && front->HasMenuHandler(name)) || HasMenuHandler(name)
        || dynamic_cast<QuitMenuItem*>(item) != nullptr || CanRunEditCommand(name);
    item->SetEnabled(enabled);
}

bool Application::Quit()
{
    // The list is copied up front because closing windows changes the open list.
    const QList<Window*> windows = Window::OpenWindows();
    for (Window* window : windows) {
        if (!Window::OpenWindows().contains(window))
            continue; // closed meanwhile by another window's handling
        // Stops at the first window that stays open; windows already closed stay closed.
        if (!window->tryClose(true))
            return false;
    }
    QCoreApplication::quit();
    return true;
}

int Application::Run(const std::function<void()>& openDefaultWindow, const QStringList& documents)
{
    Event_Open();
    if (openDefaultWindow)
        openDefaultWindow();
    for (const QString& path : documents)
        Event_OpenDocument(std::make_shared<FolderItem>(path));
    UpdateMenuItems();
    // Qt must not quit on its own; windowClosed decides this, following AutoQuit.
    QApplication::setQuitOnLastWindowClosed(false); // closing goes through the windows' own handling
    // Windows closed during Event_Open or by the destructor happen outside this bracket, so they
    // never trigger auto-quit.
    m_running = true;
    const int code = QApplication::exec();
    m_running = false;
    return code;
}

bool CanRunEditCommand(const QString& itemName)
{
    QWidget* focus = focusedTextControl();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(focus)) {
        const bool writable = !edit->isReadOnly();
        const bool selection = edit->textCursor().hasSelection();
        // Copy works in a read-only editor; Cut, Paste, Clear and Undo need it writable.
        if (itemName == QLatin1String("EditUndo")) return writable && edit->document()->isUndoAvailable();
        if (itemName == QLatin1String("EditCut")) return writable && selection;
        if (itemName == QLatin1String("EditCopy")) return selection;
        if (itemName == QLatin1String("EditPaste")) return writable && edit->canPaste();
        if (itemName == QLatin1String("EditClear")) return writable && selection;
        if (itemName == QLatin1String("EditSelectAll")) return !edit->document()->isEmpty();
    } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        const bool writable = !line->isReadOnly();
        const bool selection = line->hasSelectedText();
        if (itemName == QLatin1String("EditUndo")) return writable && line->isUndoAvailable();
        // In Password or NoEcho mode, Cut and Copy are refused.
        if (itemName == QLatin1String("EditCut")) return writable && selection && line->echoMode() == QLineEdit::Normal;
        if (itemName == QLatin1String("EditCopy")) return selection && line->echoMode() == QLineEdit::Normal;
        // QLineEdit offers no canPaste, so this checks that the clipboard holds text.
        if (itemName == QLatin1String("EditPaste")) return writable && clipboardHasText();
        if (itemName == QLatin1String("EditClear")) return writable && selection;
        if (itemName == QLatin1String("EditSelectAll")) return !line->text().isEmpty();
    }
    // Returned for an unknown name and when no text control has focus.
    return false;
}

bool RunEditCommand(const QString& itemName)
{
    // Uses the same rules as the menu enabling, so a command never runs in a state where its entry
    // would be disabled.
    if (!CanRunEditCommand(itemName))
        return false;
    QWidget* focus = focusedTextControl();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(focus)) {
        if (itemName == QLatin1String("EditUndo")) edit->undo();
        else if (itemName == QLatin1String("EditCut")) edit->cut();
        else if (itemName == QLatin1String("EditCopy")) edit->copy();
        else if (itemName == QLatin1String("EditPaste")) edit->paste();
        else if (itemName == QLatin1String("EditClear")) edit->textCursor().removeSelectedText();
        else if (itemName == QLatin1String("EditSelectAll")) edit->selectAll();
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (itemName == QLatin1String("EditUndo")) line->undo();
        else if (itemName == QLatin1String("EditCut")) line->cut();
        else if (itemName == QLatin1String("EditCopy")) line->copy();
        else if (itemName == QLatin1String("EditPaste")) line->paste();
        else if (itemName == QLatin1String("EditClear")) line->del();
        else if (itemName == QLatin1String("EditSelectAll")) line->selectAll();
        return true;
    }
    return false;
}
