// Printing the equations: page setup, printer dialog, then the requested pages of each copy.
// (Being completed with the application shell.)

#include "solver/window1.h"

bool Window1::_FilePrint_Action() { return true; }
void Window1::BeginPrinting(const std::shared_ptr<Graphics>&, const PrinterSetup&) {}
void Window1::DoPrinting(const std::shared_ptr<Graphics>&, const PrinterSetup&) {}
void Window1::EndPrinting() { mStp.reset(); }
void Window1::PrintOneCopy(const std::shared_ptr<Graphics>&, const PrinterSetup&) {}
bool Window1::PrintSomeInformation(const std::shared_ptr<Graphics>&, const PrinterSetup&) { return false; }
