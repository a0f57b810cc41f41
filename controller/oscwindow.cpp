/*
 * Builds and wires the main frame. Four settings become static members whose starting values come
 * from the settings registry, each with its default. The event table routes the menu items, the
 * editor's commands and their enabled state, and the controls of the controller tabs to the
 * frame's handlers; the controls are matched by ranges of OSC_PER_KIND identifiers per kind. The
 * constructor sets the menu bar, creates a two-field status line, builds the notebook with the
 * edit tab, lets the editor release its menu keys and reopens the last file. The editor must exist
 * before either of those last two steps.
 */
#include "controller/oscwindow.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/button.h>
#include <wx/tglbtn.h>
#include <wx/intl.h>

#include "controller/xypad.h"
#include "editor/edit.h"
#include "settings/settings.h"

wxString OSCWindow::osc_adress = Settings::string_reg(
    wxT("/OSCWindow/osc_adress"), wxT("General"), wxT("OSC"), wxT("network adress"),
    __get_osc_adress, __set_osc_adress, wxT("127.0.0.1"));
// The receiver's port, 7000 by default. Like the address, it is read at every send, so a change
// needs no new socket set up in advance.
long OSCWindow::osc_port = Settings::long_reg(
    wxT("/OSCWindow/osc_port"), wxT("General"), wxT("OSC"), wxT("network port"),
    __get_osc_port, __set_osc_port, 7000);
// Registered with an empty default, so it stays empty until the preferences give it a value.
wxString OSCWindow::chuck_path = Settings::string_reg(
    wxT("/OSCWindow/chuck_path"), wxT("General"), wxT("OSC"), wxT("chuck path"),
    __get_chuck_path, __set_chuck_path, wxEmptyString);
// Empty by default. When set, the constructor reopens this file and createEditTab shows it in the
// file field.
wxString OSCWindow::last_chuck_file = Settings::string_reg(
    wxT("/OSCWindow/last_chuck_file"), wxT("General"), wxT("OSC"), wxT("last chuck file"),
    __get_last_chuck_file, __set_last_chuck_file, wxEmptyString);

// Gives the frame wxWidgets' runtime type information, which relies on the default constructor
// declared for OSCWindow.
wxIMPLEMENT_DYNAMIC_CLASS(OSCWindow, wxFrame);

