// Print, print preview and page setup.
#include "controller/oscwindow.h"

void OSCWindow::OnPrintSetup(wxCommandEvent&) {}
void OSCWindow::OnPrintPreview(wxCommandEvent&) {}
void OSCWindow::OnPrint(wxCommandEvent&) {}
wxRect OSCWindow::DeterminePrintSize() { return wxRect(); }
