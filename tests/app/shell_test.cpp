// The application as it starts and ends: start-up state, the help window and the about box
// (one of each, sharing one picture), the count of main windows with the File entries it
// disables, quitting through each window's save prompt, and a whole run of the program with a
// document named on the command line.

#include "shell_fixture.h"

#include "app/aboutwindow.h"
#include "app/helpwindow.h"
#include "app/savechanges.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

using shell_test::mainWindows;
using shell_test::processDeferredDeletes;

namespace {

template <class W>
QList<W*> windowsOf()
{
    QList<W*> found;
    for (Window* window : Window::OpenWindows())
        if (auto* typed = dynamic_cast<W*>(window))
            found.append(typed);
    return found;
}

} // namespace

using ShellTest = ShellFixture;

TEST_F(ShellTest, StartsWithOneUntitledMainWindowAndTheOthersHidden)
{
    const QList<Window1*> windows = mainWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->Title(), QStringLiteral("Untitled1"));
    EXPECT_TRUE(windows.first()->Visible());
    EXPECT_FALSE(windows.first()->isChanged);
    EXPECT_EQ(windows.first()->myFile, nullptr);
    EXPECT_EQ(app->myWindowCount, 1);
    EXPECT_EQ(app->buttonPushed, 0);
    ASSERT_EQ(windowsOf<HelpWindow>().size(), 1);
    ASSERT_EQ(windowsOf<AboutWindow>().size(), 1);
    ASSERT_EQ(windowsOf<saveChanges>().size(), 1);
    EXPECT_FALSE(windowsOf<HelpWindow>().first()->Visible());
    EXPECT_FALSE(windowsOf<AboutWindow>().first()->Visible());
    EXPECT_FALSE(windowsOf<saveChanges>().first()->Visible());
    EXPECT_EQ(Window::FrontWindow(), windows.first());
    EXPECT_EQ(TextFileType()->toString(), QStringLiteral("text/plain"));
    EXPECT_TRUE(modals().entries().isEmpty());
}

namespace shell_test {

// The help entry and the about entry: shown twice, the same window; closed and chosen again, a
// new one.
struct ShownTwiceRow {
    const char* name;
    const char* entry;
    const char* title;
    bool (*isKind)(Window*);
};

} // namespace shell_test

using shell_test::ShownTwiceRow;

class ShownTwiceTest : public ShellFixture, public ::testing::WithParamInterface<ShownTwiceRow> {};

TEST_P(ShownTwiceTest, TheSameWindowUntilItIsClosed)
{
    const ShownTwiceRow& row = GetParam();
    const QString entry = QString::fromLatin1(row.entry);
    ASSERT_TRUE(choose(frontMain(), entry));
    QPointer<Window> first = Window::FrontWindow();
    ASSERT_TRUE(first && row.isKind(first));
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->Title(), QString::fromUtf8(row.title));

    ASSERT_TRUE(choose(frontMain(), entry));
    EXPECT_EQ(Window::FrontWindow(), first.data());
    int shown = 0;
    for (Window* window : Window::OpenWindows())
        shown += row.isKind(window) ? 1 : 0;
    EXPECT_EQ(shown, 1);

    ASSERT_TRUE(first->Close());
    processDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(choose(frontMain(), entry));
    Window* again = Window::FrontWindow();
    ASSERT_TRUE(again && row.isKind(again));
    EXPECT_TRUE(again->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShownTwiceTest,
    ::testing::Values(
        ShownTwiceRow{"Help", "HelpNewtonsMethodHelp", "Zerifex Help",
                      [](Window* w) { return dynamic_cast<HelpWindow*>(w) != nullptr; }},
        ShownTwiceRow{"About", "AppleAbout", "About Zerifex",
                      [](Window* w) { return dynamic_cast<AboutWindow*>(w) != nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, HelpAndAboutShowOneAndTheSamePicture)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("HelpNewtonsMethodHelp")));
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("AppleAbout")));
    PicturePtr help = HelpWindowImplicitInstance()->Canvas1()->Backdrop();
    PicturePtr about = AboutWindowImplicitInstance()->Canvas1()->Backdrop();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help.get(), about.get());
    EXPECT_EQ(help.get(), NewtonPicture().get());
    EXPECT_EQ(help->Width(), 128);
    EXPECT_EQ(help->Height(), 128);
    // A drawing, not a blank: the picture holds more than a few colours.
    QSet<QRgb> colours;
    for (int y = 0; y < help->Height(); y += 2)
        for (int x = 0; x < help->Width(); x += 2)
            colours.insert(help->image().pixel(x, y));
    EXPECT_GT(colours.size(), 16);
}