// Enter in the file field and the exec button both reach OnExecChuck. Each control kind's events
// are accepted only inside its own block of OSC_PER_KIND identifiers. sendValue takes ID_OSCBUTTON
// off any identifier, so a slider with identifier 15103 sends /val 103, while buttons send 0 to
// 99.
wxBEGIN_EVENT_TABLE(OSCWindow, wxFrame)
    EVT_MENU(wxID_ABOUT, OSCWindow::OnAbout)
    EVT_MENU(wxID_EXIT, OSCWindow::OnQuit)
    EVT_MENU(wxID_PREFERENCES, OSCWindow::OnPreferences)
    EVT_BUTTON(ID_EXECCHUCK, OSCWindow::OnExecChuck)
    EVT_TEXT_ENTER(ID_CHUCKFILENAME, OSCWindow::OnExecChuck)
    EVT_MENU(wxID_OPEN, OSCWindow::OnFileOpen)
    EVT_MENU(wxID_SAVE, OSCWindow::OnFileSave)
    EVT_MENU(wxID_SAVEAS, OSCWindow::OnFileSaveAs)
    EVT_MENU(wxID_CLOSE, OSCWindow::OnFileClose)
    EVT_MENU(ID_PROPERTIES, OSCWindow::OnProperties)
    EVT_MENU(wxID_PRINT_SETUP, OSCWindow::OnPrintSetup)
    EVT_MENU(wxID_PREVIEW, OSCWindow::OnPrintPreview)
    EVT_MENU(wxID_PRINT, OSCWindow::OnPrint)
    // editor commands, handed on to the editor
    EVT_MENU(wxID_CLEAR, OSCWindow::OnEdit)
    EVT_MENU(wxID_CUT, OSCWindow::OnEdit)
    EVT_MENU(wxID_COPY, OSCWindow::OnEdit)
    EVT_MENU(wxID_PASTE, OSCWindow::OnEdit)
    EVT_MENU(ID_INDENTINC, OSCWindow::OnEdit)
    EVT_MENU(ID_INDENTRED, OSCWindow::OnEdit)
    EVT_MENU(wxID_SELECTALL, OSCWindow::OnEdit)
    EVT_MENU(ID_SELECTLINE, OSCWindow::OnEdit)
    EVT_MENU(wxID_REDO, OSCWindow::OnEdit)
    EVT_MENU(wxID_UNDO, OSCWindow::OnEdit)
    EVT_MENU(wxID_FIND, OSCWindow::OnEdit)
    EVT_MENU(ID_FINDNEXT, OSCWindow::OnEdit)
    EVT_MENU(ID_REPLACE, OSCWindow::OnEdit)
    EVT_MENU(ID_REPLACENEXT, OSCWindow::OnEdit)
    EVT_MENU(ID_BRACEMATCH, OSCWindow::OnEdit)
    EVT_MENU(ID_GOTO, OSCWindow::OnEdit)
    EVT_MENU_RANGE(ID_HILIGHTFIRST, ID_HILIGHTLAST, OSCWindow::OnEdit)
    EVT_MENU(ID_DISPLAYEOL, OSCWindow::OnEdit)
    EVT_MENU(ID_INDENTGUIDE, OSCWindow::OnEdit)
    EVT_MENU(ID_LINENUMBER, OSCWindow::OnEdit)
    EVT_MENU(ID_LONGLINEON, OSCWindow::OnEdit)
    EVT_MENU(ID_WHITESPACE, OSCWindow::OnEdit)
    EVT_MENU(ID_FOLDTOGGLE, OSCWindow::OnEdit)
    EVT_MENU(ID_OVERTYPE, OSCWindow::OnEdit)
    EVT_MENU(ID_READONLY, OSCWindow::OnEdit)
    EVT_MENU(ID_WRAPMODEON, OSCWindow::OnEdit)
    EVT_MENU(ID_CHANGELOWER, OSCWindow::OnEdit)
    EVT_MENU(ID_CHANGEUPPER, OSCWindow::OnEdit)
    EVT_MENU(ID_CONVERTCR, OSCWindow::OnEdit)
    EVT_MENU(ID_CONVERTCRLF, OSCWindow::OnEdit)
    EVT_MENU(ID_CONVERTLF, OSCWindow::OnEdit)
    EVT_MENU(ID_USECHARSET_ANSI, OSCWindow::OnEdit)
    EVT_MENU(ID_USECHARSET_MAC, OSCWindow::OnEdit)
    // the editor's menu items, enabled only where the editor is shown
    EVT_UPDATE_UI(wxID_UNDO, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_REDO, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_CUT, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_COPY, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_PASTE, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_CLEAR, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(ID_BRACEMATCH, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI_RANGE(ID_INDENTINC, ID_INDENTRED, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_SELECTALL, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(ID_SELECTLINE, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI_RANGE(ID_DISPLAYEOL, ID_WRAPMODEON, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI_RANGE(ID_CHANGELOWER, ID_CHANGEUPPER, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI_RANGE(ID_CONVERTCR, ID_CONVERTLF, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI_RANGE(ID_USECHARSET_ANSI, ID_USECHARSET_MAC, OSCWindow::OnUpdateEdit)
    EVT_UPDATE_UI(wxID_CLOSE, OSCWindow::OnUpdateClose)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, OSCWindow::OnPageChanged)
    EVT_CHILD_FOCUS(OSCWindow::OnChildFocus)
    EVT_CHAR_HOOK(OSCWindow::OnCharHook)
    // controller tabs
    EVT_BUTTON(ID_CLOSECONTROL, OSCWindow::OnCloseControl)
    EVT_COMMAND_RANGE(ID_OSCSLIDER, ID_OSCSLIDER + OSC_PER_KIND - 1, wxEVT_COMMAND_SLIDER_UPDATED, OSCWindow::OnSlider)
    EVT_COMMAND_RANGE(ID_OSCBUTTON, ID_OSCBUTTON + OSC_PER_KIND - 1, wxEVT_COMMAND_BUTTON_CLICKED, OSCWindow::OnButton)
    EVT_COMMAND_RANGE(ID_OSCTOGGLE, ID_OSCTOGGLE + OSC_PER_KIND - 1, wxEVT_COMMAND_TOGGLEBUTTON_CLICKED, OSCWindow::OnToggle)
    wx__DECLARE_EVT2(wxEVT_XYPAD, ID_OSCXYPAD, ID_OSCXYPAD + OSC_PER_KIND - 1, XYPadEventHandler(OSCWindow::OnXYPad))
wxEND_EVENT_TABLE()

namespace {

// The menu bar: File, Edit, View, Extra, Window and Help. The shortcuts are
// the accelerators written after the tab in the labels.
wxMenuBar* createMenuBar()
{
    // Each submenu is created without a title or style; the menu bar built at the end takes them
    // all over.
    wxMenu* menuFile = new wxMenu(wxEmptyString, 0);
    menuFile->Append(wxID_OPEN, _("&Open ..\tCtrl+O"));
    menuFile->Append(wxID_SAVE, _("&Save\tCtrl+S"));
    menuFile->Append(wxID_SAVEAS, _("Save &as ..\tCtrl+Shift+S"));
    menuFile->Append(wxID_CLOSE, _("&Close\tCtrl+W"));
    menuFile->AppendSeparator();
    menuFile->Append(wxID_PRINT_SETUP, _("Print Set&up .."));
    menuFile->Append(wxID_PREVIEW, _("Print Pre&view\tCtrl+Shift+P"));
    menuFile->Append(wxID_PRINT, _("&Print ..\tCtrl+P"));
    menuFile->AppendSeparator();
    menuFile->Append(wxID_PREFERENCES, wxT("Preferences..."), wxT("Change the Settings"));
    menuFile->AppendSeparator();
    menuFile->Append(wxID_EXIT, wxT("E&xit\tAlt-X"), wxT("Quit this program"));

    wxMenu* menuEdit = new wxMenu(wxEmptyString, 0);
    menuEdit->Append(wxID_UNDO, _("&Undo\tCtrl+Z"));
    menuEdit->Append(wxID_REDO, _("&Redo\tCtrl+Shift+Z"));
    menuEdit->AppendSeparator();
    menuEdit->Append(wxID_CUT, _("Cu&t\tCtrl+X"));
    menuEdit->Append(wxID_COPY, _("&Copy\tCtrl+C"));
    menuEdit->Append(wxID_PASTE, _("&Paste\tCtrl+V"));
    menuEdit->Append(wxID_CLEAR, _("&Delete\tDel"));
    menuEdit->AppendSeparator();
    menuEdit->Append(wxID_FIND, _("&Find\tCtrl+F"));
    // Find, Find next, Replace, Replace again and Goto start disabled. No update-UI entry in the
    // event table covers them, so nothing turns them back on.
    menuEdit->Enable(wxID_FIND, false);
    menuEdit->Append(ID_FINDNEXT, _("Find &next\tF3"));
    menuEdit->Enable(ID_FINDNEXT, false);
    menuEdit->Append(ID_REPLACE, _("&Replace\tCtrl+H"));
    menuEdit->Enable(ID_REPLACE, false);
    menuEdit->Append(ID_REPLACENEXT, _("Replace &again\tShift+F4"));
    menuEdit->Enable(ID_REPLACENEXT, false);
    menuEdit->AppendSeparator();
    menuEdit->Append(ID_BRACEMATCH, _("&Match brace\tCtrl+M"));
    menuEdit->Append(ID_GOTO, _("&Goto\tCtrl+G"));
    menuEdit->Enable(ID_GOTO, false);
    menuEdit->AppendSeparator();
    // Tab and Backspace as accelerators would take these keys from every control. The constructor
    // hands the bar to the editor's ReleaseMenuKeys once the editor exists.
    menuEdit->Append(ID_INDENTINC, _("&Indent increase\tTab"));
    menuEdit->Append(ID_INDENTRED, _("I&ndent reduce\tBksp"));
    menuEdit->AppendSeparator();
    menuEdit->Append(wxID_SELECTALL, _("&Select all\tCtrl+A"));
    menuEdit->Append(ID_SELECTLINE, _("Select &line\tCtrl+L"));

    wxMenu* menuCharset = new wxMenu(wxEmptyString, 0);
    menuCharset->Append(ID_USECHARSET_ANSI, _("&ANSI (Windows)"));
    menuCharset->Append(ID_USECHARSET_MAC, _("&MAC (Macintosh)"));

    wxMenu* menuView = new wxMenu(wxEmptyString, 0);
    // These are check items, so the menu can show the state of each view option.
    menuView->AppendCheckItem(ID_FOLDTOGGLE, _("&Toggle current fold\tCtrl+T"));
    menuView->AppendCheckItem(ID_OVERTYPE, _("&Overwrite mode\tIns"));
    menuView->AppendCheckItem(ID_WRAPMODEON, _("&Wrap mode\tCtrl+U"));
    menuView->AppendSeparator();
    menuView->AppendCheckItem(ID_DISPLAYEOL, _("Show line &endings"));
    menuView->AppendCheckItem(ID_INDENTGUIDE, _("Show &indent guides"));
    menuView->AppendCheckItem(ID_LINENUMBER, _("Show line &numbers"));
    menuView->AppendCheckItem(ID_LONGLINEON, _("Show &long line marker"));
    menuView->AppendCheckItem(ID_WHITESPACE, _("Show white&space"));
    menuView->AppendSeparator();
    // The code page choice is a submenu. Its two items are handled by OnEdit like the other editor
    // commands.
    menuView->Append(ID_USECHARSET, _("Use &code page of .."), menuCharset);

    wxMenu* menuChangeCase = new wxMenu(wxEmptyString, 0);
    menuChangeCase->Append(ID_CHANGEUPPER, _("&Upper case"));
    menuChangeCase->Append(ID_CHANGELOWER, _("&Lower case"));

    // CR is the classic Macintosh line end and LF the Linux one.
    wxMenu* menuConvertEOL = new wxMenu(wxEmptyString, 0);
    menuConvertEOL->Append(ID_CONVERTCR, _("CR (&Macintosh)"));
    menuConvertEOL->Append(ID_CONVERTCRLF, _("CR+LF (&Windows)"));
    menuConvertEOL->Append(ID_CONVERTLF, _("LF (&Linux)"));

    wxMenu* menuExtra = new wxMenu(wxEmptyString, 0);
    menuExtra->AppendCheckItem(ID_READONLY, _("&Readonly mode"));
    menuExtra->AppendSeparator();
    menuExtra->Append(ID_CHANGECASE, _("Change &case to .."), menuChangeCase);
    menuExtra->AppendSeparator();
    menuExtra->Append(ID_CONVERTEOL, _("Convert line &endings to .."), menuConvertEOL);

    wxMenu* menuWindow = new wxMenu(wxEmptyString, 0);
    menuWindow->Append(ID_WINDOWPREV, _("&Previous\tCtrl+Shift+Tab"));
    menuWindow->Append(ID_WINDOWNEXT, _("&Next\tCtrl+Tab"));

    wxMenu* menuHelp = new wxMenu(wxEmptyString, 0);
    menuHelp->Append(wxID_ABOUT, wxT("&About...\tF1"), wxT("Show About Dialog"));

    // The bar owns the appended menus, and the frame owns the bar once SetMenuBar is called. No
    // menu is deleted here.
    wxMenuBar* menuBar = new wxMenuBar();
    menuBar->Append(menuFile, wxT("&File"));
    menuBar->Append(menuEdit, _("&Edit"));
    menuBar->Append(menuView, _("&View"));
    // GTK lets a menu title's mnemonic win over an item's accelerator, so
    // "E&xtra" would take Alt+X away from File "E&xit".
    menuBar->Append(menuExtra, _("Ex&tra"));
    menuBar->Append(menuWindow, _("&Window"));
    menuBar->Append(menuHelp, wxT("&Help"));
    return menuBar;
}

}  // namespace

OSCWindow::OSCWindow()
    : wxFrame(nullptr, wxID_ANY, wxT("Vardle"), wxDefaultPosition, wxSize(500, 500),
              wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
    // Null while no Preferences dialog exists. OnPreferences creates the dialog, shows it modally
    // and deletes it again.
    prefDialog = nullptr;

    // The menu bar is kept in a local so it can be passed to the editor after createControls has
    // made it.
    wxMenuBar* menuBar = createMenuBar();
    SetMenuBar(menuBar);

    // A text too long for its field ends in an ellipsis and shows whole as
    // the field's tooltip.
    CreateStatusBar(2, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE,
                    0, wxT("status_line"));
    // Field 1 shows nothing, so field 0's messages and their reasons get the room.
    const int statusWidths[] = {-1, FromDIP(20)};
    // A width of -1 gives field 0 all the space left beside field 1's fixed 20 device-independent
    // pixels. In the 500-pixel frame at normal scaling, field 0 gets roughly 480 pixels.
    SetStatusWidths(2, statusWidths);
    SetStatusText(wxT("Welcome to Vardle!"), 0);

    // Creates the notebook and the editor, so m_edit is valid from here on.
    createControls();
    // This must come after both SetMenuBar and createControls: it needs the bar that was set and
    // the editor that was just created.
    m_edit->ReleaseMenuKeys(menuBar);

    // With no file remembered, the editor starts empty. The return value of FileOpen is not used
    // here.
    if (!last_chuck_file.IsEmpty())
        FileOpen(last_chuck_file);
}

OSCWindow::~OSCWindow()
{
    // topsizer only fits the frame and is never the frame's own sizer, so
    // nothing else would free it.
    delete topsizer;
}

// The top sizer is a two-row, one-column grid with its column and both rows growable. Only the
// notebook is added to it.
void OSCWindow::createControls()
{
    topsizer = new wxFlexGridSizer(2, 1, 0, 0);
    topsizer->AddGrowableCol(0);
    topsizer->AddGrowableRow(0);
    topsizer->AddGrowableRow(1);

    // The notebook is a child of the frame. Its pages are panels parented to it, such as the edit
    // tab's panel.
    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    // The centring flags would be void beside wxEXPAND; the toolkit rejects the mix.
    topsizer->Add(notebook, 0, wxEXPAND | wxALL, 0);

    // The edit tab needs both the notebook and topsizer, so it must be built after them.
    createEditTab();

    // Sizes the frame to the sizer's minimum and makes that the frame's minimum size, so the
    // window cannot shrink below its content.
    topsizer->Fit(this);
    topsizer->SetSizeHints(this);
}

// Lays out the edit tab: row 0 holds the file field and the exec button side by side, and row 1
// holds the editor. Only row 1 grows, so extra height goes to the editor.
void OSCWindow::createEditTab()
{
    wxPanel* panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    // The page is added without being asked to become the current one.
    notebook->AddPage(panel, wxT("edit"), false);

    wxFlexGridSizer* panelSizer = new wxFlexGridSizer(2, 1, 0, 0);
    panel->SetSizer(panelSizer);
    panelSizer->AddGrowableCol(0);
    panelSizer->AddGrowableRow(1);

    wxFlexGridSizer* rowSizer = new wxFlexGridSizer(1, 2, 0, 0);
    // Added with no proportion and no flags, the row keeps its natural size instead of stretching
    // across the tab.
    panelSizer->Add(rowSizer, 0, 0, 0);

    // GTK raises the text-enter event only for fields that ask for it.
    chuckFileName = new wxTextCtrl(panel, ID_CHUCKFILENAME, last_chuck_file, wxDefaultPosition,
                                   wxSize(350, 20), wxTE_PROCESS_ENTER, wxDefaultValidator, wxT("text"));
    rowSizer->Add(chuckFileName, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxButton* execButton = new wxButton(panel, ID_EXECCHUCK, wxT("exec chuck"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, wxT("button"));
    rowSizer->Add(execButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // The editor's 600 by 400 starting size feeds the sizer's minimum. That makes the frame larger
    // than the 500 by 500 passed to its constructor once Fit runs.
    m_edit = new Edit(panel, wxID_ANY, wxDefaultPosition, wxSize(600, 400), wxSUNKEN_BORDER | wxVSCROLL);
    // With wxALIGN_CENTER_VERTICAL beside it the toolkit would not let the
    // editor grow in height.
    panelSizer->Add(m_edit, 0, wxEXPAND | wxALL, 5);

    // The panel is fitted first, because the frame's minimum size depends on the panel's new
    // minimum. createControls fits the frame once more after this returns.
    panelSizer->Fit(panel);
    panelSizer->SetSizeHints(panel);
    topsizer->Fit(this);
    topsizer->SetSizeHints(this);
}

// Takes the name by value, turns it into an absolute, normalised path, and returns whatever the
// editor's LoadFile reports. For example, "~/songs/../a.ck" becomes the absolute path of a.ck in
// the home directory.
bool OSCWindow::FileOpen(wxString fname)
{
    wxFileName w(fname, wxPATH_NATIVE);
    // Every normalisation but the letter case and environment variables: a
    // '$' is part of the name of the file chosen.
    w.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE
                    | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT,
                wxEmptyString);
    // The full normalised path replaces the given name before it reaches the editor.
    fname = w.GetFullPath();
    return m_edit->LoadFile(fname);
}

void OSCWindow::OnQuit(wxCommandEvent&)
{
    // Passing false lets a close handler veto the request instead of forcing the frame shut.
    Close(false);
}

void OSCWindow::OnProperties(wxCommandEvent&)
{
}
