#pragma once
// CalculationRun: the one calculation under way (a press of Compile, Calculate f() or Iterate),
// from the moment it starts until it ends, normally, by a fault, or stopped.
//
// Design. The numbers stay on the GUI thread: the precision is global state of the big-number
// component and the reference counts of BigFloat values and script objects are not atomic, so a
// worker thread would have to own every one of them, the window's solver state included. Instead
// the run is cooperative: the script engine's step counter and the memory charges of values and
// script data call a poll through the run watch (framework/run_watch.h) a few hundred times a
// second, paced by the clock, and the poll lets the event loop breathe about twenty times a
// second. Windows repaint and the Stop button, Escape and closing work meanwhile; the poll ends
// the run by raising RunStoppedException, which unwinds it like any fault, so the engine, the
// context and the operand table are cleaned up by the code that cleans up after faults. The
// same watch holds the run's memory budget.
//
// Re-entrancy. While the event loop breathes, everything that could start a second run or free
// what the run uses is guarded: until the progress shows (half a second in) user input waits;
// from then on the computing window's controls are disabled; the three actions of every window
// do nothing while a run is under way; closing the computing window, or quitting, stops the run
// and is carried out once it has unwound (with the save prompt as usual). Other windows may be
// used, opened and closed meanwhile: they share nothing with the run.
//
// A single operation cannot be cut short: one MPFR operation at a very high precision, or the
// compiler reading a long source, ends before the poll comes.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/exceptions.h"
#include "framework/run_watch.h"

class QDialog;
class QLabel;
class QPushButton;
class QWidget;
class Window1;

// The user stopped the calculation (Stop, Escape, closing its window, quitting).
class RunStoppedException : public RunEndingException {
public:
    explicit RunStoppedException(const std::string& message = "RunStoppedException")
        : RunEndingException(message) {}
};

class CalculationRun {
public:
    // What to do with the window once the run has unwound.
    enum class Then { Nothing, Close, Quit };

    // Starts a run for `window`'s action named `action` (the progress dialog's title).
    CalculationRun(Window1& window, const QString& action);
    ~CalculationRun();
    CalculationRun(const CalculationRun&) = delete;
    CalculationRun& operator=(const CalculationRun&) = delete;

    // The run under way, or null.
    static CalculationRun* current();
    // The memory a run may use: runwatch::defaultBudget() unless set (0 restores the default).
    static int64_t budget();
    static void setBudget(int64_t bytes);

    Window1* window() const;
    // Ends the run at the next poll.
    void requestStop();
    bool stopRequested() const { return m_stop; }
    // Stops the run and closes its window (or quits) once the run has unwound.
    void stopThen(Then then);
    Then then() const { return m_then; }

    // Iterate's progress: step `step` of `maxSteps` has ended. While the progress shows, it says
    // how far that step moved x(), as `moved` tells (asked only then: it costs a few values).
    void setStep(int64_t step, int64_t maxSteps, const std::function<QString()>& moved);

    // The progress dialog, made and shown half a second into the run (null before), and its parts.
    QDialog* dialog() const;
    QLabel* progressLabel() const { return m_label; }
    QPushButton* stopButton() const { return m_stopButton; }

    // Raises RunStoppedException when a stop was asked for.
    void checkStop();
    // The calculation itself is over (what remains is showing its results): the progress goes
    // and the window's controls come back; polls do nothing more.
    void finished();

private:
    static void pollThunk(void* run);
    void poll();
    void showProgress();
    void makeDialog();

    QPointer<Window1> m_window;
    QString m_action;
    int64_t m_step = 0;  // Iterate's latest step, 0 before the first
    int64_t m_maxSteps = 0;
    std::unique_ptr<QDialog> m_dialog;
    QLabel* m_label = nullptr;
    QPushButton* m_stopButton = nullptr;
    double m_start = 0;
    double m_lastBreath = 0;
    double m_stoppedAt = 0;  // when RunStoppedException was last raised
    QPointer<QWidget> m_focus;  // focused when the window's controls were disabled
    class EscapeFilter;
    std::unique_ptr<EscapeFilter> m_escape;  // Escape in the computing window or the dialog
    bool m_shown = false;
    bool m_finished = false;
    bool m_stop = false;
    Then m_then = Then::Nothing;
    runwatch::Session m_watch;
};
