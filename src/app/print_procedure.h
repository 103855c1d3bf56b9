#pragma once
// The print procedure shared by the main window (its equations) and the help window (its help
// text): page setup, printer dialog, then the requested page range once per copy. The windows
// keep their own steps (BeginPrinting, PrintSomeInformation, EndPrinting); these functions only
// run the dialogs and the page loop around them.

#include "framework/printing.h"

#include <functional>
#include <memory>

class Window;

using PrintJob = std::function<void(const std::shared_ptr<Graphics>& g, const PrinterSetup& ps)>;

// A new page setup, its dialog and the printer dialog for 'parent'; 'doPrinting' runs when both
// were confirmed. Nothing happens after a cancel. When the range held no page of the text,
// nothing is sent (no blank page) and a message says so.
void RunPrintRequest(Window* parent, const PrintJob& doPrinting);

// Calls 'printOneCopy' Copies times (none when Copies is 0 or less, or g or ps is missing).
void PrintCopies(const std::shared_ptr<Graphics>& g, const PrinterSetup* ps, const PrintJob& printOneCopy);

// The page loop of one copy: 'printSomeInformation' draws the next block and answers whether
// text remains; blocks on pages before the range are wiped, the copy ends at the range's last
// page or the end of the text.
void PrintPageRange(Graphics& g, const std::function<bool()>& printSomeInformation);
