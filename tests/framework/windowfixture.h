#pragma once
// Test fixture for everything that opens windows: after each test no framework window may be
// open and no top-level Qt widget may remain once deferred deletions have run.

#include "framework/window.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Texts in failure messages, with line ends made visible.
inline void PrintTo(const QString& text, std::ostream* os)
{
    QString shown = text;
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    *os << '"' << shown.toStdString() << '"';
}

namespace {
// Table rows print as their name in test names and messages.
template <class Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}
} // namespace

inline void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        QStringList left;
        for (Window* window : Window::OpenWindows())
            left.append(window->Title());
        EXPECT_TRUE(left.isEmpty()) << "windows left open: " << left.join(", ").toStdString();
        for (Window* window : Window::OpenWindows())
            delete window;
        processDeferredDeletes();
        QStringList widgets;
        for (QWidget* widget : QApplication::topLevelWidgets())
            widgets.append(QString::fromLatin1(widget->metaObject()->className()) + " " + widget->windowTitle());
        EXPECT_TRUE(widgets.isEmpty()) << "top-level widgets left: " << widgets.join(", ").toStdString();
        for (QWidget* widget : QApplication::topLevelWidgets())
            delete widget;
    }
};

// A window whose build hooks and events are given by the test.
struct WindowHooks {
    std::function<void(Window*)> layout;
    std::function<void(Window*)> createControls;
    std::function<void(Window*)> addMenuHandlers;
    std::function<void(Window*)> open;
    std::function<bool(bool)> cancelClose;
    std::function<void()> closed;
    std::function<void()> enableMenuItems;
};

class ScriptedWindow : public Window {
public:
    explicit ScriptedWindow(WindowHooks hooks = {}) : m_hooks(std::move(hooks)) {}

protected:
    void Layout() override { if (m_hooks.layout) m_hooks.layout(this); }
    void CreateControls() override { if (m_hooks.createControls) m_hooks.createControls(this); }
    void AddMenuHandlers() override { if (m_hooks.addMenuHandlers) m_hooks.addMenuHandlers(this); }
    void Event_Open() override { if (m_hooks.open) m_hooks.open(this); }
    bool Event_CancelClose(bool appQuitting) override
    {
        return m_hooks.cancelClose ? m_hooks.cancelClose(appQuitting) : false;
    }
    void Event_Close() override { if (m_hooks.closed) m_hooks.closed(); }
    void Event_EnableMenuItems() override { if (m_hooks.enableMenuItems) m_hooks.enableMenuItems(); }

private:
    WindowHooks m_hooks;
};

// A second window class, for default instances per class.
class OtherWindow : public ScriptedWindow {
public:
    using ScriptedWindow::ScriptedWindow;
};
