// The Preferences command.
#include "controller/oscwindow.h"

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
