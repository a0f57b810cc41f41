// Controller tabs built from the control declarations of a text.
#include "controller/oscwindow.h"

void OSCWindow::createControllerTabs(wxString, wxString) {}
void OSCWindow::parseFileContent(wxString, wxPanel*) {}
void OSCWindow::createControl(wxPanel*, wxFlexGridSizer*, ctrl_type, wxString, int) {}
void OSCWindow::OnCloseControl(wxCommandEvent&) {}
