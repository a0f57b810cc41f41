#include "settings/preferencesdialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/propgrid/manager.h>
#include <wx/sizer.h>

#include "settings/settings.h"

#include "resources/qz.xpm"
#include "resources/setaudiomidi.xpm"
#include "resources/setgeneral.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(PreferencesDialog, wxDialog);

wxBEGIN_EVENT_TABLE(PreferencesDialog, wxDialog)
    EVT_BUTTON(wxID_OK, PreferencesDialog::OnBnClickedOk)
    EVT_BUTTON(wxID_CANCEL, PreferencesDialog::OnCancel)
    EVT_CHAR_HOOK(PreferencesDialog::OnCharHook)
wxEND_EVENT_TABLE()

PreferencesDialog::PreferencesDialog() = default;

PreferencesDialog::PreferencesDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

PreferencesDialog::~PreferencesDialog()
{
}

bool PreferencesDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style)
{
    // Command events of the grid and the buttons stop at the dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    // The creator's size stands: no fitting to the contents.
    Centre(wxBOTH);
    return true;
}

void PreferencesDialog::CreateControls()
{
    pageImages[0] = wxBitmap(setgeneral_xpm);
    pageImages[1] = wxBitmap(setaudiomidi_xpm);
    pageImages[2] = wxBitmap(qz_xpm);
    for (int i = 0; i < 3; i++)
        images[i] = &pageImages[i];

    wxFlexGridSizer* topSizer = new wxFlexGridSizer(2, 1, 0, 0);
    topSizer->AddGrowableRow(0);
    topSizer->AddGrowableCol(0);
    SetSizer(topSizer);

    propGridManager = new wxPropertyGridManager(this, ID_PROPGRIDMANAGER, wxDefaultPosition,
                                                wxDefaultSize,
                                                wxPG_TOOLBAR | wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED,
                                                wxT("wxPropertyGridManager"));
    Settings::populateProperties(propGridManager, images);
    // A refused value stays in its editor for the user to mend, and OK can
    // tell it from one the grid took.
    propGridManager->SetValidationFailureBehavior(wxPG_VFB_DEFAULT | wxPG_VFB_STAY_IN_PROPERTY);
    topSizer->Add(propGridManager, 0, wxEXPAND | wxALL, 5);

    wxFlexGridSizer* buttonRow = new wxFlexGridSizer(1, 2, 0, 0);
    buttonRow->AddGrowableCol(0);
    buttonRow->AddGrowableCol(1);
    topSizer->Add(buttonRow, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("button"));
    buttonRow->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxButton* cancel = new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, wxT("button"));
    buttonRow->Add(cancel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void PreferencesDialog::OnBnClickedOk(wxCommandEvent&)
{
    // A value still being typed is what the user sees and confirms; the grid
    // takes it in only when its editor is committed. One the grid refuses
    // keeps the dialog open: the grid has said why, and the editor holds the
    // text for the user to mend, or to drop with Cancel.
    if (!propGridManager->GetGrid()->CommitChangesFromEditor())
        return;
    // Stored before the dialog's own validation, which has nothing to check.
    Settings::storeProperties(propGridManager);
    AcceptAndClose();
}

void PreferencesDialog::OnCancel(wxCommandEvent& event)
{
    // Escape and the close box come here as well. Every edit is dropped, a
    // text the grid refused among them: its editor is closed unchecked, or
    // the grid would repeat its message as the dialog goes. The toolkit then
    // ends the dialog.
    propGridManager->GetGrid()->ClearSelection(false);
    event.Skip();
}

void PreferencesDialog::OnCharHook(wxKeyEvent& event)
{
    wxPropertyGrid* grid = propGridManager->GetGrid();
    wxPGProperty* row = grid->GetSelection();
    wxWindow* editor = grid->GetEditorControl();
    // The grid's message for a refused value tells the user to press Escape
    // to drop it, and so does Escape while a value is being typed: that
    // drops the one edit, not every edit of the dialog.
    if (event.GetKeyCode() == WXK_ESCAPE && row && editor) {
        wxWindow* focus = FindFocus();
        const bool typing = grid->IsEditorsValueModified() && focus
                            && (focus == editor || editor->IsDescendant(focus));
        if (row->HasFlag(wxPG_PROP_INVALID_VALUE) || typing) {
            grid->OnValidationFailureReset(row);
            grid->RefreshEditor();
            grid->EditorsValueWasNotModified();
            return;
        }
    }
    event.Skip();
}

bool PreferencesDialog::ShowToolTips()
{
    return true;
}

wxBitmap PreferencesDialog::GetBitmapResource(const wxString&)
{
    return wxNullBitmap;
}

wxIcon PreferencesDialog::GetIconResource(const wxString&)
{
    return wxNullIcon;
}
