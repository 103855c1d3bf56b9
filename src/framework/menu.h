#pragma once
// Menus. One MenuBar of shared MenuItem objects may serve several windows: each window shows it in
// a QMenuBar of its own whose actions mirror the items, so a change of an item's caption,
// shortcut, Visible or Enabled shows in every window at once. Choosing an entry dispatches its
// Name through the application (front window first, then the application object).

#include "cast.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class Window;

class MenuItem {
public:
    MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    virtual ~MenuItem();

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // The caption; & marks the access key, "-" makes a separator.
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // Modifier words and the key joined by "+": "Cmd+Shift+S" ("Cmd" is Ctrl here).
    QString KeyboardShortcut() const { return m_shortcut; }
    void SetKeyboardShortcut(const QString& shortcut);
    bool AutoEnable() const { return m_autoEnable; }
    void SetAutoEnable(bool autoEnable) { m_autoEnable = autoEnable; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsSeparator() const { return m_text == QLatin1String("-"); }

    // Adds 'item' at the end of this menu; the menu owns it.
    void Append(std::unique_ptr<MenuItem> item);
    int Count() const { return static_cast<int>(m_children.size()); }
    MenuItem* Item(int index) const { return m_children.at(index).get(); }
    // The direct entry named 'name', or null.
    MenuItem* Child(const QString& name) const;
    // The entry named 'name' at any depth below this one, or null.
    MenuItem* Lookup(const QString& name) const;
    MenuItem* Parent() const { return m_parent; }

    // The shortcut as Qt reads it ("Cmd" becomes "Ctrl").
    static QString qtShortcut(const QString& shortcut);

private:
    friend class MenuBar;
    void refreshActions();
    void fillMenu(QMenu* menu, Window* window);
    QAction* makeAction(QWidget* parent, Window* window);

    QString m_name;
    QString m_text;
    QString m_shortcut;
    bool m_autoEnable = true;
    bool m_visible = true;
    bool m_enabled = true;
    MenuItem* m_parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> m_children;
    QList<QPointer<QAction>> m_actions; // the item's mirrors, one per window showing it
};

// The entry the platform shows as the application's About command.
class AppleMenuItem : public MenuItem {};

// The Quit entry: it asks the application to quit (each window may refuse).
class QuitMenuItem : public MenuItem {};

class MenuBar : public MenuItem {
public:
    // The entry named 'name' anywhere on the bar, as a 'T' (null when there is none;
    // IllegalCastException when it is of another class).
    template <class T>
    T* LookupAs(const QString& name) const
    {
        MenuItem* item = Lookup(name);
        return item ? checkedCast<T>(item, name) : nullptr;
    }

    // A QMenuBar for 'window' mirroring this bar.
    QMenuBar* makeQtMenuBar(Window* window);
};
