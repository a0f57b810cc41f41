// The styled text editor of the edit tab.
#pragma once

#include <wx/stc/stc.h>
#include <wx/string.h>

#include <string>

#include "editor/prefs.h"

class wxMenu;
class wxMenuBar;

// Command identifiers shared by the main window's menus and the editor.
enum {
    ID_PROPERTIES = wxID_HIGHEST,  // 5999
    ID_INDENTINC,                  // 6000
    ID_INDENTRED,
    ID_FINDNEXT,
    ID_REPLACE,
    ID_REPLACENEXT,
    ID_BRACEMATCH,
    ID_GOTO,
    ID_PAGEACTIVE,                 // 6007, unused
    ID_DISPLAYEOL,                 // 6008
    ID_INDENTGUIDE,
    ID_LINENUMBER,
    ID_LONGLINEON,
    ID_WHITESPACE,
    ID_FOLDTOGGLE,
    ID_OVERTYPE,
    ID_READONLY,
    ID_WRAPMODEON,
    ID_CHANGECASE,                 // 6017
    ID_CHANGELOWER,
    ID_CHANGEUPPER,
    ID_HILIGHTLANG,                // 6020, unused
    ID_HILIGHTFIRST,               // 6021
    ID_HILIGHTLAST = ID_HILIGHTFIRST + 99,
    ID_CONVERTEOL,                 // 6121
    ID_CONVERTCR,
    ID_CONVERTCRLF,
    ID_CONVERTLF,
    ID_USECHARSET,                 // 6125
    ID_USECHARSET_ANSI,
    ID_USECHARSET_MAC,
    ID_WINDOWPREV,                 // 6128
    ID_WINDOWNEXT,
    ID_SELECTLINE                  // 6130
};

// The line-end mode (wxSTC_EOL_*) of new lines in a text read as `bytes`:
// that of its first line end, or `mode` when it has none.
int LineEndModeOf(const std::string& bytes, int mode);

class Edit : public wxStyledTextCtrl {
public:
    Edit(wxWindow* parent, wxWindowID id = wxID_ANY,
         const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize,
         long style = wxSUNKEN_BORDER | wxVSCROLL);
    ~Edit() override;

    // editing and selection
    void OnEditUndo(wxCommandEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    void OnEditCut(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnEditClear(wxCommandEvent& event);
    void OnEditIndentInc(wxCommandEvent& event);
    void OnEditIndentRed(wxCommandEvent& event);
    void OnEditSelectAll(wxCommandEvent& event);
    void OnEditSelectLine(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceNext(wxCommandEvent& event);
    void OnBraceMatch(wxCommandEvent& event);
    void OnGoto(wxCommandEvent& event);
    // view
    void OnHilightLang(wxCommandEvent& event);
    void OnDisplayEOL(wxCommandEvent& event);
    void OnIndentGuide(wxCommandEvent& event);
    void OnLineNumber(wxCommandEvent& event);
    void OnLongLineOn(wxCommandEvent& event);
    void OnWhiteSpace(wxCommandEvent& event);
    void OnFoldToggle(wxCommandEvent& event);
    void OnSetOverType(wxCommandEvent& event);
    void OnSetReadOnly(wxCommandEvent& event);
    void OnWrapmodeOn(wxCommandEvent& event);
    void OnUseCharset(wxCommandEvent& event);
    // extra
    void OnChangeCase(wxCommandEvent& event);
    void OnConvertEOL(wxCommandEvent& event);
    // component events
    void OnSize(wxSizeEvent& event);
    void OnMarginClick(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);

    // language
    wxString DeterminePrefs(const wxString& filename);
    bool InitializePrefs(const wxString& name);

    // files; a load that cannot read its file returns false and changes
    // nothing.
    bool LoadFile();
    bool LoadFile(const wxString& filename);
    // Writes the text to its file when it is modified, asking for a name
    // when it has none; that name is the editor's once the text is in it.
    bool SaveFile();
    // Writes the text to `filename`, which then is the editor's file name
    // (unchanged when the write fails).
    bool SaveFile(const wxString& filename);
    // Whether the text differs from its last save, read-only or not.
    bool Modified();
    wxString GetFilename() { return m_filename; }
    void SetFilename(const wxString& filename) { m_filename = filename; }

    const LanguageInfo* GetLanguageInfo() { return m_language; }

    // The control's key map acts before the menus' accelerators: every key
    // that a menu shows as its accelerator is taken out of it, so that the
    // key runs the menu's command. The control's other bindings stay.
    void ReleaseMenuKeys(const wxMenuBar* bar);

    // Geometry the resize handler and the line-number toggle rely on.
    int GetLineNrMarginWidth() const { return m_LineNrMargin; }
    int GetFoldingMarginWidth() const { return m_FoldingMargin; }

private:
    // The font of every style, the default one's size and face unless a
    // style names others.
    static wxFont BaseFont(int size = 10, const wxString& face = wxEmptyString);
    // The view and editing flags of the common preferences, as a new
    // editor and each language it takes start with them.
    void ApplyViewFlags();

    bool WriteFile(const wxString& filename);
    void ReleaseMenuKeys(const wxMenu* menu);

    wxString m_filename;
    const LanguageInfo* m_language;
    int m_LineNrID;
    int m_LineNrMargin;
    int m_FoldingID;
    int m_FoldingMargin;
    int m_DividerID;

    wxDECLARE_EVENT_TABLE();
};
