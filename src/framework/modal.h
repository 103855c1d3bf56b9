#pragma once
// The one place every modal interaction goes through: message boxes, ShowModal of a window, the
// open and save dialogs, page setup and the printer dialog. Without a responder the real Qt
// dialog runs; a test installs a responder that records each request and answers it, so whole
// windows run headless without any modal event loop.

#include <QString>

#include <functional>

class QPrinter;
class Window;

enum class ModalKind { MessageBox, ShowModal, OpenFile, SaveFile, PageSetup, PrinterDialog };

struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    // MessageBox: the message; ShowModal: the window's title; OpenFile: the filter;
    // SaveFile: the suggested file name; PageSetup, PrinterDialog: empty.
    QString text;
    QString filter; // OpenFile, SaveFile: the file-type filter (empty: any file)
    // ShowModal: the window shown (a responder presses one of its buttons); otherwise the parent.
    Window* window = nullptr;
    // PageSetup, PrinterDialog: the printer whose settings the dialog edits.
    QPrinter* printer = nullptr;
};

struct ModalAnswer {
    bool accepted = true;    // False: the dialog was cancelled
    QString path;            // OpenFile, SaveFile: the chosen file (empty: cancelled)
    // PrinterDialog: settings chosen, applied to the request's printer when set.
    int copies = 0;          // 0: leave as is
    int firstPage = 0;       // 0: all pages
    int lastPage = 0;
    QString outputFile;      // print to this PDF file
};

using ModalResponder = std::function<ModalAnswer(const ModalRequest&)>;

// Installs 'responder' (an empty one restores the real dialogs); returns the previous one.
ModalResponder SetModalResponder(ModalResponder responder);
bool HasModalResponder();

// Runs one modal interaction, through the responder when one is installed.
ModalAnswer RunModal(const ModalRequest& request);

// Shows 'text' in a modal message box with an OK button and waits until it is dismissed.
void MsgBox(const QString& text);
