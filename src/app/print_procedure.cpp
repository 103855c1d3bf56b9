#include "app/print_procedure.h"

#include "framework/modal.h"

void RunPrintRequest(Window* parent, const PrintJob& doPrinting)
{
    PrinterSetup ps;
    if (!ps.PageSetupDialog(parent))
        return;
    std::shared_ptr<Graphics> g = OpenPrinterDialog(ps, parent);
    if (!g)
        return;
    doPrinting(g, ps);
    if (!g->hasOutput()) { // the whole range lies after the end of the text
        g->discard();
        MsgBox(QStringLiteral("Nothing was printed: the chosen pages lie beyond the end of the text."));
    }
    // The job goes to the printer when the last reference to g goes, here.
}

void PrintCopies(const std::shared_ptr<Graphics>& g, const PrinterSetup* ps, const PrintJob& printOneCopy)
{
    if (!ps || !g)
        return;
    const int copies = g->Copies();
    for (int copy = 0; copy < copies; ++copy)
        printOneCopy(g, *ps);
}

void PrintPageRange(Graphics& g, const std::function<bool()>& printSomeInformation)
{
    for (int page = 1;; ++page) {
        if (!printSomeInformation()) {
            // The text ran out before the requested range began: that block is not wanted either.
            if (page < g.FirstPage())
                g.ClearRect(0, 0, g.Width(), g.Height());
            break;
        }
        if (g.FirstPage() <= page && page < g.LastPage())
            g.NextPage();
        else if (page == g.LastPage())
            break;
        else
            g.ClearRect(0, 0, g.Width(), g.Height());
    }
}