TEST_F(ShellTest, TheAboutBoxKeepsItsSizeAndShowsNameAndVersion)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("AppleAbout")));
    AboutWindow* about = AboutWindowImplicitInstance();
    EXPECT_EQ(about->Width(), 408);
    EXPECT_EQ(about->Height(), 268);
    EXPECT_FALSE(about->Resizeable());
    about->widget()->resize(600, 500);
    EXPECT_EQ(about->Width(), 408);
    EXPECT_EQ(about->Height(), 268);
    Label* name = about->StaticText2();
    EXPECT_EQ(name->Text(), QStringLiteral("Zerifex 1.0"));
    EXPECT_TRUE(name->Bold());
    EXPECT_EQ(name->TextAlign(), 1);
    // The label lies on the rounded frame, 20 in from its left and top.
    RoundRectangle* frame = about->RoundRectangle1();
    EXPECT_EQ(name->Left() - frame->Left(), 20);
    EXPECT_EQ(name->Top() - frame->Top(), 20);
    EXPECT_EQ(name->widget()->parentWidget(), frame->widget());
}

// The help text: its heading, its quoted examples character for character (the scripts are the
// ones the main-window tests run), carriage returns alone between lines, the ellipsis and the
// typographic apostrophe.
TEST_F(ShellTest, TheHelpTextHoldsItsExamplesExactly)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("HelpNewtonsMethodHelp")));
    const QString text = HelpWindowImplicitInstance()->TextAreaHelp()->Text();
    EXPECT_EQ(text, HelpText());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zerifex Help\r")));
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_TRUE(text.contains(QChar(0x2019)));
    EXPECT_GT(text.toUtf8().size(), 3000);
    EXPECT_LT(text.toUtf8().size(), 3800);
    const char* quotes[] = {
        "f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\r",
        "f(1) = x(1)^3 + 4*x(2)^2 -7*x(0) - 23\r",
        "f(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\r",
        "\rGamma(x)\r",
        "\rBesselJ(n, x)\rBesselY(n, x)\rBesselI(n, x)\rBesselK(n, x)\r",
        "\rBeta(a, b)\r",
        "\rIbeta(a, b, x) x<=1\r",
        "\rerf(x)\rerfc(x)\r",
        "\rExpInt(n, x)\r",
        "\rFresnelS(x)\rFresnelC(x)\r",
        "\rKummerM(a, b, x)\r",
        "f(0) = sin(x(0)) - tan(x(1))\rf(1) = cos(x(1)) + tan(x(0))\r",
        "\r-0.6991851645410237765229677073471\r-0.5718588702012102468753374041604\r",
        "Function myFunc(y As BigFloat) As BigFloat\r  Return y^2 + y + 1\rEnd Function\rf(0) = myFunc(x(0))\r",
        "Function myCos(x As BigFloat) As BigFloat\r  Dim sum, term, oldSum As BigFloat\r  Dim i As Integer\r"
        "  sum = 1\r  term = 1\r  i = 1\r  Do\r    oldSum = sum\r    term = -term*x*x/(i*(i+1))\r"
        "    sum = sum + term\r    i = i + 2\r  Loop Until sum = oldSum\r  Return sum\rEnd Function\r"
        "f(0) = myCos(x(0)) - cos(x(0))\r",
    };
    for (const char* quote : quotes)
        EXPECT_TRUE(text.contains(QString::fromUtf8(quote))) << shell_test::shown(QString::fromUtf8(quote));
}

TEST_F(ShellTest, TypingIntoTheHelpTextChangesNothing)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("HelpNewtonsMethodHelp")));
    HelpWindow* help = HelpWindowImplicitInstance();
    TextArea* area = help->TextAreaHelp();
    const QString before = area->Text();
    EXPECT_FALSE(help->TextAreaHelp_KeyDown(area, QStringLiteral("a")));
    area->edit()->setFocus();
    for (const char* key : {"a", "\b", "\r"}) {
        QKeyEvent press(QEvent::KeyPress, key[0] == '\b' ? Qt::Key_Backspace : key[0] == '\r' ? Qt::Key_Return : Qt::Key_A,
                        Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(area->edit(), &press);
    }
    EXPECT_EQ(area->Text(), before);
}

TEST_F(ShellTest, ClosingTheLastMainWindowDisablesTheDocumentEntriesUntilNew)
{
    Window1* window = frontMain();
    ASSERT_TRUE(choose(window, QStringLiteral("FileClose")));
    processDeferredDeletes();
    EXPECT_TRUE(mainWindows().isEmpty());
    EXPECT_EQ(app->myWindowCount, 0);
    MenuBar* bar = MenuBar1Instance();
    for (const char* name : {"FileSave", "FileSaveAs", "FileClose", "FilePrint"})
        EXPECT_FALSE(bar->Lookup(QString::fromLatin1(name))->Enabled()) << name;

    // New, Open, About and Help belong to the application and still work.
    ASSERT_TRUE(app->DoMenu(QStringLiteral("FileNew")));
    ASSERT_EQ(mainWindows().size(), 1);
    EXPECT_EQ(app->myWindowCount, 1);
    EXPECT_EQ(mainWindows().first()->Title(), QStringLiteral("Untitled1"));
    app->UpdateMenuItems();
    for (const char* name : {"FileSave", "FileSaveAs", "FileClose", "FilePrint"})
        EXPECT_TRUE(bar->Lookup(QString::fromLatin1(name))->Enabled()) << name;
}

