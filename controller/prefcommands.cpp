// The Preferences and About commands.
#include "controller/oscwindow.h"

#include <wx/msgdlg.h>

#include "settings/preferencesdialog.h"

void OSCWindow::OnPreferences(wxCommandEvent& event)
{
    // A new dialog each time, so it shows the values as they are now.
    if (!prefDialog)
        prefDialog = new PreferencesDialog(nullptr, ID_PREFERENCESDIALOG, wxT("Preferences"),
                                           wxDefaultPosition, wxSize(500, 400),
                                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    prefDialog->ShowModal();
    delete prefDialog;
    prefDialog = nullptr;
    event.Skip();
}

void OSCWindow::OnAbout(wxCommandEvent&)
{
    wxMessageBox(wxT("a very simple\nVardle 0.1alpha\n(c) 2026 the Vardle authors\n"
                     "https://vardle.example.org"),
                 wxT("About Vardle"), wxOK | wxICON_INFORMATION, this);
}
