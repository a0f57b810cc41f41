// The About command.
#include "controller/oscwindow.h"

#include <wx/msgdlg.h>

// Shows a modal information box over the main window.
void OSCWindow::OnAbout(wxCommandEvent&)
{
    wxMessageBox(wxT("a very simple\nVardle 0.1alpha\n(c) 2026 the Vardle authors\n"
                     "https://vardle.example.org"),
                 wxT("About Vardle"), wxOK | wxICON_INFORMATION, this);
}
