#pragma once
// A responder for tests: it records every modal request (kind and text) and answers each from a
// queue of answers for its kind, or with the kind's default: message boxes are dismissed, ShowModal
// leaves the window as it is, open and save dialogs and the printer dialog are cancelled, page
// setup is confirmed. Installed for its lifetime.

#include "modal.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <map>

class ModalRecorder {
public:
    struct Entry {
        ModalKind kind;
        QString text;
    };

    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    // Queues the answer of the next request of 'kind'.
    void answer(ModalKind kind, ModalResponder responder);
    // ShowModal: the next window shown modally gets its button 'buttonName' pushed.
    void pushButton(const QString& buttonName);
    // OpenFile or SaveFile: the next one returns 'path'; an empty path cancels.
    void chooseFile(ModalKind kind, const QString& path);
    // PrinterDialog: the next one prints 'copies' of pages 'firstPage' to 'lastPage' (0, 0: all)
    // into the PDF file 'pdfFile'.
    void printToPdf(const QString& pdfFile, int copies = 1, int firstPage = 0, int lastPage = 0);
    // The next request of 'kind' is cancelled.
    void cancel(ModalKind kind);

    const QList<Entry>& entries() const { return m_entries; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    int count(ModalKind kind) const;
    // Queued answers that no request has used yet.
    int pending() const;

private:
    ModalAnswer respond(const ModalRequest& request);

    QList<Entry> m_entries;
    std::map<ModalKind, std::deque<ModalResponder>> m_queues;
    ModalResponder m_previous;
};
