/*
 * Holds the menu tree and mirrors each item into Qt actions, one for each bar or menu built from
 * it. Setters store the item's state, then refreshActions pushes it to every mirror that still
 * exists. makeAction builds a QMenu, filled recursively, for an item with children, and a plain
 * QAction otherwise. Triggering a plain action sends the item's name and window to
 * Application::DoMenu. Opening a submenu first calls UpdateMenuItems, and MenuBar::makeQtMenuBar
 * builds a new bar from the top-level items on each call.
 */
#include "menu.h"

#include "application.h"
#include "window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// The mirrors belong to the windows' menu bars; they dispatch by name and never reach the item.
MenuItem::~MenuItem() = default;

void MenuItem::SetText(const QString& text) { m_text = text; refreshActions(); }
void MenuItem::SetKeyboardShortcut(const QString& shortcut) { m_shortcut = shortcut; refreshActions(); }
void MenuItem::SetVisible(bool visible) { m_visible = visible; refreshActions(); }
void MenuItem::SetEnabled(bool enabled) { m_enabled = enabled; refreshActions(); }

// "Cmd+Shift+S" becomes "Ctrl+Shift+S" and "Option+X" becomes "Alt+X"; parts are trimmed and empty
// ones dropped.
QString MenuItem::qtShortcut(const QString& shortcut)
{
    QStringList parts = shortcut.split(u'+', Qt::SkipEmptyParts);
    for (QString& part : parts) {
        const QString word = part.trimmed();
        if (word.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Ctrl");
        else if (word.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Alt");
        else
            part = word;
    }
    return parts.join(u'+');
}

void MenuItem::Append(std::unique_ptr<MenuItem> item)
{
    if (!item)
        return;
    item->m_parent = this;
    m_children.push_back(std::move(item));
}

MenuItem* MenuItem::Child(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

// Searches depth first in child order, nested items included, and returns the first match; Child
// looks only at direct children.
MenuItem* MenuItem::Lookup(const QString& name) const
{
    for (const auto& child : m_children) {
        if (child->m_name == name)
            return child.get();
        if (MenuItem* found = child->Lookup(name))
            return found;
    }
    return nullptr;
}

void MenuItem::refreshActions()
{
    for (const QPointer<QAction>& action : m_actions) {
        // A mirror whose menu or bar has been deleted reads as null and is skipped.
        if (!action)
            continue;
        action->setSeparator(IsSeparator());
        if (!IsSeparator())
            action->setText(m_text);
        action->setShortcut(QKeySequence(qtShortcut(m_shortcut)));
        action->setVisible(m_visible);
        // An item with children stays enabled whatever m_enabled says, so its submenu can still
        // open.
        action->setEnabled(m_enabled || !m_children.empty());
    }
}

QAction* MenuItem::makeAction(QWidget* parent, Window* window)
{
    QAction* action = nullptr;
    if (!m_children.empty()) {
        auto* menu = new QMenu(m_text, parent);
        fillMenu(menu, window);
        action = menu->menuAction();
        // Lets the application enable or disable items for the window just before the submenu
        // appears.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [window] {
            if (Application* app = Application::Instance())
                app->UpdateMenuItems(window);
        });
    } else {
        action = new QAction(parent);
        if (dynamic_cast<AppleMenuItem*>(this))
            action->setMenuRole(QAction::AboutRole);
        else if (dynamic_cast<QuitMenuItem*>(this))
            action->setMenuRole(QAction::QuitRole);
        else
            action->setMenuRole(QAction::NoRole);
        const QString name = m_name;
        // Held as a QPointer, so an action triggered after its window is gone passes null rather
        // than a dangling pointer.
        QPointer<Window> target(window);
        // Captures the name and window by value, not the item, so the action never reaches the
        // MenuItem itself.
        QObject::connect(action, &QAction::triggered, action, [name, target] {
            if (Application* app = Application::Instance())
                app->DoMenu(name, target.data());
        });
    }
    action->setObjectName(m_name);
    m_actions.append(action);
    refreshActions();
    return action;
}

void MenuItem::fillMenu(QMenu* menu, Window* window)
{
    for (const auto& child : m_children)
        menu->addAction(child->makeAction(menu, window));
}

QMenuBar* MenuBar::makeQtMenuBar(Window* window)
{
    auto* bar = new QMenuBar;
    // Keeps the bar inside the window instead of handing it to a platform-wide menu bar.
    bar->setNativeMenuBar(false);
    for (const auto& child : m_children)
        bar->addAction(child->makeAction(bar, window));
    return bar;
}
