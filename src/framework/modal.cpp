/*
 * Routes every modal interaction either to the real Qt dialog or to a responder kept in a
 * function-local static. RunModal checks for a responder first. Without one, runRealDialog picks a
 * parent widget and runs the matching Qt dialog, filling a ModalAnswer. With one, a ShowModal
 * window is shown but no event loop runs, and an accepted printer or page-setup answer is copied
 * onto the request's printer by applyPrinterChoice.
 */
#include "modal.h"

#include "window.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {

ModalResponder& responder()
{
    // Constructed on first use and empty until SetModalResponder installs one, so the real dialogs
    // are the default.
    static ModalResponder installed;
    return installed;
}

QWidget* parentWidget(const ModalRequest& request)
{
    // The request's window wins, then the front window; with neither the dialog has no parent.
    if (request.window)
        return request.window->widget();
    Window* front = Window::FrontWindow();
    return front ? front->widget() : nullptr;
}

// Runs 'window' modally until it is hidden or closed.
void runWindowModally(Window* window)
{
    // The guard notices the window being destroyed while the loop runs, so modality is reset only
    // on a live window.
    QPointer<Window> guard(window);
    window->widget()->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &Window::hiddenOrClosed, &loop, &QEventLoop::quit);
    window->Show();
    // Show may already have hidden, closed or destroyed the window, and then hiddenOrClosed has
    // fired; entering the loop would wait forever.
    if (guard && window->IsOpen() && window->widget()->isVisible())
        loop.exec();
    if (guard)
        guard->widget()->setWindowModality(Qt::NonModal);
}

void applyPrinterChoice(const ModalAnswer& answer, QPrinter* printer)
{
    if (!printer)
        return;
    // Each field overrides the printer only when set: copies 0 keeps its count, and firstPage 2,
    // lastPage 5 selects pages 2 to 5, while 5 to 2 leaves the range alone.
    if (answer.copies > 0)
        printer->setCopyCount(answer.copies);
    if (answer.firstPage > 0 && answer.lastPage >= answer.firstPage) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(answer.firstPage, answer.lastPage);
    }
    if (!answer.outputFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(answer.outputFile);
    }
}

ModalAnswer runRealDialog(const ModalRequest& request)
{
    ModalAnswer answer;
    QWidget* parent = parentWidget(request);
    // accepted starts true, so MessageBox and ShowModal always report acceptance.
    switch (request.kind) {
    case ModalKind::MessageBox: {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), request.text,
                        QMessageBox::Ok, parent);
        box.exec();
        break;
    }
    case ModalKind::ShowModal:
        runWindowModally(request.window);
        break;
    case ModalKind::OpenFile:
        answer.path = QFileDialog::getOpenFileName(parent, QString(), QString(), request.filter);
        // The file dialogs return an empty path on cancel, which becomes accepted false.
        answer.accepted = !answer.path.isEmpty();
        break;
    case ModalKind::SaveFile:
        // The suggested file name goes in as the dialog's starting directory argument.
        answer.path = QFileDialog::getSaveFileName(parent, QString(), request.text, request.filter);
        answer.accepted = !answer.path.isEmpty();
        break;
    case ModalKind::PageSetup: {
        QPageSetupDialog dialog(request.printer, parent);
        answer.accepted = dialog.exec() == QDialog::Accepted;
        break;
    }
    case ModalKind::PrinterDialog: {
        QPrintDialog dialog(request.printer, parent);
        // The dialog writes the user's choices into request.printer itself, so no
        // applyPrinterChoice is needed on this path.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        answer.accepted = dialog.exec() == QDialog::Accepted;
        break;
    }
    }
    return answer;
}

} // namespace

ModalResponder SetModalResponder(ModalResponder newResponder)
{
    // The old responder is moved out before the new one goes in, so the caller can reinstall it
    // later, as ModalRecorder's destructor does.
    ModalResponder previous = std::move(responder());
    responder() = std::move(newResponder);
    return previous;
}

bool HasModalResponder()
{
    return static_cast<bool>(responder());
}

ModalAnswer RunModal(const ModalRequest& request)
{
    if (!responder())
        return runRealDialog(request);
    // The window is shown without a modal loop, so the responder can act on it and return at once.
    if (request.kind == ModalKind::ShowModal && request.window)
        request.window->Show();
    ModalResponder current = responder(); // the responder may replace itself while answering
    ModalAnswer answer = current(request);
    // A cancelled answer leaves the printer's settings untouched.
    if (answer.accepted && (request.kind == ModalKind::PrinterDialog || request.kind == ModalKind::PageSetup))
        applyPrinterChoice(answer, request.printer);
    return answer;
}

void MsgBox(const QString& text)
{
    // The answer is ignored; a message box only has OK.
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.text = text;
    RunModal(request);
}
