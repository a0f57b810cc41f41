// The main window: menus, status line, tab book with the edit tab and the
// controller tabs, and the routing of every command of the program.
#pragma once

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/panel.h>

#include "controller/declarations.h"  // ctrl_type
#include "controller/oschost.h"

class Edit;
class PreferencesDialog;
class XYPadEvent;

enum {
    ID_CHUCKFILENAME = 14001,
    ID_EXECCHUCK = 14002,
    ID_CLOSECONTROL = 14003,
    ID_OSCBUTTON = 15000,
    ID_OSCSLIDER = 15100,
    ID_OSCTOGGLE = 15200,
    ID_OSCXYPAD = 15300,
    // Identifiers, and so control numbers, that each kind has before the
    // next kind's block starts.
    OSC_PER_KIND = ID_OSCSLIDER - ID_OSCBUTTON,
    ID_PREFERENCESDIALOG = 10004
};

class OSCWindow : public wxFrame {
public:
    OSCWindow();
    ~OSCWindow() override;

    void createControls();
    void createEditTab();
    bool FileOpen(wxString fname);

    // menu commands
    void OnAbout(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    wxRect DeterminePrintSize();

    // the editor's commands, routed by the focus and the tab in view
    void OnEdit(wxCommandEvent& event);
    void OnUpdateEdit(wxUpdateUIEvent& event);
    void OnUpdateClose(wxUpdateUIEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);

    // running a file and its controller tabs
    void OnExecChuck(wxCommandEvent& event);
    void OnCloseControl(wxCommandEvent& event);
    void createControllerTabs(wxString fname, wxString fileContent);
    void parseFileContent(wxString fileContent, wxPanel* panel);
    void createControl(wxPanel* panel, wxFlexGridSizer* gridSizer,
                       ctrl_type type, wxString name, int nr);

    // OSC output
    void sendValue(int ctrlnum, float val1, float val2);
    void OnSlider(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnToggle(wxCommandEvent& event);
    void OnXYPad(XYPadEvent& event);

    // Setting variables with their accessor pairs.
    static wxString osc_adress;
    static wxString __get_osc_adress() { return osc_adress; }
    static void __set_osc_adress(wxString v) { osc_adress = v; }
    static long osc_port;
    static long __get_osc_port() { return osc_port; }
    static void __set_osc_port(long v) { osc_port = v; }
    static wxString chuck_path;
    static wxString __get_chuck_path() { return chuck_path; }
    static void __set_chuck_path(wxString v) { chuck_path = v; }
    static wxString last_chuck_file;
    static wxString __get_last_chuck_file() { return last_chuck_file; }
    static void __set_last_chuck_file(wxString v) { last_chuck_file = v; }

    // Read access for the program's own checks of its window tree.
    wxNotebook* GetNotebook() const { return notebook; }
    wxTextCtrl* GetFileField() const { return chuckFileName; }
    Edit* GetEditor() const { return m_edit; }

protected:
    // Lets the control panels of the controller tabs ask for room for all
    // their controls, or for none.
    void setControlPanelsWhole(bool whole);

    wxStaticText* msglabel = nullptr;
    wxTextCtrl* chuckFileName = nullptr;
    wxNotebook* notebook = nullptr;
    wxFlexGridSizer* topsizer = nullptr;
    Edit* m_edit = nullptr;
    PreferencesDialog* prefDialog = nullptr;

private:
    // Whether the edit tab, and so the editor, is in view.
    bool EditorShown() const;
    // Set while a key pressed away from the editor is being handled.
    bool keyAwayFromEditor = false;
    // The OSC receiver's host, looked up again for each new controller tab.
    OscHost oscHost;

    wxDECLARE_DYNAMIC_CLASS(OSCWindow);
    wxDECLARE_EVENT_TABLE();
};