TEST_F(ShellTest, NewWindowsCountUpAndClosingCountsDown)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    EXPECT_EQ(app->myWindowCount, 3);
    EXPECT_EQ(frontMain()->Title(), QStringLiteral("Untitled3"));
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileClose")));
    EXPECT_EQ(app->myWindowCount, 2);
    // Items stay enabled while counted windows remain.
    EXPECT_TRUE(MenuBar1Instance()->Lookup(QStringLiteral("FileSave"))->Enabled());
}

// Quit closes every window through its own close handling: a changed window asks, and Cancel
// stops the quit with every window still open.
TEST_F(ShellTest, QuitAsksEachChangedWindowAndCancelStopsIt)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    Window1* changed = frontMain();
    changed->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0) - 1"));
    ASSERT_TRUE(changed->isChanged);

    modals().pushButton(QStringLiteral("PushButton2")); // Cancel
    ASSERT_TRUE(choose(changed, QStringLiteral("FileQuit")));
    EXPECT_EQ(modals().count(ModalKind::ShowModal), 1);
    EXPECT_EQ(mainWindows().size(), 2);

    modals().pushButton(QStringLiteral("PushButton1")); // Don't Save
    ASSERT_TRUE(choose(changed, QStringLiteral("FileQuit")));
    processDeferredDeletes();
    EXPECT_EQ(modals().count(ModalKind::ShowModal), 2);
    EXPECT_TRUE(Window::OpenWindows().isEmpty());
}

// The whole program as main runs it: a document named on the command line opens in the default
// main window, the event loop runs until Quit, and shut-down leaves nothing behind.
TEST(ProgramRunTest, OpensACommandLineDocumentRunsAndShutsDown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = dir.filePath(QStringLiteral("cubic.txt"));
    const QByteArray content("f(0) = x(0)^3 - 8\r\n");
    shell_test::writeBytes(document, content);
    ModalRecorder modals;

    QStringList titles;
    QString text;
    int count = -1;
    int hidden = 0;
    QTimer::singleShot(0, [&] {
        for (Window* window : Window::OpenWindows()) {
            if (auto* main = dynamic_cast<Window1*>(window)) {
                titles << main->Title();
                text = main->TextAreaScript()->Text();
            } else if (!window->Visible()) {
                ++hidden;
            }
        }
        count = AppInstance()->myWindowCount;
        AppInstance()->Quit();
    });
    const int status = RunApplication({document});

    EXPECT_EQ(status, 0);
    EXPECT_EQ(titles, QStringList{QStringLiteral("cubic.txt")});
    EXPECT_EQ(text, QString::fromUtf8(content));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(hidden, 3);
    EXPECT_TRUE(modals.entries().isEmpty());
    EXPECT_EQ(Application::Instance(), nullptr);
    processDeferredDeletes();
    EXPECT_TRUE(Window::OpenWindows().isEmpty());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// Quitting the running program asks about the changed window, saves it on "Save" and then ends
// the event loop.
TEST(ProgramRunTest, QuitSavesAChangedWindowThroughItsPrompt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("saved.txt"));
    ModalRecorder modals;
    modals.pushButton(QStringLiteral("PushButton3")); // Save
    modals.chooseFile(ModalKind::SaveFile, target);

    QTimer::singleShot(0, [] {
        if (auto* window = dynamic_cast<Window1*>(Window::FrontWindow()))
            window->TextAreaScript()->SetText(QStringLiteral("f(0) = x(0)^2 - 4\r"));
        AppInstance()->DoMenu(QStringLiteral("FileQuit"));
        if (!mainWindows().isEmpty()) { // the quit was refused: end the run all the same
            for (Window1* left : mainWindows())
                left->isChanged = false;
            AppInstance()->Quit();
        }
    });
    EXPECT_EQ(RunApplication(), 0);

    EXPECT_EQ(modals.count(ModalKind::ShowModal), 1);
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(shell_test::fileBytes(target), QByteArray("f(0) = x(0)^2 - 4\r"));
    processDeferredDeletes();
    EXPECT_TRUE(Window::OpenWindows().isEmpty());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// When the display connection breaks, Qt's platform plugin calls exit() from inside the event
// loop: the static objects then go in reverse order of their making, with the application object
// and its windows still there. That must end the program with the status given, not in a
// use-after-free of the window list (which the sanitizers turn into an abort).
TEST(ProgramRunTest, ExitFromInsideTheEventLoopEndsWithItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] { std::exit(3); });
            RunApplication();
        },
        ::testing::ExitedWithCode(3), "");
}
