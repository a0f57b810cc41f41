// The main window as the user meets it: frame, menus, status line, edit tab.
#include "tests/support/support.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <unistd.h>

#include "controller/oscwindow.h"
#include "controller/xypad.h"
#include "editor/edit.h"

using vt::Pump;

namespace {

// Records the command events that reach the frame before its own table.
class CommandSpy : public wxEvtHandler {
public:
    std::vector<std::pair<wxEventType, int>> seen;
    bool TryBefore(wxEvent& event) override
    {
        if (event.IsCommandEvent())
            seen.emplace_back(event.GetEventType(), event.GetId());
        return false;
    }
    explicit CommandSpy(wxWindow* w) : w(w) { w->PushEventHandler(this); }
    ~CommandSpy() override { w->PopEventHandler(); }
    wxWindow* w;
    bool Saw(wxEventType type, int id) const
    {
        for (auto& s : seen)
            if (s.first == type && s.second == id)
                return true;
        return false;
    }
};

// Reads the frame's static event table.
struct WindowTable : OSCWindow {
    static const wxEventTable& Table() { return sm_eventTable; }
};

const wxEventTableEntry* FindEntry(wxEventType type, int id)
{
    for (const wxEventTableEntry* e = WindowTable::Table().entries; e->m_fn; ++e) {
        int last = e->m_lastId == wxID_ANY ? e->m_id : e->m_lastId;
        if (e->m_eventType == type && id >= e->m_id && id <= last)
            return e;
    }
    return nullptr;
}

// Moves the main window so that `w` stands in the middle of the screen.
void Reach(wxWindow* w)
{
    wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(w), wxTopLevelWindow);
    const wxSize screen = wxGetDisplaySize();
    const wxPoint middle(screen.x / 2, screen.y / 2);
    top->Move(top->GetPosition() + middle - vt::ScreenCentre(w));
    vt::PumpUntil([&] { return vt::ScreenCentre(w) == middle; });
    Pump(50);
}

// The middle of the label of `book`'s tab `page` (tabs on top), in screen
// coordinates.
wxPoint TabLabel(wxNotebook* book, int page)
{
    wxRect label;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < book->GetSize().x; x += 2) {
            long flags = 0;
            if (book->HitTest(wxPoint(x, y), &flags) == page && (flags & wxBK_HITTEST_ONLABEL))
                label = label.IsEmpty() ? wxRect(x, y, 1, 1) : label.Union(wxRect(x, y, 1, 1));
        }
    EXPECT_FALSE(label.IsEmpty()) << "no label for tab " << page;
    return book->ClientToScreen(label.GetPosition() + label.GetSize() / 2);
}


}  // namespace

using MainWindowTest = vt::WindowTest;
using KeysTest = vt::SendingWindowTest;

TEST_F(MainWindowTest, FrameStatusLineAndEditTab)
{
    EXPECT_EQ(win->GetTitle(), "Vardle");
    EXPECT_EQ(win->GetName(), "frame");
    ASSERT_NE(win->GetStatusBar(), nullptr);
    EXPECT_EQ(win->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(0), "Welcome to Vardle!");
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(1), "");

    wxNotebook* book = win->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 1u);
    EXPECT_EQ(book->GetPageText(0), "edit");
    EXPECT_EQ(book->GetSelection(), 0);

    wxTextCtrl* field = win->GetFileField();
    EXPECT_EQ(field->GetId(), ID_CHUCKFILENAME);
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(field->GetSize().GetWidth(), 350);
    wxButton* button = wxDynamicCast(win->FindWindow(ID_EXECCHUCK), wxButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "exec chuck");
    EXPECT_EQ(field->GetParent(), button->GetParent());
    // Field and button side by side at the top, the editor below them.
    EXPECT_LT(button->GetPosition().x, 500);
    EXPECT_GT(button->GetPosition().x, field->GetPosition().x + 349);
    EXPECT_GT(win->GetEditor()->GetPosition().y, field->GetPosition().y + field->GetSize().y);
    EXPECT_EQ(win->GetEditor()->GetText(), "");

    // The frame is fitted around its contents, and that fit is its minimum.
    EXPECT_EQ(win->GetMinSize(), win->GetSize());
    EXPECT_GE(win->GetEditor()->GetSize().GetWidth(), 600);
    EXPECT_GE(win->GetEditor()->GetSize().GetHeight(), 400);
}

