/*
 * Implements a top-level window over a QMainWindow subclass that passes close requests, Return and
 * Escape, activation and content resizes back to its Window. A process-wide list keeps the open
 * windows front first. Construction prepends to it, activation and Show move a window to the
 * front, and closing or destruction removes it. Properties set before build are only stored and
 * are applied once build has run the hooks. Closing asks Event_CancelClose, then hides the window,
 * emits hiddenOrClosed, runs Event_Close and schedules deletion. Default instances per type are
 * held by QPointer, so a deleted window reads as absent.
 */
#include "window.h"

#include "application.h"
#include "menu.h"
#include "modal.h"
#include "pushbutton.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include <map>

namespace {

// Both registries are never destroyed: an exit() from inside the event loop (Qt's platform plugin
// takes it when the display connection breaks) runs the static destructors while the application
// object still owns windows, and its own destructor reads them here.
QList<Window*>& openWindows()
{
    static auto* windows = new QList<Window*>; // front first
    return *windows;
}

std::map<std::type_index, QPointer<Window>>& implicitInstances()
{
    // A QPointer turns null once its window is deleted, so a window that deleteLater has removed
    // never leaves a dangling entry.
    static auto* instances = new std::map<std::type_index, QPointer<Window>>;
    return *instances;
}

} // namespace

// The Qt window: passes close requests, default-button keys and activation to its Window.
class WindowWidget : public QMainWindow {
public:
    explicit WindowWidget(Window* owner) : m_owner(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A window already closed through tryClose is not asked again; otherwise ignoring the
        // event keeps the Qt window up when Event_CancelClose declines.
        if (!m_owner->m_open || m_owner->tryClose(false))
            event->accept();
        else
            event->ignore();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // The keypad flag is masked so that the keypad's Enter key counts as a plain Enter.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier)
            m_owner->pushDefaultButton(false);
        else if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            // Escape first tries a cancel button; the window closes on m_closeOnEscape only when
            // no usable cancel button was pushed.
            if (!m_owner->pushDefaultButton(true) && m_owner->m_closeOnEscape)
                m_owner->Close();
        } else
            QMainWindow::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        // Only gaining activation reorders the list and retargets the menus; losing it changes
        // nothing.
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            m_owner->bringToFront();
            if (Application* app = Application::Instance())
                app->UpdateMenuItems(m_owner); // the menus now act on this window
        }
        QMainWindow::changeEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The constructor installs this filter on the content widget; the base result is returned
        // so the resize still reaches that widget.
        if (watched == m_owner->m_content && event->type() == QEvent::Resize)
            m_owner->contentResized();
        return QMainWindow::eventFilter(watched, event);
    }

private:
    Window* m_owner;
};

Window::Window()
    : m_widget(new WindowWidget(this))
    , m_content(new QWidget)
{
    m_content->setProperty("zerifexContent", true);
    m_widget->setCentralWidget(m_content);
    m_content->installEventFilter(m_widget);
    // The size the controls are laid out for; contentResized measures every later resize against
    // it.
    m_layoutSize = m_content->size();
    openWindows().prepend(this);
    applyFlags();
}

Window::~Window()
{
    openWindows().removeAll(this);
    while (!m_controls.empty()) // later controls may sit on earlier ones: remove them first
        m_controls.pop_back();
    // The controls are gone before the QMainWindow is deleted, and deleting it also deletes its
    // central content widget.
    delete m_widget;
}

void Window::build()
{
    // If a hook throws, the half-built window deletes itself and leaves the open list, and the
    // exception reaches Make's caller, which never receives a pointer.
    try {
        Layout();
        CreateControls();
        AddMenuHandlers();
    } catch (...) {
        delete this;
        throw;
    }
    // m_built is set only after the hooks, so a Show, resize or contentResized called inside them
    // just records state or does nothing.
    m_built = true;
    applyTabOrder();
    contentResized();
    for (const auto& control : m_controls)
        if (auto* visual = dynamic_cast<RectControl*>(control.get()))
            visual->Open(visual);
    Event_Open();
    // A window set invisible before build stays hidden, and one closed from Event_Open never
    // shows.
    if (m_visible && m_open)
        Show();
}

