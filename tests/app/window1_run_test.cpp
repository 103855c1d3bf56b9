// Long and runaway calculations through the real window: Stop and Escape during Calculate f() and
// Iterate, Iterate's progress, the memory budget, the Jacobian and source size checks, closing
// the window and quitting while a calculation runs. The user's moves during a press are made
// from a timer, which fires whenever the calculation lets the event loop breathe.

#include <QLabel>
#include <QPushButton>
#include <QDialog>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/calculation_run.h"
#include "shell_fixture.h"
#include "window1_fixture.h"

using window1_test::column;
using window1_test::PrintTo;
using window1_test::shown;

namespace {

// Calls `move` with the calculation under way each time the event loop breathes during a press,
// until it answers true.
class DuringRun {
public:
    explicit DuringRun(std::function<bool(CalculationRun&)> move) : m_move(std::move(move))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            CalculationRun* run = CalculationRun::current();
            if (run && !m_done)
                m_done = m_move(*run);
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<bool(CalculationRun&)> m_move;
    QTimer m_timer;
    bool m_done = false;
};

// Presses Stop once the progress shows, as the user sees it.
bool clickStop(CalculationRun& run)
{
    if (!run.dialog() || !run.dialog()->isVisible())
        return false;
    QTest::mouseClick(run.stopButton(), Qt::LeftButton);
    return true;
}

// Escape in the computing window once the progress shows.
bool pressEscape(CalculationRun& run)
{
    if (!run.dialog() || !run.dialog()->isVisible())
        return false;
    QTest::keyClick(run.window()->widget(), Qt::Key_Escape);
    return true;
}

// A small memory budget for one test, the default again afterwards.
struct Budget {
    explicit Budget(int64_t bytes) { CalculationRun::setBudget(bytes); }
    ~Budget() { CalculationRun::setBudget(0); }
};

// The window's fields as the user sees them.
struct Shown {
    QString x, f, time;
    static Shown of(Window1* w) { return {w->TextAreax()->Text(), w->TextAreaf()->Text(), w->TextFieldTime()->Text()}; }
    bool operator==(const Shown&) const = default;
};

constexpr const char* kSample = "f(0) = x(0)^2 - 4\r";

}  // namespace

// A script that never ends, however it spends its time, is stopped by Stop or Escape: the window
// shows what it showed before the press and the message, and the next press works as ever.
struct Runaway {
    const char* name;
    const char* equations;
    bool iterate;
    bool (*move)(CalculationRun&);
};

class Window1Runaway : public Window1Fixture, public ::testing::WithParamInterface<Runaway> {};

TEST_P(Window1Runaway, StopsAndLeavesTheWindowAsItWas)
{
    const Runaway& row = GetParam();
    Window1* w = openWindow();
    w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    w->TextAreax()->SetText(QStringLiteral("3\r"));
    w->TextAreaScript()->SetText(QString::fromUtf8(kSample));
    calculate(w);
    const Shown before = Shown::of(w);

    w->TextAreaScript()->SetText(QString::fromUtf8(row.equations));
    {
        DuringRun stop(row.move);
        press(row.iterate ? w->PushButton3() : w->PushButton1());
        EXPECT_TRUE(stop.done());
    }
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Calculation stopped.")}));
    EXPECT_TRUE(Shown::of(w) == before);
    EXPECT_EQ(CalculationRun::current(), nullptr);
    EXPECT_EQ(w->RbScriptBF()->liveObjects(), 0u);
    EXPECT_TRUE(w->contentWidget()->isEnabled());

    w->TextAreaScript()->SetText(QString::fromUtf8(kSample));
    iterate(w);
    EXPECT_EQ(messages().size(), 1) << "the next press shows no message";
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"2"})));
}

INSTANTIATE_TEST_SUITE_P(
    Runaways, Window1Runaway,
    ::testing::Values(
        Runaway{"EmptyWhileCalculate", "Dim t As Integer\rWhile t < 100\rWend\rf(0) = x(0)\r", false, clickStop},
        Runaway{"EmptyWhileIterate", "Dim t As Integer\rWhile t < 100\rWend\rf(0) = x(0)\r", true, pressEscape},
        Runaway{"NumbersWhileCalculate",
                "Dim y As BigFloat\ry = x(0)\rWhile True\r  y = y * x(0) + 1\r  y = y / x(0)\rWend\rf(0) = y\r",
                false, pressEscape},
        Runaway{"NumbersWhileIterate",
                "Dim y As BigFloat\ry = x(0)\rWhile True\r  y = y * x(0) + 1\r  y = y / x(0)\rWend\rf(0) = y\r",
                true, clickStop},
        Runaway{"DeepRecursion",
                "Function fib(k As Integer) As Integer\r  If k < 2 Then Return k\r"
                "  Return fib(k - 1) + fib(k - 2)\rEnd Function\r"
                "Function deep(k As Integer) As Integer\r  If k < 1000 Then Return deep(k + 1)\r"
                "  Return fib(60)\rEnd Function\rf(0) = x(0) + deep(0)\r",
                false, clickStop}),
    [](const ::testing::TestParamInfo<Runaway>& info) { return std::string(info.param.name); });