TEST_F(MainWindowTest, GrowingTheFrameGrowsOnlyTheEditor)
{
    wxSize editBefore = win->GetEditor()->GetSize();
    wxPoint fieldBefore = win->GetFileField()->GetPosition();
    wxSize fieldSize = win->GetFileField()->GetSize();
    win->SetSize(win->GetSize() + wxSize(120, 80));
    ASSERT_TRUE(vt::PumpUntil([&] { return win->GetEditor()->GetSize().GetWidth() > editBefore.GetWidth(); }));
    EXPECT_EQ(win->GetEditor()->GetSize(), editBefore + wxSize(120, 80));
    EXPECT_EQ(win->GetFileField()->GetPosition(), fieldBefore);
    EXPECT_EQ(win->GetFileField()->GetSize(), fieldSize);

    win->SetSize(wxSize(200, 200));
    vt::PumpUntil([&] { return win->GetSize() == win->GetMinSize(); });
    EXPECT_EQ(win->GetSize(), win->GetMinSize());
}

TEST_F(MainWindowTest, MenuBar)
{
    enum Kind { N, C, S };  // normal, check, submenu
    struct Row {
        int menu;
        int id;
        const char* label;
        Kind kind;
        bool enabled;
    };
    const Row rows[] = {
        {0, wxID_OPEN, "&Open ..\tCtrl+O", N, true},
        {0, wxID_SAVE, "&Save\tCtrl+S", N, true},
        {0, wxID_SAVEAS, "Save &as ..\tCtrl+Shift+S", N, true},
        {0, wxID_CLOSE, "&Close\tCtrl+W", N, true},
        {0, wxID_SEPARATOR, "", N, true},
        {0, wxID_PRINT_SETUP, "Print Set&up ..", N, true},
        {0, wxID_PREVIEW, "Print Pre&view\tCtrl+Shift+P", N, true},
        {0, wxID_PRINT, "&Print ..\tCtrl+P", N, true},
        {0, wxID_SEPARATOR, "", N, true},
        {0, wxID_PREFERENCES, "Preferences...", N, true},
        {0, wxID_SEPARATOR, "", N, true},
        {0, wxID_EXIT, "E&xit\tAlt+X", N, true},
        {1, wxID_UNDO, "&Undo\tCtrl+Z", N, true},
        {1, wxID_REDO, "&Redo\tCtrl+Shift+Z", N, true},
        {1, wxID_SEPARATOR, "", N, true},
        {1, wxID_CUT, "Cu&t\tCtrl+X", N, true},
        {1, wxID_COPY, "&Copy\tCtrl+C", N, true},
        {1, wxID_PASTE, "&Paste\tCtrl+V", N, true},
        {1, wxID_CLEAR, "&Delete\tDel", N, true},
        {1, wxID_SEPARATOR, "", N, true},
        {1, wxID_FIND, "&Find\tCtrl+F", N, false},
        {1, ID_FINDNEXT, "Find &next\tF3", N, false},
        {1, ID_REPLACE, "&Replace\tCtrl+H", N, false},
        {1, ID_REPLACENEXT, "Replace &again\tShift+F4", N, false},
        {1, wxID_SEPARATOR, "", N, true},
        {1, ID_BRACEMATCH, "&Match brace\tCtrl+M", N, true},
        {1, ID_GOTO, "&Goto\tCtrl+G", N, false},
        {1, wxID_SEPARATOR, "", N, true},
        {1, ID_INDENTINC, "&Indent increase\tTab", N, true},
        {1, ID_INDENTRED, "I&ndent reduce\tBksp", N, true},
        {1, wxID_SEPARATOR, "", N, true},
        {1, wxID_SELECTALL, "&Select all\tCtrl+A", N, true},
        {1, ID_SELECTLINE, "Select &line\tCtrl+L", N, true},
        {2, ID_FOLDTOGGLE, "&Toggle current fold\tCtrl+T", C, true},
        {2, ID_OVERTYPE, "&Overwrite mode\tIns", C, true},
        {2, ID_WRAPMODEON, "&Wrap mode\tCtrl+U", C, true},
        {2, wxID_SEPARATOR, "", N, true},
        {2, ID_DISPLAYEOL, "Show line &endings", C, true},
        {2, ID_INDENTGUIDE, "Show &indent guides", C, true},
        {2, ID_LINENUMBER, "Show line &numbers", C, true},
        {2, ID_LONGLINEON, "Show &long line marker", C, true},
        {2, ID_WHITESPACE, "Show white&space", C, true},
        {2, wxID_SEPARATOR, "", N, true},
        {2, ID_USECHARSET, "Use &code page of ..", S, true},
        {3, ID_READONLY, "&Readonly mode", C, true},
        {3, wxID_SEPARATOR, "", N, true},
        {3, ID_CHANGECASE, "Change &case to ..", S, true},
        {3, wxID_SEPARATOR, "", N, true},
        {3, ID_CONVERTEOL, "Convert line &endings to ..", S, true},
        {4, ID_WINDOWPREV, "&Previous\tCtrl+Shift+Tab", N, true},
        {4, ID_WINDOWNEXT, "&Next\tCtrl+Tab", N, true},
        {5, wxID_ABOUT, "&About...\tF1", N, true},
    };
    wxMenuBar* bar = win->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const char* titles[] = {"&File", "&Edit", "&View", "Ex&tra", "&Window", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    for (size_t m = 0; m < 6; ++m)
        EXPECT_EQ(bar->GetMenuLabel(m), titles[m]);

    size_t pos[6] = {0, 0, 0, 0, 0, 0};
    for (const Row& row : rows) {
        wxMenu* menu = bar->GetMenu(row.menu);
        ASSERT_LT(pos[row.menu], menu->GetMenuItemCount()) << row.label;
        wxMenuItem* item = menu->FindItemByPosition(pos[row.menu]++);
        SCOPED_TRACE(row.label);
        if (row.id == wxID_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_EQ(item->GetId(), row.id);
        // GTK keeps the accelerator text as the toolkit normalised it.
        wxString label = item->GetItemLabel();
        label.Replace("Alt-X", "Alt+X");
        wxString expected(row.label);
        // GTK drops the accelerators it cannot bind (Tab, Ctrl+Tab) and
        // names it does not know (Bksp) from the label.
        if (expected.EndsWith("Tab") || expected.EndsWith("Bksp"))
            expected = expected.BeforeFirst('\t');
        EXPECT_EQ(label, expected);
        EXPECT_EQ(item->IsCheckable(), row.kind == C);
        EXPECT_EQ(item->IsSubMenu(), row.kind == S);
        EXPECT_EQ(item->IsEnabled(), row.enabled);
        if (row.kind == C) {
            EXPECT_FALSE(item->IsChecked());
        }
    }
    for (size_t m = 0; m < 6; ++m)
        EXPECT_EQ(pos[m], bar->GetMenu(m)->GetMenuItemCount()) << "menu " << m;

    EXPECT_EQ(bar->GetHelpString(wxID_PREFERENCES), "Change the Settings");
    EXPECT_EQ(bar->GetHelpString(wxID_EXIT), "Quit this program");
    EXPECT_EQ(bar->GetHelpString(wxID_ABOUT), "Show About Dialog");

    // Submenus; line-end labels name the platform each line end belongs to.
    struct Sub {
        int parent;
        std::vector<std::pair<int, const char*>> items;
    };
    const Sub subs[] = {
        {ID_USECHARSET, {{ID_USECHARSET_ANSI, "&ANSI (Windows)"}, {ID_USECHARSET_MAC, "&MAC (Macintosh)"}}},
        {ID_CHANGECASE, {{ID_CHANGEUPPER, "&Upper case"}, {ID_CHANGELOWER, "&Lower case"}}},
        {ID_CONVERTEOL,
         {{ID_CONVERTCR, "CR (&Macintosh)"}, {ID_CONVERTCRLF, "CR+LF (&Windows)"}, {ID_CONVERTLF, "LF (&Linux)"}}},
    };
    for (const Sub& sub : subs) {
        wxMenu* menu = bar->FindItem(sub.parent)->GetSubMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetMenuItemCount(), sub.items.size());
        for (size_t i = 0; i < sub.items.size(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            EXPECT_EQ(item->GetId(), sub.items[i].first);
            EXPECT_EQ(item->GetItemLabel(), wxString(sub.items[i].second));
            EXPECT_FALSE(item->IsCheckable());
        }
    }
}

TEST_F(MainWindowTest, EventTableRoutes)
{
    struct Route {
        wxEventType type;
        int id;
        wxObjectEventFunction fn;
    };
    const Route routes[] = {
        {wxEVT_COMMAND_BUTTON_CLICKED, ID_EXECCHUCK, wxCommandEventHandler(OSCWindow::OnExecChuck)},
        {wxEVT_COMMAND_TEXT_ENTER, ID_CHUCKFILENAME, wxCommandEventHandler(OSCWindow::OnExecChuck)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_EXIT, wxCommandEventHandler(OSCWindow::OnQuit)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_ABOUT, wxCommandEventHandler(OSCWindow::OnAbout)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_PREFERENCES, wxCommandEventHandler(OSCWindow::OnPreferences)},
        {wxEVT_COMMAND_MENU_SELECTED, ID_PROPERTIES, wxCommandEventHandler(OSCWindow::OnProperties)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_OPEN, wxCommandEventHandler(OSCWindow::OnFileOpen)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_CLOSE, wxCommandEventHandler(OSCWindow::OnFileClose)},
        {wxEVT_COMMAND_MENU_SELECTED, wxID_PRINT, wxCommandEventHandler(OSCWindow::OnPrint)},
        {wxEVT_COMMAND_MENU_SELECTED, ID_HILIGHTLAST, wxCommandEventHandler(OSCWindow::OnEdit)},
        {wxEVT_COMMAND_BUTTON_CLICKED, ID_CLOSECONTROL, wxCommandEventHandler(OSCWindow::OnCloseControl)},
        {wxEVT_COMMAND_SLIDER_UPDATED, ID_OSCSLIDER + OSC_PER_KIND - 1, wxCommandEventHandler(OSCWindow::OnSlider)},
        {wxEVT_COMMAND_BUTTON_CLICKED, ID_OSCBUTTON, wxCommandEventHandler(OSCWindow::OnButton)},
        {wxEVT_COMMAND_TOGGLEBUTTON_CLICKED, ID_OSCTOGGLE + 5, wxCommandEventHandler(OSCWindow::OnToggle)},
        {wxEVT_UPDATE_UI, wxID_UNDO, wxUpdateUIEventHandler(OSCWindow::OnUpdateEdit)},
        {wxEVT_UPDATE_UI, ID_USECHARSET_MAC, wxUpdateUIEventHandler(OSCWindow::OnUpdateEdit)},
        {wxEVT_UPDATE_UI, wxID_CLOSE, wxUpdateUIEventHandler(OSCWindow::OnUpdateClose)},
        {wxEVT_CHILD_FOCUS, wxID_ANY, wxChildFocusEventHandler(OSCWindow::OnChildFocus)},
        {wxEVT_NOTEBOOK_PAGE_CHANGED, wxID_ANY, wxBookCtrlEventHandler(OSCWindow::OnPageChanged)},
        {wxEVT_CHAR_HOOK, wxID_ANY, wxKeyEventHandler(OSCWindow::OnCharHook)},
    };
    for (const Route& r : routes) {
        const wxEventTableEntry* e = FindEntry(r.type, r.id);
        ASSERT_NE(e, nullptr) << r.id;
        EXPECT_TRUE(e->m_fn->GetEvtMethod() == r.fn) << r.id;
    }
    EXPECT_NE(FindEntry(wxEVT_XYPAD, ID_OSCXYPAD + OSC_PER_KIND - 1), nullptr);
    // Past a kind's block, and the Window menu: no route.
    EXPECT_EQ(FindEntry(wxEVT_COMMAND_BUTTON_CLICKED, ID_OSCBUTTON + OSC_PER_KIND), nullptr);
    EXPECT_EQ(FindEntry(wxEVT_XYPAD, ID_OSCXYPAD + OSC_PER_KIND), nullptr);
    EXPECT_EQ(FindEntry(wxEVT_COMMAND_MENU_SELECTED, ID_WINDOWNEXT), nullptr);
    EXPECT_EQ(FindEntry(wxEVT_COMMAND_MENU_SELECTED, ID_CONVERTEOL), nullptr);
    EXPECT_EQ(FindEntry(wxEVT_CLOSE_WINDOW, wxID_ANY), nullptr);
    // Items disabled for good are left to their menus.
    for (int id : {int(wxID_FIND), int(ID_FINDNEXT), int(ID_REPLACE), int(ID_REPLACENEXT), int(ID_GOTO)})
        EXPECT_EQ(FindEntry(wxEVT_UPDATE_UI, id), nullptr) << id;

    // 465 entries when each routed control identifier counts as one entry
    // and every other range as one.
    size_t n = 0;
    for (const wxEventTableEntry* e = WindowTable::Table().entries; e->m_fn; ++e)
        n += (e->m_id >= ID_OSCBUTTON && e->m_lastId != wxID_ANY) ? e->m_lastId - e->m_id + 1 : 1;
    EXPECT_EQ(n, 465u);
}

// The button and Enter in the file field each run "exec chuck", which builds
// a tab; the interpreter is the fixture, which ends at once on a missing file.
TEST_F(MainWindowTest, ExecButtonClickAndEnterReachTheFrame)
{
    const std::string dir = vt::TempDir();
    const vt::ScopedValue<wxString> path(OSCWindow::chuck_path, wxT(VARDLE_SOURCE_DIR "/tests/fixtures/chuck/"));
    const vt::ScopedValue<wxString> file(OSCWindow::last_chuck_file);
    const vt::ScopedEnv log("VARDLE_CHUCK_LOG", dir + "/log");
    win->GetFileField()->SetValue(wxString::FromUTF8(dir + "/missing.ck"));
    wxNotebook* book = win->GetNotebook();

    wxButton* button = wxDynamicCast(win->FindWindow(ID_EXECCHUCK), wxButton);
    ASSERT_NE(button, nullptr);
    wxUIActionSimulator sim;
    vt::Click(button);
    EXPECT_TRUE(vt::PumpUntil([&] { return book->GetPageCount() == 2; }));

    book->SetSelection(0);
    win->GetFileField()->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == win->GetFileField(); }));
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(vt::PumpUntil([&] { return book->GetPageCount() == 3; }));
    EXPECT_EQ(book->GetPageText(2), "ctrl \"missing.ck\"");
}