void Window::applyTabOrder()
{
    std::vector<RectControl*> ordered;
    for (const auto& control : m_controls) {
        auto* visual = dynamic_cast<RectControl*>(control.get());
        // Controls with a negative TabIndex or that take no focus are left out of the chain.
        if (visual && visual->TabIndex() >= 0 && visual->widget()->focusPolicy() != Qt::NoFocus)
            ordered.push_back(visual);
    }
    // stable_sort keeps the registration order among equal indexes: A, B, C with TabIndex 2, 1, 1
    // chain as B, C, A.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](RectControl* a, RectControl* b) { return a->TabIndex() < b->TabIndex(); });
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1]->widget(), ordered[i]->widget());
}

// ---- the list of windows and default instances

int Window::WindowCount() { return static_cast<int>(openWindows().size()); }

Window* Window::WindowAt(int index)
{
    const QList<Window*>& windows = openWindows();
    // An index outside the list gives null instead of throwing.
    return index >= 0 && index < windows.size() ? windows.at(index) : nullptr;
}

QList<Window*> Window::OpenWindows() { return openWindows(); }

Window* Window::FrontWindow()
{
    // Hidden windows stay in the list, so the front entry may be skipped for a later visible one.
    for (Window* window : openWindows())
        if (window->m_built && window->m_widget->isVisible())
            return window;
    return nullptr;
}

Window* Window::implicitInstanceOf(std::type_index type)
{
    auto found = implicitInstances().find(type);
    // A type whose window was deleted, or closed but not yet deleted, counts as having none, so
    // ImplicitInstance makes a new one.
    if (found == implicitInstances().end() || !found->second || !found->second->m_open)
        return nullptr;
    return found->second.data();
}

void Window::setImplicitInstance(std::type_index type, Window* window)
{
    implicitInstances()[type] = window;
}

void Window::bringToFront()
{
    // A closed window stays out of the list even if an activation arrives after it closed.
    if (!m_open)
        return;
    openWindows().removeAll(this);
    openWindows().prepend(this);
}

// ---- properties

QString Window::Title() const { return m_title; }

// Qt shows "[*]" as the modified mark; a "[*]" of the title itself is written twice to stay text.
void Window::SetTitle(const QString& title)
{
    m_title = title;
    QString shown = title;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    // The trailing placeholder is where Qt draws the modified mark: "Draft" shows as "Draft", or
    // as "Draft*" once modified.
    m_widget->setWindowTitle(shown + QLatin1String("[*]"));
}

bool Window::Modified() const { return m_widget->isWindowModified(); }
void Window::SetModified(bool modified) { m_widget->setWindowModified(modified); }

int Window::menuBarHeight() const
{
    // A menu widget that is not a QMenuBar counts as no bar, height 0.
    QMenuBar* bar = m_widget->menuWidget() ? qobject_cast<QMenuBar*>(m_widget->menuWidget()) : nullptr;
    if (!bar)
        return 0;
    // heightForWidth covers a bar that wraps onto several rows in a narrow window.
    return bar->hasHeightForWidth() ? bar->heightForWidth(m_widget->width()) : bar->sizeHint().height();
}

int Window::Left() const { return m_widget->geometry().x(); }
// Top and Height describe the content below the menu bar: a widget at y 100, 420 high, with a
// 20-pixel bar gives Top 120 and Height 400.
int Window::Top() const { return m_widget->geometry().y() + menuBarHeight(); }
int Window::Width() const { return m_widget->width(); }
int Window::Height() const { return m_widget->height() - menuBarHeight(); }

void Window::SetLeft(int left)
{
    QRect place = m_widget->geometry();
    place.moveLeft(left);
    m_widget->setGeometry(place);
}

void Window::SetTop(int top)
{
    QRect place = m_widget->geometry();
    // The inverse of Top: SetTop(120) with a 20-pixel bar moves the widget to y 100.
    place.moveTop(top - menuBarHeight());
    m_widget->setGeometry(place);
}

void Window::SetWidth(int width)
{
    // Before build the layout size follows too, so the controls later see no resize delta from
    // this change.
    if (!m_built)
        m_layoutSize.setWidth(width);
    m_widget->resize(width, m_widget->height());
    applySizeLimits();
}

