#pragma once
// A top-level window over a QMainWindow.
//
// A window class derives from Window and is made through Window::Make<W>() (or its default
// instance, Window::ImplicitInstance<W>()): Make constructs the object, then runs the build hooks
// Layout, CreateControls and AddMenuHandlers, raises the controls' Open events and the window's
// Open event, and shows the window when its Visible property is True. Controls are registered
// by name and reached by name with a type check. Closing runs Event_CancelClose, which may keep
// the window open, then Event_Close; the object is deleted afterwards from the event loop, so
// code still running in one of its handlers is safe (hold a QPointer to notice the deletion).

#include "cast.h"
#include "control.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class MenuBar;
class WindowWidget;

class Window : public QObject {
    Q_OBJECT
public:
    ~Window() override;

    // Constructs a 'W' and builds it (see above); the result lives until it is closed.
    template <class W, class... Args>
    static W* Make(Args&&... args)
    {
        W* window = new W(std::forward<Args>(args)...);
        window->build();
        return window;
    }

    // The default instance of 'W': the live one made by this call before, or a new one.
    template <class W>
    static W* ImplicitInstance()
    {
        if (Window* live = implicitInstanceOf(typeid(W)))
            return static_cast<W*>(live);
        W* window = Make<W>();
        setImplicitInstance(typeid(W), window);
        return window;
    }

    // Open windows, front first (hidden ones included).
    static int WindowCount();
    static Window* WindowAt(int index);
    static QList<Window*> OpenWindows();
    // The frontmost visible window, or null.
    static Window* FrontWindow();

    // Window properties. Width, Height and the size limits are those of the content area.
    QString Title() const;
    void SetTitle(const QString& title);
    // Whether the window's document has unsaved changes; the title shows it in the platform's
    // way ("Untitled1*").
    bool Modified() const;
    void SetModified(bool modified);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetMinWidth(int width);
    void SetMinHeight(int height);
    void SetMaxWidth(int width);
    void SetMaxHeight(int height);
    QSize MinimumSize() const { return m_minimum; }
    QSize MaximumSize() const { return m_maximum; }
    // 0 document window, 1 movable modal, 2 modal dialog, 3 floating; others as 0.
    void SetFrame(int frame);
    int Frame() const { return m_frame; }
    void SetCloseButton(bool shown);
    void SetMinimizeButton(bool shown);
    void SetMaximizeButton(bool shown);
    bool MaximizeButton() const { return m_maximizeButton; }
    void SetResizeable(bool resizeable);
    bool Resizeable() const { return m_resizeable; }
    // 0 wherever the platform puts it; 1, 2, 3 centred on the screen.
    void SetPlacement(int placement) { m_placement = placement; }
    void SetHasBackColor(bool has);
    void SetBackColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }

    bool Visible() const;
    void SetVisible(bool visible);
    void Show();
    void Hide();
    // Closes the window unless its Event_CancelClose keeps it open; True when it closed.
    bool Close();
    // Shows the window modally and returns once it is hidden or closed.
    void ShowModal();
    bool IsOpen() const { return m_open; }
    // Whether Escape closes the window when it has no cancel button (default False).
    void SetCloseOnEscape(bool close) { m_closeOnEscape = close; }

    // The menu bar shown in the window (shared; the window mirrors it in a QMenuBar of its own).
    void SetMenuBar(MenuBar* bar);
    MenuBar* GetMenuBar() const { return m_menuBar; }

    // Menu handlers by menu entry name, each answering True when it handled the command.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const QString& itemName) const;
    // Runs the handler of 'itemName'; False when there is none or it declined.
    bool HandleMenu(const QString& itemName);

    // Constructs a 'T' on the content area (or on 'parent'), registers it as 'name' and returns it.
    template <class T>
    T* AddControl(const QString& name, RectControl* parent = nullptr)
    {
        auto control = std::make_unique<T>(parent ? parent->widget() : contentWidget());
        T* raw = control.get();
        AddControl(name, std::move(control));
        return raw;
    }
    // Registers 'control' as 'name'; the window owns it from now on. Names are unique.
    void AddControl(const QString& name, std::unique_ptr<Control> control);
    // The control registered as 'name' as a 'T': NilObjectException when there is none,
    // IllegalCastException when it is of another class.
    template <class T>
    T* ControlNamed(const QString& name) const
    {
        return checkedCast<T>(ControlByName(name), name);
    }
    Control* ControlByName(const QString& name) const;
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    Control* ControlAt(int index) const { return m_controls.at(index).get(); }

    QMainWindow* widget() const;
    QWidget* contentWidget() const { return m_content; }

    // Window events, for the menu layer and the application.
    void raiseEnableMenuItems() { Event_EnableMenuItems(); }

signals:
    // The window was hidden or closed (ends a ShowModal).
    void hiddenOrClosed();

protected:
    Window();

    // Build hooks, run by Make in this order.
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}
    // Events.
    virtual void Event_Open() {}
    virtual bool Event_CancelClose(bool appQuitting) { return false; }
    virtual void Event_Close() {}
    virtual void Event_EnableMenuItems() {}

private:
    friend class WindowWidget;
    friend class Application;

    void build();
    // Closes unless Event_CancelClose answers True; 'appQuitting' is passed on to it.
    bool tryClose(bool appQuitting);
    void bringToFront();
    void applySizeLimits();
    void applyTabOrder();
    void applyFlags();
    void contentResized();
    int menuBarHeight() const;
    bool pushDefaultButton(bool cancel);
    void focusDefaultButton();

    static Window* implicitInstanceOf(std::type_index type);
    static void setImplicitInstance(std::type_index type, Window* window);

    WindowWidget* m_widget;
    QWidget* m_content;
    std::vector<std::unique_ptr<Control>> m_controls;
    QHash<QString, Control*> m_controlsByName;
    QHash<QString, std::function<bool()>> m_menuHandlers;
    MenuBar* m_menuBar = nullptr;
    QSize m_layoutSize;
    QSize m_minimum{0, 0};
    QSize m_maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QColor m_backColor{Qt::white};
    QString m_title;
    int m_frame = 0;
    int m_placement = 0;
    bool m_closeButton = true;
    bool m_minimizeButton = true;
    bool m_maximizeButton = true;
    bool m_resizeable = true;
    bool m_visible = true;   // the Visible property; applied once the window is built
    bool m_built = false;
    bool m_open = true;
    bool m_closing = false;
    bool m_closeOnEscape = false;
};
