// Big documents in a main window: opening a 10 MB document (read, put into the equations area and
// painted), one keystroke in it (typed and painted), and showing one line of a million characters
// in the equations area and three such values in the x() area. The goals: open under 1 s, a
// keystroke under 50 ms, a 1 MB line shown under 1 s.

#include <benchmark/benchmark.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include "app/documents.h"
#include "app/window1.h"
#include "framework/modalrecorder.h"

namespace {

// About 10 MB of equation lines, each ended by LF.
QByteArray tenMegabytes()
{
    const QByteArray line = "f(0) = x(0)^2 - 2*x(1) + Sqrt(x(2)) // a comment to make the line longer\n";
    return line.repeated(10 * 1000 * 1000 / line.size());
}

// A shown main window, laid out and painted.
Window1* openWindow()
{
    Window1* window = Window::Make<Window1>();
    window->Show();
    window->widget()->repaint();
    return window;
}

void closeWindow(Window1* window)
{
    window->isChanged = false;
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Times 'fill' on a fresh shown window, painted afterwards; making and closing the window is left
// out of the time.
void timeFilled(benchmark::State& state, const std::function<void(Window1*)>& fill)
{
    for (auto _ : state) {
        state.PauseTiming();
        Window1* window = openWindow();
        state.ResumeTiming();
        fill(window);
        window->widget()->repaint();
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
}

void typeKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void BM_Open10MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(tenMegabytes());
    }
    auto file = std::make_shared<FolderItem>(path);
    timeFilled(state, [&](Window1* window) {
        QString text;
        TextEncoding encoding = TextEncoding::UTF8;
        if (!ReadDocument(*file, text, encoding))
            state.SkipWithError("not read");
        window->LoadDocument(file, text, encoding);
    });
}

void BM_Keystroke10MB(benchmark::State& state)
{
    Window1* window = openWindow();
    TextArea* area = window->TextAreaScript();
    area->SetText(QString::fromUtf8(tenMegabytes()));
    QTextCursor cursor = area->edit()->textCursor();
    cursor.setPosition(area->edit()->document()->characterCount() / 2);
    area->edit()->setTextCursor(cursor);
    area->edit()->setFocus();
    window->widget()->repaint();
    for (auto _ : state) {
        typeKey(area->edit(), Qt::Key_X, QStringLiteral("x"));
        area->edit()->viewport()->repaint();
    }
    closeWindow(window);
}

void BM_ShowMillionCharacterLine(benchmark::State& state)
{
    const QString line = QString(1000 * 1000, u'7');
    timeFilled(state, [&](Window1* window) { window->TextAreaScript()->SetText(line); });
}

void BM_KeystrokeInMillionCharacterLine(benchmark::State& state)
{
    Window1* window = openWindow();
    TextArea* area = window->TextAreaScript();
    area->SetText(QString(1000 * 1000, u'7'));
    area->edit()->moveCursor(QTextCursor::End);
    area->edit()->setFocus();
    window->widget()->repaint();
    for (auto _ : state) {
        typeKey(area->edit(), Qt::Key_8, QStringLiteral("8"));
        area->edit()->viewport()->repaint();
    }
    closeWindow(window);
}

// Three values of a million figures each, as Iterate shows them in the x() area.
void BM_ShowThreeMillionFigureValues(benchmark::State& state)
{
    const QString value = QStringLiteral("-1.") + QString(1000 * 1000, u'3');
    const QString column = value + u'\n' + value + u'\n' + value + u'\n';
    timeFilled(state, [&](Window1* window) { window->TextAreax()->SetText(column); });
}

}  // namespace

BENCHMARK(BM_Open10MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Keystroke10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMillionCharacterLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeInMillionCharacterLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowThreeMillionFigureValues)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ModalRecorder modals; // no dialog may stop a run
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