// Every Edit and View key that acts on the editor, pressed anywhere but in
// the editor (each control of a controller tab, the file field, the "exec
// chuck" button, the tab strip), leaves the editor's text, its selection,
// its undo history and its modified state alone; the field keeps its own
// editing keys, and Ctrl+W on a controller tab closes nothing. The editor's
// menu items and Close are disabled while a controller tab is shown, and
// they and their keys act again once the edit tab is back.
TEST_F(KeysTest, KeysChangeOnlyTheTextInView)
{
    const std::string dir = vt::TempDir();
    const std::string path = vt::WriteFile(
        dir + "/keys.ck", "// @button \"go\"\n// @slider \"s\"\n// @toggle \"t\"\n// @xypad \"p\"\nabc\n");
    win->FileOpen(path);
    Edit* ed = win->GetEditor();
    wxNotebook* book = win->GetNotebook();
    win->createControllerTabs(wxT("keys.ck"), ed->GetText());
    ASSERT_TRUE(vt::PumpUntil([&] { return book->GetSelection() == 1; }));
    wxWindow* tab = book->GetPage(1);
    wxTextCtrl* field = win->GetFileField();

    // Shown with the tab, the editor's items say that they do nothing there.
    const int editorItems[] = {wxID_UNDO, wxID_CUT, wxID_PASTE, wxID_CLEAR, wxID_SELECTALL,
                               ID_SELECTLINE, ID_FOLDTOGGLE, ID_OVERTYPE, ID_READONLY, ID_CONVERTCR,
                               wxID_CLOSE};
    wxMenuBar* bar = win->GetMenuBar();
    for (int id : editorItems)
        EXPECT_FALSE(bar->IsEnabled(id)) << id;

    struct Row {
        const char* what;
        int page;
        wxWindow* target;
        const char* fieldAfter;  // the file field's text afterwards
        bool tabFromField;       // reached with Tab from the field, not a click
    };
    const Row rows[] = {
        {"button", 1, tab->FindWindow(ID_OSCBUTTON), "abc.ck", false},
        {"slider", 1, tab->FindWindow(ID_OSCSLIDER), "abc.ck", false},
        {"toggle", 1, tab->FindWindow(ID_OSCTOGGLE), "abc.ck", false},
        {"pad", 1, tab->FindWindow(ID_OSCXYPAD), "abc.ck", false},
        {"file field", 0, field, "clip", false},
        {"exec chuck", 0, win->FindWindow(ID_EXECCHUCK), "abc.ck", true},
        {"tab strip", 0, book, "abc.ck", false},
    };
    struct Key {
        int code, modifiers;
    };
    const Key keys[] = {
        {WXK_DELETE, 0}, {WXK_DELETE, 0}, {WXK_DELETE, 0},
        {'z', wxMOD_CONTROL | wxMOD_SHIFT}, {'z', wxMOD_CONTROL}, {'l', wxMOD_CONTROL},
        {'t', wxMOD_CONTROL}, {'u', wxMOD_CONTROL}, {'m', wxMOD_CONTROL},
        {'a', wxMOD_CONTROL}, {WXK_DELETE, 0}, {'v', wxMOD_CONTROL},
        {'a', wxMOD_CONTROL}, {'x', wxMOD_CONTROL}, {'v', wxMOD_CONTROL}, {WXK_INSERT, 0},
    };
    vt::KeyReleases keysUp;
    wxUIActionSimulator sim;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.target, nullptr);
        // The text as the user left it: changed after the load, one step to
        // undo, the caret at the start.
        win->FileOpen(path);
        ed->GotoPos(0);
        ed->AddText(wxT("x"));
        ed->GotoPos(0);
        const wxString text = ed->GetText();
        field->SetValue(wxT("abc.ck"));
        vt::SetClipboardText(wxT("clip"));

        book->SetSelection(r.page);
        wxWindow* clicked = r.tabFromField ? field : r.target;
        Reach(clicked);
        vt::ClickAt(clicked == book ? TabLabel(book, 0) : vt::ScreenCentre(clicked));
        if (r.tabFromField) {
            ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
            vt::TypeKey(sim, keysUp, WXK_TAB);
        }
        ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == r.target; }));
        if (r.target == field)
            field->SetInsertionPoint(0);
        const bool ticks[] = {bar->IsChecked(ID_FOLDTOGGLE), bar->IsChecked(ID_OVERTYPE),
                              bar->IsChecked(ID_WRAPMODEON)};
        for (const Key& k : keys) {
            // In a text field Ctrl+M is a line end: Enter, which runs "exec chuck".
            if (r.target == field && k.code == 'm')
                continue;
            vt::TypeKey(sim, keysUp, k.code, k.modifiers);
        }
        if (r.page == 1) {
            vt::SeenBox seen;
            wxTEST_DIALOG(vt::TypeKey(sim, keysUp, 'w', wxMOD_CONTROL),
                          vt::ExpectBox(&seen, wxID_NO).Optional());
            EXPECT_EQ(seen.message, wxString()) << "Ctrl+W asked about the text out of view";
        }
        EXPECT_EQ(ed->GetText(), text);
        EXPECT_TRUE(ed->Modified());
        EXPECT_TRUE(ed->CanUndo());
        EXPECT_FALSE(ed->GetOvertype());
        EXPECT_EQ(ed->GetWrapMode(), wxSTC_WRAP_NONE);
        EXPECT_EQ(ed->GetSelectionStart(), ed->GetSelectionEnd());
        EXPECT_EQ(field->GetValue(), r.fieldAfter);
        // A menu tick shows what the command did, nothing, once its menu
        // opens, which updates it.
        win->DoMenuUpdates();
        EXPECT_EQ(bar->IsChecked(ID_FOLDTOGGLE), ticks[0]);
        EXPECT_EQ(bar->IsChecked(ID_OVERTYPE), ticks[1]);
        EXPECT_EQ(bar->IsChecked(ID_WRAPMODEON), ticks[2]);
    }

    // Edit > Paste chosen in the menu pastes into the field that has the
    // focus, over its selection.
    vt::Click(field);
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    field->SelectAll();
    vt::SetClipboardText(wxT("menu"));
    const wxString text = ed->GetText();
    vt::TypeKey(sim, keysUp, 'e', wxMOD_ALT);
    sim.Char('p');
    EXPECT_TRUE(vt::PumpUntil([&] { return field->GetValue() == wxT("menu"); })) << field->GetValue();
    EXPECT_EQ(ed->GetText(), text);
    // The menu offered none of the editor's own commands for the field; they
    // and their keys are back as soon as the editor has the focus.
    EXPECT_FALSE(bar->IsEnabled(ID_SELECTLINE));
    vt::Click(ed);
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == ed; }));
    EXPECT_TRUE(bar->IsEnabled(ID_SELECTLINE));
    ed->GotoPos(0);
    vt::TypeKey(sim, keysUp, 'l', wxMOD_CONTROL);
    EXPECT_EQ(ed->GetSelectedText(), text.BeforeFirst('\n') + wxT("\n"));

    // A command that no key sent, as a menu item chosen with the mouse, acts
    // on the editor while the focus is on the button beside it.
    wxWindow* exec = win->FindWindow(ID_EXECCHUCK);
    exec->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == exec; }));
    vt::SendMenu(win, wxID_SELECTALL);
    EXPECT_EQ(ed->GetSelectedText(), ed->GetText());

    // Closing the controller tab brings the edit tab back, and with it the
    // editor's items and keys.
    book->SetSelection(1);
    wxWindow* close = tab->FindWindow(ID_CLOSECONTROL);
    Reach(close);
    vt::Click(close);
    ASSERT_TRUE(vt::PumpUntil([&] { return book->GetPageCount() == 1; }));
    for (int id : editorItems)
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    EXPECT_FALSE(bar->IsEnabled(wxID_FIND));
    ed->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == ed; }));
    sim.Char('a', wxMOD_CONTROL);
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(vt::PumpUntil([&] { return ed->GetText().empty(); })) << ed->GetText();
}

