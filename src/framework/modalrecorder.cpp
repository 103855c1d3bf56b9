/*
 * Implements the test recorder. The constructor installs a responder that forwards to respond and
 * keeps the one it replaced; the destructor puts that one back. The helpers each queue one canned
 * answer for a kind. respond logs every request, then uses the front of that kind's queue or falls
 * back to the kind's default. The queries read the log and the queues afterwards.
 */
#include "modalrecorder.h"

#include "pushbutton.h"
#include "window.h"

ModalRecorder::ModalRecorder()
{
    // The lambda captures this, so the installed responder refers to this object until the
    // destructor replaces it.
    m_previous = SetModalResponder([this](const ModalRequest& request) { return respond(request); });
}

ModalRecorder::~ModalRecorder()
{
    // Reinstalls whatever was active at construction, another recorder or the empty responder.
    SetModalResponder(std::move(m_previous));
}

void ModalRecorder::answer(ModalKind kind, ModalResponder responder)
{
    // operator[] creates a kind's queue on first use; answers of one kind are used first in, first
    // out.
    m_queues[kind].push_back(std::move(responder));
}

void ModalRecorder::pushButton(const QString& buttonName)
{
    answer(ModalKind::ShowModal, [buttonName](const ModalRequest& request) {
        request.window->ControlNamed<PushButton>(buttonName)->Push();
        return ModalAnswer{};
    });
}

void ModalRecorder::chooseFile(ModalKind kind, const QString& path)
{
    answer(kind, [path](const ModalRequest&) {
        ModalAnswer reply;
        reply.path = path;
        // An empty path reports a cancel, just as the real file dialogs do.
        reply.accepted = !path.isEmpty();
        return reply;
    });
}

void ModalRecorder::printToPdf(const QString& pdfFile, int copies, int firstPage, int lastPage)
{
    // accepted stays true, so RunModal applies these: printToPdf("out.pdf", 2, 3, 4) gives two
    // copies of pages 3 to 4 written to out.pdf.
    answer(ModalKind::PrinterDialog, [=](const ModalRequest&) {
        ModalAnswer reply;
        reply.copies = copies;
        reply.firstPage = firstPage;
        reply.lastPage = lastPage;
        reply.outputFile = pdfFile;
        return reply;
    });
}

void ModalRecorder::cancel(ModalKind kind)
{
    answer(kind, [](const ModalRequest&) {
        ModalAnswer reply;
        reply.accepted = false;
        return reply;
    });
}

ModalAnswer ModalRecorder::respond(const ModalRequest& request)
{
    // Logged before answering, so queued and default answers are both counted.
    m_entries.append({request.kind, request.text});
    auto& queue = m_queues[request.kind];
    if (!queue.empty()) {
        // Taken off the queue before it runs, so an answer that queues more answers or triggers
        // another request never finds itself still at the front.
        ModalResponder next = std::move(queue.front());
        queue.pop_front();
        return next(request);
    }
    ModalAnswer reply;
    switch (request.kind) {
    case ModalKind::MessageBox:
    case ModalKind::ShowModal:
    case ModalKind::PageSetup:
        break;
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
    case ModalKind::PrinterDialog:
        reply.accepted = false;
        break;
    }
    return reply;
}

QStringList ModalRecorder::messages() const
{
    QStringList texts;
    for (const Entry& entry : m_entries)
        if (entry.kind == ModalKind::MessageBox)
            texts.append(entry.text);
    return texts;
}

int ModalRecorder::count(ModalKind kind) const
{
    int n = 0;
    for (const Entry& entry : m_entries)
        n += entry.kind == kind ? 1 : 0;
    return n;
}

int ModalRecorder::pending() const
{
    int n = 0;
    // Queues that respond created empty add nothing.
    for (const auto& [kind, queue] : m_queues)
        n += static_cast<int>(queue.size());
    return n;
}