void Window::SetHeight(int height)
{
    if (!m_built)
        m_layoutSize.setHeight(height);
    m_widget->resize(m_widget->width(), height + menuBarHeight());
    applySizeLimits();
}

void Window::SetMinWidth(int width) { m_minimum.setWidth(width); applySizeLimits(); }
void Window::SetMinHeight(int height) { m_minimum.setHeight(height); applySizeLimits(); }
void Window::SetMaxWidth(int width) { m_maximum.setWidth(width); applySizeLimits(); }
void Window::SetMaxHeight(int height) { m_maximum.setHeight(height); applySizeLimits(); }

void Window::applySizeLimits()
{
    const int bar = menuBarHeight();
    if (!m_resizeable) {
        // A window that is not resizeable is frozen at its current outer size; the stored limits
        // wait until it is resizeable again.
        m_widget->setFixedSize(m_widget->size());
        return;
    }
    // Heights gain the bar and are clamped, so the default maximum plus a bar never exceeds
    // QWIDGETSIZE_MAX.
    auto outer = [bar](QSize content) {
        return QSize(std::min(content.width(), QWIDGETSIZE_MAX),
                     std::min(content.height() + bar, QWIDGETSIZE_MAX));
    };
    m_widget->setMinimumSize(outer(m_minimum));
    m_widget->setMaximumSize(outer(m_maximum));
}

void Window::SetResizeable(bool resizeable)
{
    m_resizeable = resizeable;
    applySizeLimits();
    applyFlags();
}

void Window::SetFrame(int frame) { m_frame = frame; applyFlags(); }
void Window::SetCloseButton(bool shown) { m_closeButton = shown; applyFlags(); }
void Window::SetMinimizeButton(bool shown) { m_minimizeButton = shown; applyFlags(); }
void Window::SetMaximizeButton(bool shown) { m_maximizeButton = shown; applyFlags(); }

void Window::applyFlags()
{
    // Frames 1 to 3 become Qt dialogs; any other value becomes a normal window.
    const bool dialog = m_frame == 1 || m_frame == 2 || m_frame == 3;
    Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
    // With CustomizeWindowHint, only the buttons flagged below appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (m_closeButton)
        flags |= Qt::WindowCloseButtonHint;
    if (m_minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeButton && m_resizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    // setWindowFlags hides a visible widget, so a window that was shown is shown again.
    const bool shown = m_widget->isVisible();
    m_widget->setWindowFlags(flags);
    if (shown)
        m_widget->show();
}

void Window::SetHasBackColor(bool has)
{
    m_content->setAutoFillBackground(has);
}

void Window::SetBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, color);
    m_content->setPalette(palette);
}

void Window::contentResized()
{
    if (!m_built)
        return;
    // For example, a layout size of 400x300 and a content size of 500x300 give a delta of (100,
    // 0).
    const QSize delta = m_content->size() - m_layoutSize;
    for (const auto& control : m_controls) {
        auto* visual = dynamic_cast<RectControl*>(control.get());
        // Controls whose widget sits on another parent are skipped here.
        if (visual && visual->widget() && visual->widget()->parentWidget() == m_content)
            visual->followResize(delta);
    }
}

// ---- showing and closing

bool Window::Visible() const { return m_built ? m_widget->isVisible() : m_visible; }

void Window::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void Window::Show()
{
    m_visible = true;
    // Before build or after closing, Show only records the Visible property.
    if (!m_built || !m_open)
        return;
    // Centring happens only while the window is hidden, so a visible window is never moved by a
    // repeated Show.
    if (m_placement != 0 && !m_widget->isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect place = m_widget->frameGeometry();
            place.moveCenter(screen->availableGeometry().center());
            m_widget->move(place.topLeft());
        }
    }
    if (!m_widget->isVisible()) // Return answers the default button until the user moves the focus
        focusDefaultButton();
    m_widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) // it cannot raise windows
        m_widget->raise();
    m_widget->activateWindow();
    bringToFront();
    if (Application* app = Application::Instance())
        app->UpdateMenuItems();
}

void Window::Hide()
{
    m_visible = false;
    if (!m_built)
        return;
    // The signal fires only on a real change, so hiding an already hidden window does not end a
    // ShowModal.
    const bool wasShown = m_widget->isVisible();
    m_widget->hide();
    if (wasShown)
        emit hiddenOrClosed();
}