using Window1Run = Window1Fixture;

// Newton's method on x^2 = 0 halves x at each step and never settles before the iteration limit;
// with a slow script the progress, once shown, follows the steps, and Stop ends it.
TEST_F(Window1Run, IterateShowsItsStepsAndHowFarEachMovedX)
{
    Window1* w = openWindow();
    w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    w->TextAreax()->SetText(QStringLiteral("1\r"));
    w->TextAreaScript()->SetText(QStringLiteral(
        "Dim i As Integer\rFor i = 1 To 1000000\rNext\rf(0) = x(0) * x(0)\r"));
    QSet<QString> seen;
    DuringRun watch([&](CalculationRun& run) {
        if (!run.progressLabel())
            return false;
        const QString text = run.progressLabel()->text();
        if (text.startsWith(QLatin1String("Step ")))
            seen.insert(text);
        return seen.size() >= 2 && clickStop(run);
    });
    iterate(w);
    ASSERT_TRUE(watch.done());
    const QStringList texts = seen.values();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.contains(QLatin1String(" of 114\nThe last step moved x() by "));
    })) << shown(texts.join(QStringLiteral(" | ")));
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Calculation stopped.")}));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(QStringLiteral("1\r")));
}

// A calculation left alone gives exactly what it gives without any poll or breath: the default
// equations behind a slow loop, Iterate then Calculate f(), against the same equations alone.
TEST_F(Window1Run, ARunLeftAloneGivesTheSameResults)
{
    Window1* quick = openWindow();
    Window1* slow = openWindow();
    const QString equations = quick->TextAreaScript()->Text();
    slow->TextAreaScript()->SetText(QStringLiteral("Dim i As Integer\rFor i = 1 To 300000\rNext\r") + equations);
    int breaths = 0;
    DuringRun count([&](CalculationRun&) {
        ++breaths;
        return false;
    });
    for (Window1* w : {quick, slow}) {
        iterate(w);
        const QString x = w->TextAreax()->Text();
        calculate(w);
        w->TextAreax()->SetText(x + w->TextAreaf()->Text());  // both columns, compared below
    }
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(shown(slow->TextAreax()->Text()), shown(quick->TextAreax()->Text()));
    EXPECT_GT(breaths, 0) << "the slow run let the event loop breathe";
}

// Runaway memory ends the press with its message, and the next press works.
struct Hog {
    const char* name;
    const char* equations;
};

class Window1MemoryBudget : public Window1Fixture, public ::testing::WithParamInterface<Hog> {};

TEST_P(Window1MemoryBudget, EndsTheRunWithItsMessage)
{
    Budget budget(64 << 20);
    Window1* w = openWindow();
    w->TextFieldNumEqs()->SetText(QStringLiteral("1"));
    w->TextAreax()->SetText(QStringLiteral("3\r"));
    w->TextAreaScript()->SetText(QString::fromUtf8(GetParam().equations));
    iterate(w);
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Out of memory for this calculation.")}));
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(QStringLiteral("3\r")));
    EXPECT_EQ(w->RbScriptBF()->liveObjects(), 0u);

    w->TextAreaScript()->SetText(QString::fromUtf8(kSample));
    iterate(w);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(shown(w->TextAreax()->Text()), shown(column({"2"})));
}

INSTANTIATE_TEST_SUITE_P(
    Hogs, Window1MemoryBudget,
    ::testing::Values(
        Hog{"AppendNumbers", "Dim a(-1) As BigFloat\rWhile True\r  a.Append(x(0) + a.Ubound)\rWend\rf(0) = x(0)\r"},
        Hog{"ObjectsHoldingArrays",
            "Class Box\r  Dim items(100) As Integer\rEnd Class\rDim a(-1) As Box\r"
            "While True\r  a.Append(New Box)\rWend\rf(0) = x(0)\r"},
        Hog{"LongStrings",
            "Dim s As String = \"0123456789abcdef\"\rDim i As Integer\rFor i = 1 To 20\r  s = s + s\rNext\r"
            "Dim a(-1) As String\rWhile True\r  a.Append(s + str(a.Ubound))\rWend\rf(0) = x(0)\r"}),
    [](const ::testing::TestParamInfo<Hog>& info) { return std::string(info.param.name); });

