// Printing the equations: page setup, printer dialog, then the requested pages of each copy.

#include "app/window1.h"

#include "app/print_procedure.h"

// The print request calls DoPrinting with the graphics and setup that the dialogs produced.
bool Window1::_FilePrint_Action()
{
    RunPrintRequest(this, [this](const std::shared_ptr<Graphics>& g, const PrinterSetup& ps) {
        DoPrinting(g, ps);
    });
    return true;
}

void Window1::DoPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    PrintCopies(g, &ps, [this](const std::shared_ptr<Graphics>& graphics, const PrinterSetup& setup) {
        PrintOneCopy(graphics, setup);
    });
}

void Window1::PrintOneCopy(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    BeginPrinting(g, ps);
    // PrintPageRange calls the lambda page by page; each call draws the next page-high block and
    // reports whether text remains.
    PrintPageRange(*g, [&] { return PrintSomeInformation(g, ps); });
    EndPrinting();
}

void Window1::BeginPrinting(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)
{
    mStp = TextAreaScript()->styledTextPrinter(g, ps.Width());
}

bool Window1::PrintSomeInformation(const std::shared_ptr<Graphics>&, const PrinterSetup& ps)
{
    mStp->DrawBlock(0, 0, ps.Height());
    return !mStp->Eof();
}

void Window1::EndPrinting()
{
    // Dropping the printer after each copy makes the next copy's BeginPrinting start again from
    // the top of the text.
    mStp.reset();
}
