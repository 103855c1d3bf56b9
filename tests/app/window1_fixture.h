#pragma once
// Fixture for tests that open main windows: message boxes are answered and recorded through the
// modal seam, buttons are pressed with the mouse, and at the end every window the test made is
// closed and no window or top-level widget outlives the test.

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/modalrecorder.h"
#include "framework/runtime.h"
#include "app/window1.h"

namespace window1_test {

// Table rows print as their name in test names and messages.
template <class Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// Texts compared as std::string, which failure messages print readably (line ends escaped),
// whatever printer for QString another test file of the program brings along.
inline std::string shown(const QString& text) { return text.toStdString(); }
inline std::vector<std::string> shown(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

// Lines joined with the platform's line end, each line ended by one.
inline QString column(std::initializer_list<const char*> lines)
{
    QString out;
    for (const char* line : lines)
        out += QString::fromUtf8(line) + EndOfLine();
    return out;
}

}  // namespace window1_test

class Window1Fixture : public ::testing::Test {
protected:
    // A new main window, built and shown.
    Window1* openWindow() { return track(Window::Make<Window1>()); }

    // Makes the test responsible for closing 'window'.
    Window1* track(Window1* window)
    {
        m_made.emplace_back(window);
        return window;
    }

    // A mouse click on the button, as the user gives it.
    static void press(PushButton* button) { QTest::mouseClick(button->button(), Qt::LeftButton); }

    static void calculate(Window1* w) { press(w->PushButton1()); }
    static void compile(Window1* w) { press(w->PushButton2()); }
    static void iterate(Window1* w) { press(w->PushButton3()); }

    QStringList messages() const { return m_modals.messages(); }

    void TearDown() override
    {
        for (const QPointer<Window1>& window : m_made) {
            if (!window || !window->IsOpen())
                continue;
            window->isChanged = false;  // nothing to save: closing must not prompt
            window->Close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<Window1>& window : m_made)
            EXPECT_TRUE(window.isNull()) << "a main window outlived its test";
        QStringList left;
        for (Window* window : Window::OpenWindows())
            left.append(window->Title());
        EXPECT_TRUE(left.isEmpty()) << "windows left open: " << left.join(", ").toStdString();
        QStringList widgets;
        for (QWidget* widget : QApplication::topLevelWidgets())
            widgets.append(QString::fromLatin1(widget->metaObject()->className()));
        EXPECT_TRUE(widgets.isEmpty()) << "top-level widgets left: " << widgets.join(", ").toStdString();
    }

    ModalRecorder m_modals;

private:
    std::vector<QPointer<Window1>> m_made;
};
