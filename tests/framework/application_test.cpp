// The application object: one at a time, and Run's order of start-up events.
#include "windowfixture.h"

#include "framework/application.h"

#include <QTimer>

namespace {

// Appends each start-up event to a list that the test owns; steps must be set before Run.
class RecordingApp : public Application {
public:
    QStringList* steps = nullptr;

protected:
    void Event_Open() override { *steps << "Open"; }
    void Event_OpenDocument(FolderItemPtr item) override { *steps << "OpenDocument:" + item->Name(); }
};

TEST_F(WindowFixture, RunRaisesOpenThenOpensTheDefaultWindowThenTheDocuments)
{
    QStringList steps;
    RecordingApp app;
    app.steps = &steps;
    // A zero-delay timer fires only once Run's event loop is running, so "loop" marks that every
    // earlier step happened during start-up. Quit then ends the loop.
    QTimer::singleShot(0, [&] {
        steps << "loop";
        app.Quit();
    });
    // Run takes the callback that opens the default window and the document paths. The expected
    // order is Open, then the default window, then the documents in the given order, then the
    // loop.
    const int code = app.Run(
        [&] {
            steps << "default window";
            Window::ImplicitInstance<ScriptedWindow>();
        },
        {"/tmp/cubic.txt", "/tmp/12 equations.txt"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(steps, (QStringList{"Open", "default window", "OpenDocument:cubic.txt",
                                  "OpenDocument:12 equations.txt", "loop"}));
    EXPECT_EQ(Window::WindowCount(), 0); // Quit closed the default window
}

// Closing the front window, when only a hidden window remains, must end Run by itself. The
// 20-second timer quits the loop otherwise and sets rescued.
TEST_F(WindowFixture, ClosingTheLastVisibleWindowEndsTheRun)
{
    QStringList steps;
    RecordingApp app;
    app.steps = &steps;
    bool rescued = false;
    QTimer rescue; // only ends a run that failed to end by itself
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] { rescued = true; QCoreApplication::quit(); });
    rescue.start(20000);
    ScriptedWindow* hidden = nullptr;
    QTimer::singleShot(0, [&] { Window::FrontWindow()->Close(); });
    app.Run([&] {
        hidden = Window::Make<ScriptedWindow>();
        hidden->Hide();
        Window::ImplicitInstance<ScriptedWindow>();
    });
    EXPECT_FALSE(rescued);
    EXPECT_EQ(Window::WindowCount(), 0); // the hidden window was closed by the quit as well
}

// A second Application throws and leaves Instance pointing at the first. Destroying the first
// clears Instance.
TEST(ApplicationTest, OnlyOneApplicationObjectAtATime)
{
    EXPECT_EQ(Application::Instance(), nullptr);
    {
        Application app;
        EXPECT_EQ(Application::Instance(), &app);
        EXPECT_THROW(Application second, RuntimeException);
        EXPECT_EQ(Application::Instance(), &app);
    }
    EXPECT_EQ(Application::Instance(), nullptr);
}

} // namespace
