#include "app/calculation_run.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window1.h"
#include "framework/runtime.h"

namespace {

CalculationRun* gCurrent = nullptr;
int64_t gBudget = 0;  // 0: the default

// Microseconds from the press until the progress shows, and between two breaths of the event
// loop: soon enough that Stop acts within a fraction of a second, seldom enough to cost nothing.
constexpr double kShowAfter = 500'000;
constexpr double kBreathEvery = 50'000;
// Microseconds a stopped run has to unwind before it is stopped again.
constexpr double kUnwindTime = 100'000;

QString stepText(int64_t step, int64_t maxSteps)
{
    return QStringLiteral("Step %1 of %2").arg(QLocale::c().toString(static_cast<qlonglong>(step)),
                                               QLocale::c().toString(static_cast<qlonglong>(maxSteps)));
}

}  // namespace

// Escape pressed in the computing window (whatever has the focus there) or in the progress
// dialog stops the run.
class CalculationRun::EscapeFilter : public QObject {
public:
    explicit EscapeFilter(CalculationRun* run) : m_run(run) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (window != m_run->m_dialog.get() && !(m_run->m_window && window == m_run->m_window->widget()))
            return false;
        m_run->requestStop();
        return true;
    }

private:
    CalculationRun* m_run;
};

CalculationRun::CalculationRun(Window1& window, const QString& action)
    : m_window(&window), m_action(action), m_start(Microseconds()), m_lastBreath(m_start),
      m_watch(budget(), &CalculationRun::pollThunk, this)
{
    gCurrent = this;
}

// The progress dialog: what the run does, a busy bar (how long a script runs is unknown) and
// Stop. It is not modal, so that closing and quitting reach the windows.
void CalculationRun::makeDialog()
{
    m_dialog = std::make_unique<QDialog>(m_window ? m_window->widget() : nullptr);
    m_dialog->setWindowTitle(m_action);
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_label = new QLabel(m_step > 0 ? stepText(m_step, m_maxSteps) : QStringLiteral("Calculating..."), m_dialog.get());
    m_label->setMinimumWidth(320);
    layout->addWidget(m_label);
    auto* bar = new QProgressBar(m_dialog.get());
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_stopButton = new QPushButton(QStringLiteral("Stop"), m_dialog.get());
    m_stopButton->setAutoDefault(false);
    row->addWidget(m_stopButton);
    layout->addLayout(row);
    QObject::connect(m_stopButton, &QPushButton::clicked, [this] { requestStop(); });
    QObject::connect(m_dialog.get(), &QDialog::rejected, [this] { requestStop(); });  // its close box
}

CalculationRun::~CalculationRun()
{
    finished();
    gCurrent = nullptr;
}

void CalculationRun::finished()
{
    m_finished = true;
    m_escape.reset();
    if (m_dialog)
        m_dialog->hide();
    if (m_shown && m_window) {
        m_window->contentWidget()->setEnabled(true);
        if (m_focus)
            m_focus->setFocus();
    }
    m_shown = false;
}

CalculationRun* CalculationRun::current() { return gCurrent; }

int64_t CalculationRun::budget()
{
    static const int64_t standard = runwatch::defaultBudget();  // the machine's memory is asked once
    return gBudget > 0 ? gBudget : standard;
}
void CalculationRun::setBudget(int64_t bytes) { gBudget = bytes; }

Window1* CalculationRun::window() const { return m_window; }
QDialog* CalculationRun::dialog() const { return m_dialog.get(); }

void CalculationRun::requestStop() { m_stop = true; }

void CalculationRun::stopThen(Then then)
{
    if (then == Then::Quit || m_then == Then::Nothing)
        m_then = then;
    requestStop();
}

void CalculationRun::setStep(int64_t step, int64_t maxSteps, const std::function<QString()>& moved)
{
    m_step = step;
    m_maxSteps = maxSteps;
    if (m_label)
        m_label->setText(stepText(step, maxSteps) + QStringLiteral("\nThe last step moved x() by ") + moved());
}

// Raises once per stop: while the stopped run unwinds, the script's Destructors then still give
// back what they hold (operands included). Should the run somehow go on, it is stopped again.
void CalculationRun::checkStop()
{
    if (!m_stop)
        return;
    const double now = Microseconds();
    if (m_stoppedAt > 0 && now - m_stoppedAt < kUnwindTime)
        return;
    m_stoppedAt = now;
    throw RunStoppedException("the calculation was stopped");
}

void CalculationRun::pollThunk(void* run) { static_cast<CalculationRun*>(run)->poll(); }

// Lets the event loop breathe every kBreathEvery. Until the progress shows, only repaints and
// timers are handled (user input waits, so a short press changes nothing about the window);
// from then on the window's controls are disabled and everything is handled.
void CalculationRun::poll()
{
    if (m_finished)
        return;
    checkStop();
    const double now = Microseconds();
    if (now - m_lastBreath < kBreathEvery)
        return;
    m_lastBreath = now;
    if (!m_shown && now - m_start >= kShowAfter)
        showProgress();
    QCoreApplication::processEvents(m_shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    checkStop();
}

void CalculationRun::showProgress()
{
    m_shown = true;
    makeDialog();
    if (m_window) {
        m_focus = QApplication::focusWidget();
        m_window->contentWidget()->setEnabled(false);
        m_escape = std::make_unique<EscapeFilter>(this);
        qApp->installEventFilter(m_escape.get());
    }
    m_dialog->show();
}