// A system whose Jacobian cannot fit is refused before anything runs, and so is a source too
// long to compile within the budget; neither leaves anything changed.
TEST_F(Window1Run, RefusesWhatCannotFitBeforeItStarts)
{
    Window1* w = openWindow();
    const Shown before = Shown::of(w);
    for (const char* n : {"20000", "1000000"}) {
        w->TextFieldNumEqs()->SetText(QString::fromLatin1(n));
        iterate(w);
    }
    const QString jacobian =
        QStringLiteral("Too many equations: their Jacobian does not fit in the memory for this calculation.");
    EXPECT_EQ(shown(messages()), shown(QStringList{jacobian, jacobian}));
    EXPECT_TRUE(Shown::of(w) == before);

    Budget budget(1 << 20);
    w->TextFieldNumEqs()->SetText(QStringLiteral("3"));
    w->TextAreaScript()->SetText(w->TextAreaScript()->Text() + QString(8192, u' ') + QStringLiteral("\r"));
    compile(w);
    calculate(w);
    EXPECT_EQ(shown(messages().mid(2)), shown(QStringList{QStringLiteral("Out of memory for this calculation."),
                                                          QStringLiteral("Out of memory for this calculation.")}));
    EXPECT_TRUE(Shown::of(w) == before);
}

// While one calculation runs, no other starts: the buttons of its own and of other windows do
// nothing (its own are disabled once the progress shows).
TEST_F(Window1Run, OnePressAtATime)
{
    Window1* w = openWindow();
    Window1* other = openWindow();
    w->TextAreaScript()->SetText(QStringLiteral("While True\rWend\r"));
    const Shown otherBefore = Shown::of(other);
    DuringRun moves([&](CalculationRun& run) {
        if (!run.dialog() || !run.dialog()->isVisible())
            return false;
        EXPECT_FALSE(w->PushButton3()->button()->isEnabled());
        calculate(other);
        iterate(other);
        w->PushButton1()->Push();
        EXPECT_EQ(CalculationRun::current(), &run);
        return clickStop(run);
    });
    iterate(w);
    EXPECT_TRUE(moves.done());
    EXPECT_EQ(shown(messages()), shown(QStringList{QStringLiteral("Calculation stopped.")}));
    EXPECT_TRUE(Shown::of(other) == otherBefore);
    iterate(other);
    EXPECT_EQ(shown(other->TextAreax()->Text()), shown(column({"2", "-3", "4"})));
}

using Window1RunShell = ShellFixture;

// Closing the computing window stops the calculation first, then closes it as ever: a changed
// document is asked about through the save prompt, and nothing else is shown.
TEST_F(Window1RunShell, ClosingTheWindowStopsTheRunThenCloses)
{
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
        QPointer<Window1> w = frontMain();
        w->TextAreaScript()->SetText(QStringLiteral("While True\rWend\r"));
        w->isChanged = changed;
        if (changed)
            modals().pushButton(QStringLiteral("PushButton1"));  // Don't Save
        DuringRun closer([&](CalculationRun& run) {
            if (!run.dialog() || !run.dialog()->isVisible())
                return false;
            run.window()->widget()->close();  // the window's close box
            return true;
        });
        QTest::mouseClick(w->PushButton3()->button(), Qt::LeftButton);
        ASSERT_TRUE(closer.done());
        shell_test::processDeferredDeletes();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(modals().count(ModalKind::ShowModal), changed ? 1 : 0);
        EXPECT_TRUE(modals().messages().isEmpty());
    }
}

// Quitting while a calculation runs stops it, then quits: every window closes, the changed one
// after its prompt, and no message is shown.
TEST_F(Window1RunShell, QuittingStopsTheRunThenQuits)
{
    ASSERT_TRUE(choose(frontMain(), QStringLiteral("FileNew")));
    Window1* w = frontMain();
    w->TextAreaScript()->SetText(QStringLiteral("While True\rWend\r"));
    ASSERT_TRUE(w->isChanged);
    modals().pushButton(QStringLiteral("PushButton1"));  // Don't Save
    DuringRun quitter([&](CalculationRun& run) {
        if (!run.dialog() || !run.dialog()->isVisible())
            return false;
        EXPECT_TRUE(choose(run.window(), QStringLiteral("FileQuit")));
        return true;
    });
    QTest::mouseClick(w->PushButton3()->button(), Qt::LeftButton);
    ASSERT_TRUE(quitter.done());
    shell_test::processDeferredDeletes();
    EXPECT_TRUE(Window::OpenWindows().isEmpty());
    EXPECT_EQ(modals().count(ModalKind::ShowModal), 1);
    EXPECT_TRUE(modals().messages().isEmpty());
}
