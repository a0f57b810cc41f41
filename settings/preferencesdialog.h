// The preferences dialog: every registered setting in a property grid; OK
// stores the edited values and writes the configuration file.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

class wxPropertyGridManager;

enum { ID_PROPGRIDMANAGER = 10005 };

class PreferencesDialog : public wxDialog {
public:
    PreferencesDialog();
    PreferencesDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style);
    ~PreferencesDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    void OnBnClickedOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    static bool ShowToolTips();
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

    wxPropertyGridManager* GetGridManager() const { return propGridManager; }

protected:
    wxPropertyGridManager* propGridManager = nullptr;

private:
    // The page images; the grid's toolbar shows them while the dialog lives.
    wxBitmap pageImages[3];
    wxBitmap* images[3] = {nullptr, nullptr, nullptr};

    wxDECLARE_DYNAMIC_CLASS(PreferencesDialog);
    wxDECLARE_EVENT_TABLE();
};