bool Window::Close()
{
    return tryClose(false);
}

bool Window::tryClose(bool appQuitting)
{
    if (!m_open)
        return true;
    if (m_closing)
        return false; // a close request from inside the close handling itself
    m_closing = true;
    bool keepOpen = false;
    // m_closing is reset if the handler throws, so a later close request is not refused.
    try {
        keepOpen = Event_CancelClose(appQuitting);
    } catch (...) {
        m_closing = false;
        throw;
    }
    m_closing = false;
    if (keepOpen)
        return false;
    // m_open is cleared before Event_Close, so a Close called from inside it returns true at once.
    m_open = false;
    openWindows().removeAll(this);
    m_widget->hide();
    emit hiddenOrClosed();
    Event_Close();
    // Deletion waits for the event loop, so the caller, often a handler of this window, may still
    // touch the object.
    deleteLater();
    if (Application* app = Application::Instance())
        app->windowClosed();
    return true;
}

void Window::ShowModal()
{
    ModalRequest request;
    request.kind = ModalKind::ShowModal;
    request.text = Title();
    request.window = this;
    RunModal(request);
}

void Window::focusDefaultButton()
{
    for (const auto& control : m_controls) {
        auto* button = dynamic_cast<PushButton*>(control.get());
        // The first registered default button that is enabled takes the focus.
        if (button && button->Default() && button->Enabled()) {
            button->widget()->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

// Return pushes the button that has the keyboard focus, else the default button; Escape pushes
// the cancel button. True when a button was pushed.
bool Window::pushDefaultButton(bool cancel)
{
    // Hidden or disabled buttons are never pushed, whichever key was pressed.
    std::vector<PushButton*> usable;
    for (const auto& control : m_controls) {
        auto* button = dynamic_cast<PushButton*>(control.get());
        if (button && button->widget()->isVisible() && button->Enabled())
            usable.push_back(button);
    }
    // Only Return prefers the focused button; Escape looks at cancel buttons alone.
    if (!cancel) {
        for (PushButton* button : usable) {
            if (button->widget()->hasFocus()) {
                button->Push();
                return true;
            }
        }
    }
    for (PushButton* button : usable) {
        if (cancel ? button->Cancel() : button->Default()) {
            button->Push();
            return true;
        }
    }
    return false;
}

QMainWindow* Window::widget() const { return m_widget; }

// ---- controls

void Window::AddControl(const QString& name, std::unique_ptr<Control> control)
{
    // A rejected control is destroyed with its unique_ptr when the exception leaves this call.
    if (!control)
        throw NilObjectException("no control given for " + name.toStdString());
    if (m_controlsByName.contains(name))
        throw RuntimeException("a control named " + name.toStdString() + " exists already");
    control->m_name = name;
    control->m_window = this;
    if (auto* visual = dynamic_cast<RectControl*>(control.get()))
        visual->widget()->setObjectName(name);
    // The name table holds plain pointers; m_controls owns the objects.
    m_controlsByName.insert(name, control.get());
    m_controls.push_back(std::move(control));
}

Control* Window::ControlByName(const QString& name) const
{
    return m_controlsByName.value(name, nullptr);
}

// ---- menus

void Window::SetMenuBar(MenuBar* bar)
{
    // The content height is read before the old bar goes, so it is kept: 400 content with a new
    // 24-pixel bar resizes the widget to 424.
    const int contentHeight = Height();
    m_menuBar = bar;
    if (QWidget* old = m_widget->menuWidget()) {
        m_widget->setMenuWidget(nullptr);
        delete old;
    }
    if (bar)
        m_widget->setMenuBar(bar->makeQtMenuBar(this));
    m_widget->resize(m_widget->width(), contentHeight + menuBarHeight());
    applySizeLimits();
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    // A second handler under the same name replaces the first.
    m_menuHandlers.insert(itemName, std::move(handler));
}

bool Window::HasMenuHandler(const QString& itemName) const
{
    return m_menuHandlers.contains(itemName);
}

bool Window::HandleMenu(const QString& itemName)
{
    auto found = m_menuHandlers.find(itemName);
    if (found == m_menuHandlers.end())
        return false;
    const std::function<bool()> handler = found.value(); // the handler may close this window
    return handler();
}