TEST_F(MainWindowTest, DisabledItemsShortcutsDoNothing)
{
    CommandSpy spy(win);
    win->GetFileField()->SetFocus();
    vt::PumpUntil([&] { return wxWindow::FindFocus() == win->GetFileField(); });
    wxUIActionSimulator sim;
    sim.Char('f', wxMOD_CONTROL);
    sim.Char(WXK_F3);
    sim.Char('g', wxMOD_CONTROL);
    sim.Char('t', wxMOD_CONTROL);  // an enabled one, to know input arrived
    ASSERT_TRUE(vt::PumpUntil([&] { return spy.Saw(wxEVT_COMMAND_MENU_SELECTED, ID_FOLDTOGGLE); }));
    EXPECT_FALSE(spy.Saw(wxEVT_COMMAND_MENU_SELECTED, wxID_FIND));
    EXPECT_FALSE(spy.Saw(wxEVT_COMMAND_MENU_SELECTED, ID_FINDNEXT));
    EXPECT_FALSE(spy.Saw(wxEVT_COMMAND_MENU_SELECTED, ID_GOTO));
}

TEST(MainWindowStart, RelativeLastFileIsLoadedAbsoluteWhileTheFieldKeepsIt)
{
    std::string dir = vt::TempDir();
    vt::WriteFile(dir + "/rel.ck", "// @slider \"a\"\n");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    {
        const vt::ScopedValue<wxString> set(OSCWindow::last_chuck_file, wxT("sub/../rel.ck"));
        OSCWindow* w = new OSCWindow();
        EXPECT_EQ(w->GetFileField()->GetValue(), "sub/../rel.ck");
        EXPECT_EQ(w->GetEditor()->GetFilename(), wxString(dir + "/rel.ck"));
        EXPECT_EQ(w->GetEditor()->GetText(), "// @slider \"a\"\n");
        EXPECT_FALSE(w->GetEditor()->Modified());
        vt::DestroyWindow(w);
    }
    ASSERT_EQ(chdir(old), 0);
}

