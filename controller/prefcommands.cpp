// The Preferences and About commands.
#include "controller/oscwindow.h"

void OSCWindow::OnPreferences(wxCommandEvent&) {}
void OSCWindow::OnAbout(wxCommandEvent&) {}
