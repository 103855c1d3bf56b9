#pragma once
// Fixture for tests of the application shell: the application is started as the program starts
// it (file type, App with the shared menu bar, its menu handlers, its Open event, the default main
// window), every modal request is answered and recorded through the modal seam, and menu entries
// are chosen through the Qt menu bar of a window. At the end every window is closed, the
// application is shut down, and no window or top-level widget may be left.

#include "app/app.h"
#include "app/menubar1.h"
#include "framework/modalrecorder.h"
#include "app/window1.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace shell_test {

// Table rows print as their name in test names and messages.
template <class Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

inline void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QList<Window1*> mainWindows()
{
    QList<Window1*> windows;
    for (Window* window : Window::OpenWindows())
        if (auto* main = dynamic_cast<Window1*>(window))
            windows.append(main);
    return windows;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Texts in failure messages, with line ends made visible.
inline std::string shown(const QString& text)
{
    QString copy = text;
    copy.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return '"' + copy.toStdString() + '"';
}

} // namespace shell_test

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_modals = std::make_unique<ModalRecorder>();
        InitApplication();
        app = AppInstance();
        app->Event_Open();
        OpenDefaultWindow();
        app->UpdateMenuItems();
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        for (Window1* window : shell_test::mainWindows())
            window->isChanged = false; // nothing left to ask about
        for (Window* window : Window::OpenWindows())
            window->Close();
        shell_test::processDeferredDeletes();
        ShutDownApplication();
        shell_test::processDeferredDeletes();
        QStringList left;
        for (Window* window : Window::OpenWindows())
            left.append(window->Title());
        EXPECT_TRUE(left.isEmpty()) << "windows left open: " << left.join(", ").toStdString();
        QStringList widgets;
        for (QWidget* widget : QApplication::topLevelWidgets())
            widgets.append(QString::fromLatin1(widget->metaObject()->className()) + " " + widget->windowTitle());
        EXPECT_TRUE(widgets.isEmpty()) << "top-level widgets left: " << widgets.join(", ").toStdString();
        EXPECT_EQ(modals().pending(), 0) << "an answer prepared for a dialog was never asked for";
        m_modals.reset();
    }

    ModalRecorder& modals() { return *m_modals; }

    // The menu entry 'name' as the Qt action in 'window's menu bar.
    static QAction* menuAction(Window* window, const QString& name)
    {
        QMenuBar* bar = window->widget()->menuBar();
        for (QAction* action : bar->findChildren<QAction*>())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    // Chooses the menu entry 'name' in 'window's menu bar, as the user does; False when the entry
    // is missing or disabled.
    static bool choose(Window* window, const QString& name)
    {
        if (Application* application = Application::Instance())
            application->UpdateMenuItems(window); // the menu is about to be shown
        QAction* action = menuAction(window, name);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    // The front main window (the last one opened or shown).
    static Window1* frontMain()
    {
        const QList<Window1*> windows = shell_test::mainWindows();
        return windows.isEmpty() ? nullptr : windows.first();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    App* app = nullptr;

private:
    std::unique_ptr<ModalRecorder> m_modals;
    QTemporaryDir m_dir;
};
