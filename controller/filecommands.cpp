// The File menu's open, save, save as and close.
#include "controller/oscwindow.h"

void OSCWindow::OnFileOpen(wxCommandEvent&) {}
void OSCWindow::OnFileSave(wxCommandEvent&) {}
void OSCWindow::OnFileSaveAs(wxCommandEvent&) {}
void OSCWindow::OnFileClose(wxCommandEvent&) {}