TEST(MainWindowStart, BadLastFileStillOpensTheWindow)
{
    std::string dir = vt::TempDir();
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) & 0xff);
    vt::WriteFile(dir + "/binary.ck", binary);
    std::string big;
    big.reserve(20u << 20);
    while (big.size() < (20u << 20))
        big += "SinOsc s => dac; // @slider \"freq\" and a long comment to fill the line\n";
    vt::WriteFile(dir + "/big.ck", big);

    struct Case {
        std::string path;
        std::string loaded;  // the editor's bytes
    };
    const Case cases[] = {
        {dir + "/missing.ck", ""},
        {dir, ""},  // a folder
        {"/dev/zero", ""},
        {dir + "/binary.ck", binary},
        {dir + "/big.ck", big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const vt::ScopedValue<wxString> set(OSCWindow::last_chuck_file, c.path);
        OSCWindow* w = new OSCWindow();
        w->Show(true);
        EXPECT_TRUE(w->IsShown());
        EXPECT_EQ(w->GetFileField()->GetValue(), wxString(c.path));
        const wxCharBuffer loaded = w->GetEditor()->GetTextRaw();
        EXPECT_TRUE(std::string(loaded.data(), loaded.length()) == c.loaded)
            << loaded.length() << " bytes loaded of " << c.loaded.size();
        EXPECT_FALSE(w->GetEditor()->Modified());
        vt::DestroyWindow(w);
    }
}
