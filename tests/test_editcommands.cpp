// The editor's commands, reached the way the user reaches them: menu commands
// sent to the main window (which forwards them) and real keys and clicks.
#include "tests/support/support.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controller/oscwindow.h"
#include "editor/edit.h"

using vt::Pump;

namespace {

// Static event tables are protected; these expose them for reading.
struct EditTable : Edit {
    static const wxEventTable& Get() { return sm_eventTable; }
    static const wxEventTable* Base() { return &wxStyledTextCtrl::sm_eventTable; }
};
struct WindowTable : OSCWindow {
    static const wxEventTable& Get() { return sm_eventTable; }
};

// The menu-command identifiers of a table whose handler matches `fn`
// (any handler when `fn` is null).
std::set<int> MenuIds(const wxEventTable& table, wxObjectEventFunction fn)
{
    // The same kind of functor that the table macros make.
    std::unique_ptr<wxEventFunctor> want(
        fn ? wxNewEventTableFunctor(wxEVT_COMMAND_MENU_SELECTED, fn) : nullptr);
    std::set<int> ids;
    for (const wxEventTableEntry* e = table.entries; e->m_fn; ++e) {
        if (e->m_eventType != wxEVT_COMMAND_MENU_SELECTED)
            continue;
        if (want && !e->m_fn->IsMatching(*want))
            continue;
        const int last = e->m_lastId == wxID_ANY ? e->m_id : e->m_lastId;
        for (int id = e->m_id; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

std::string Raw(Edit* ed)
{
    wxCharBuffer buf = ed->GetTextRaw();
    return std::string(buf.data(), buf.length());
}

// Records the menu commands that reach the frame, and stops those in
// `blocked` there.
class MenuSpy : public wxEvtHandler {
public:
    std::vector<int> ids;
    std::set<int> blocked;
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_COMMAND_MENU_SELECTED)
            return false;
        ids.push_back(event.GetId());
        return blocked.count(event.GetId()) > 0;
    }
};

class EditCommandsTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        ed = win->GetEditor();
        ASSERT_NE(ed, nullptr);
    }

    void FocusEditor()
    {
        win->Raise();
        ed->SetFocus();
        EXPECT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == ed; }));
    }

    // Sees the events of one kind that reach one window.
    struct Seen : wxEventFilter {
        Seen(wxWindow* w, wxEventType type) : w(w), type(type) { wxEvtHandler::AddFilter(this); }
        ~Seen() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& e) override
        {
            count += e.GetEventType() == type && e.GetEventObject() == w;
            return Event_Skip;
        }
        wxWindow* w;
        wxEventType type;
        int count = 0;
    };

    // Whether the character cell at `pos` shows `colour` anywhere, once the
    // editor has drawn itself anew.
    bool CellShows(int pos, const wxColour& colour)
    {
        Seen paints(ed, wxEVT_PAINT);
        ed->Refresh();
        EXPECT_TRUE(vt::PumpUntil([&] { return paints.count > 0; }));
        const wxPoint a = ed->PointFromPosition(pos);
        const int w = ed->PointFromPosition(pos + 1).x - a.x;
        const int h = ed->TextHeight(ed->LineFromPosition(pos));
        wxClientDC window(ed);
        wxBitmap bmp(w, h);
        {
            wxMemoryDC mem(bmp);
            mem.Blit(0, 0, w, h, &window, a.x, a.y);
        }
        const wxImage img = bmp.ConvertToImage();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (img.GetRed(x, y) == colour.Red() && img.GetGreen(x, y) == colour.Green()
                    && img.GetBlue(x, y) == colour.Blue())
                    return true;
        return false;
    }

    Edit* ed = nullptr;
};

}  // namespace

// A command that the editor left unhandled would climb back to the main
// window's forwarding handler, so both tables must name the same commands.
TEST(EditCommandTables, ForwardedSetEqualsHandledSet)
{
    const wxEventTable& edit = EditTable::Get();
    const wxEventTable& window = WindowTable::Get();

    int entries = 0;
    for (const wxEventTableEntry* e = edit.entries; e->m_fn; ++e)
        ++entries;
    EXPECT_EQ(entries, 36);
    EXPECT_EQ(edit.entries[0].m_eventType, wxEVT_SIZE);
    EXPECT_EQ(edit.entries[34].m_eventType, wxEVT_STC_MARGINCLICK);
    EXPECT_EQ(edit.entries[35].m_eventType, wxEVT_STC_CHARADDED);

    std::set<int> handled = MenuIds(edit, nullptr);
    std::set<int> forwarded = MenuIds(window, wxCommandEventHandler(OSCWindow::OnEdit));
    EXPECT_EQ(handled, forwarded);
    EXPECT_EQ(handled.size(), 33u + 99u);  // 33 entries, one of them a range of 100
    EXPECT_EQ(handled.count(ID_PROPERTIES), 0u);
    EXPECT_EQ(handled.count(ID_WINDOWNEXT), 0u);
    EXPECT_EQ(edit.baseTable, EditTable::Base());
}

TEST_F(EditCommandsTest, GuardedCommandsDoNothingOnReadOnlyTextOrEmptySelection)
{
    struct Case {
        const char* what;
        bool readOnly;
        int selFrom, selTo;
        int command;
    };
    const Case cases[] = {
        {"cut, empty selection", false, 2, 2, wxID_CUT},
        {"copy, empty selection", false, 2, 2, wxID_COPY},
        {"cut, read-only", true, 0, 3, wxID_CUT},
        {"delete, read-only", true, 0, 3, wxID_CLEAR},
        {"paste, read-only", true, 0, 3, wxID_PASTE},
        {"indent, read-only", true, 0, 0, ID_INDENTINC},
        {"upper case, read-only", true, 0, 3, ID_CHANGEUPPER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed->SetReadOnly(false);
        ed->SetText(wxT("abc def"));
        vt::SetClipboardText(wxT("sentinel"));
        ed->SetSelection(c.selFrom, c.selTo);
        if (c.readOnly)
            vt::SendMenu(win, ID_READONLY);
        EXPECT_EQ(ed->GetReadOnly(), c.readOnly);
        vt::SendMenu(win, c.command);
        EXPECT_EQ(ed->GetText(), wxT("abc def"));
        EXPECT_EQ(vt::ClipboardText(), wxT("sentinel"));
    }
    ed->SetReadOnly(false);

    // The same commands act once the text is editable and something is selected.
    ed->SetText(wxT("abc def"));
    ed->SetSelection(0, 4);
    vt::SendMenu(win, wxID_CUT);
    EXPECT_EQ(ed->GetText(), wxT("def"));
    EXPECT_EQ(vt::ClipboardText(), wxT("abc "));
    ed->GotoPos(3);
    vt::SendMenu(win, wxID_PASTE);
    EXPECT_EQ(ed->GetText(), wxT("defabc "));
    vt::SendMenu(win, wxID_UNDO);
    EXPECT_EQ(ed->GetText(), wxT("def"));
    vt::SendMenu(win, wxID_REDO);
    EXPECT_EQ(ed->GetText(), wxT("defabc "));
}

TEST_F(EditCommandsTest, SelectAllAndSelectLine)
{
    ed->SetText(wxT("one\ntwo\nthree"));
    ed->GotoPos(5);
    vt::SendMenu(win, ID_SELECTLINE);
    EXPECT_EQ(ed->GetSelectedText(), wxT("two\n"));
    ed->GotoPos(10);
    vt::SendMenu(win, ID_SELECTLINE);  // last line: up to the end of the text
    EXPECT_EQ(ed->GetSelectedText(), wxT("three"));
    vt::SendMenu(win, wxID_SELECTALL);
    EXPECT_EQ(ed->GetSelectionStart(), 0);
    EXPECT_EQ(ed->GetSelectionEnd(), ed->GetTextLength());
}

TEST_F(EditCommandsTest, BraceMatchHighlightsSelectsOrShowsABadBrace)
{
    const wxColour light(255, 0, 0), bad(0, 200, 0);
    ed->StyleSetBackground(wxSTC_STYLE_BRACELIGHT, light);
    ed->StyleSetBackground(wxSTC_STYLE_BRACEBAD, bad);
    ed->SetCaretLineVisible(false);

    struct Case {
        const char* text;
        int caret;
        const char* selected;  // nullptr: the selection stays empty at the caret
        int lit;               // a position shown in the matched-brace style, or -1
        int badPos;            // the position shown as a bad brace, or -1
    };
    const Case cases[] = {
        {"x(ab)y", 1, "ab", 4, -1},    // highlight: the letter after '(' and the ')'
        {"x()y", 1, nullptr, -1, 1},   // adjacent pair: the '(' is bad
        {"x(ab)y", 4, nullptr, -1, 4}, // before the closing one
        {"xab", 1, nullptr, -1, 1},    // no brace at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.caret));
        ed->SetText(c.text);
        ed->GotoPos(c.caret);
        vt::SendMenu(win, ID_BRACEMATCH);
        if (c.selected) {
            EXPECT_EQ(ed->GetSelectedText(), wxString(c.selected));
        } else {
            EXPECT_EQ(ed->GetSelectionStart(), c.caret);
            EXPECT_EQ(ed->GetSelectionEnd(), c.caret);
        }
        if (c.lit >= 0) {
            EXPECT_TRUE(CellShows(c.lit, light));
            EXPECT_FALSE(CellShows(c.caret, light));  // the '(' itself stays plain
        }
        if (c.badPos >= 0) {
            EXPECT_TRUE(CellShows(c.badPos, bad));
            EXPECT_FALSE(CellShows(c.badPos + 1, bad));
            EXPECT_FALSE(CellShows(c.badPos + 1, light));
        }
    }
}

TEST_F(EditCommandsTest, EnterCopiesThePreviousLinesIndentation)
{
    struct Case {
        const char* text;
        int eolMode;
        const char* after;
    };
    const Case cases[] = {
        {"        foo", wxSTC_EOL_LF, "        foo\n        "},
        {"foo", wxSTC_EOL_LF, "foo\n"},
        {"    foo", wxSTC_EOL_CRLF, "    foo\r\n    "},
        {"    foo", wxSTC_EOL_CR, "    foo\r"},  // no line feed typed: nothing copied
    };
    FocusEditor();
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ed->SetEOLMode(c.eolMode);
        ed->SetText(c.text);
        ed->GotoPos(ed->GetTextLength());
        sim.Char(WXK_RETURN);
        vt::PumpUntil([&] { return Raw(ed) == c.after; }, 2000);
        EXPECT_EQ(Raw(ed), std::string(c.after));
        EXPECT_EQ(ed->GetCurrentPos(), ed->GetTextLength());
    }
}

// The toolkit cannot bind Tab as a menu accelerator on every platform; the
// key must indent all the same, and so must the Edit menu's command.
TEST_F(EditCommandsTest, TabKeyAndIndentCommandIndent)
{
    MenuSpy spy;
    win->PushEventHandler(&spy);
    ed->SetText(wxT("foo"));
    ed->GotoPos(0);
    FocusEditor();
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    EXPECT_TRUE(vt::PumpUntil([&] { return ed->GetText() == wxT("    foo"); }, 2000)) << ed->GetText();
    EXPECT_EQ(ed->GetCurrentPos(), 4);
    EXPECT_EQ(ed->FindFocus(), ed);

    vt::SendMenu(win, ID_INDENTINC);
    EXPECT_EQ(ed->GetText(), wxT("        foo"));

    // A selection over several lines indents each of them.
    ed->SetText(wxT("a\nb\n"));
    ed->SetSelection(0, 3);
    vt::SendMenu(win, ID_INDENTINC);
    EXPECT_EQ(ed->GetText(), wxT("    a\n    b\n"));
    win->PopEventHandler();
}

TEST_F(EditCommandsTest, BackspaceStaysWithTheEditorAndIndentReduceDeletesBack)
{
    MenuSpy spy;
    win->PushEventHandler(&spy);
    FocusEditor();
    wxUIActionSimulator sim;

    ed->SetText(wxT("abcd"));
    ed->GotoPos(2);
    sim.Char(WXK_BACK);
    EXPECT_TRUE(vt::PumpUntil([&] { return ed->GetText() == wxT("acd"); }, 2000)) << ed->GetText();
    ed->SetText(wxT("        x"));
    ed->GotoPos(8);
    sim.Char(WXK_BACK);
    EXPECT_TRUE(vt::PumpUntil([&] { return ed->GetText() == wxT("    x"); }, 2000)) << ed->GetText();
    // The key went to the editor, not through a menu command.
    EXPECT_TRUE(spy.ids.empty());

    ed->SetText(wxT("abcd"));
    ed->GotoPos(2);
    vt::SendMenu(win, ID_INDENTRED);
    EXPECT_EQ(ed->GetText(), wxT("acd"));
    ed->SetText(wxT("        x"));
    ed->GotoPos(8);
    vt::SendMenu(win, ID_INDENTRED);
    EXPECT_EQ(ed->GetText(), wxT("    x"));
    win->PopEventHandler();
}

// Every shortcut that a menu shows, pressed in the editor, runs that menu's
// command and not the editor's own binding for the key: the text changes
// only where the command edits it.
TEST_F(EditCommandsTest, EveryMenuShortcutRunsItsMenuCommand)
{
    const wxString text = wxT("one\nTWO\nthree\n");
    struct Row {
        int key;
        int modifiers;
        int command;        // 0: no command reaches the frame
        const char* after;  // the text afterwards; null: unchanged
    };
    const Row rows[] = {
        {'o', wxMOD_CONTROL, wxID_OPEN, nullptr},
        {'s', wxMOD_CONTROL, wxID_SAVE, nullptr},
        {'s', wxMOD_CONTROL | wxMOD_SHIFT, wxID_SAVEAS, nullptr},
        {'w', wxMOD_CONTROL, wxID_CLOSE, ""},
        {'p', wxMOD_CONTROL | wxMOD_SHIFT, wxID_PREVIEW, nullptr},
        {'p', wxMOD_CONTROL, wxID_PRINT, nullptr},
        {'x', wxMOD_ALT, wxID_EXIT, nullptr},
        {'z', wxMOD_CONTROL, wxID_UNDO, nullptr},
        {'z', wxMOD_CONTROL | wxMOD_SHIFT, wxID_REDO, nullptr},
        {'x', wxMOD_CONTROL, wxID_CUT, "one\nO\nthree\n"},
        {'c', wxMOD_CONTROL, wxID_COPY, nullptr},
        {'v', wxMOD_CONTROL, wxID_PASTE, "one\nclipO\nthree\n"},
        // Left to the editor, Delete would be typed as a character; its own
        // binding runs the same Clear as the menu's.
        {WXK_DELETE, 0, 0, "one\nO\nthree\n"},
        {'f', wxMOD_CONTROL, 0, nullptr},  // disabled items
        {WXK_F3, 0, 0, nullptr},
        {'h', wxMOD_CONTROL, 0, nullptr},
        {WXK_F4, wxMOD_SHIFT, 0, nullptr},
        {'g', wxMOD_CONTROL, 0, nullptr},
        {'m', wxMOD_CONTROL, ID_BRACEMATCH, nullptr},
        {'a', wxMOD_CONTROL, wxID_SELECTALL, nullptr},
        {'l', wxMOD_CONTROL, ID_SELECTLINE, nullptr},
        {'t', wxMOD_CONTROL, ID_FOLDTOGGLE, nullptr},
        {WXK_INSERT, 0, ID_OVERTYPE, nullptr},
        {'u', wxMOD_CONTROL, ID_WRAPMODEON, nullptr},
        {WXK_TAB, wxMOD_CONTROL, 0, nullptr},  // the Window menu does nothing
        {WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, 0, nullptr},
        {WXK_F1, 0, wxID_ABOUT, nullptr},
    };

    // The table holds every accelerator of the menus, which name letters in
    // upper case.
    const auto accelKey = [](int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; };
    std::set<std::pair<int, int>> pressed;
    for (const Row& r : rows)
        pressed.emplace(accelKey(r.key), r.modifiers);
    std::function<void(wxMenu*)> check = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSubMenu())
                check(item->GetSubMenu());
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (accel) {
                EXPECT_EQ(pressed.count({accel->GetKeyCode(), accel->GetFlags()}), 1u) << accel->ToString();
            }
        }
    };
    for (size_t m = 0; m < win->GetMenuBar()->GetMenuCount(); ++m)
        check(win->GetMenuBar()->GetMenu(m));

    MenuSpy spy;
    // Dialogs and the end of the run are not this test's business.
    spy.blocked = {wxID_OPEN, wxID_SAVEAS, wxID_PREVIEW, wxID_PRINT, wxID_EXIT, wxID_ABOUT};
    win->PushEventHandler(&spy);
    vt::KeyReleases keysUp;
    wxUIActionSimulator sim;
    for (const Row& r : rows) {
        wxAcceleratorEntry accel(r.modifiers, accelKey(r.key));
        SCOPED_TRACE(accel.ToString().utf8_string());
        ed->SetText(text);
        ed->EmptyUndoBuffer();
        ed->SetSavePoint();
        ed->SetSelection(4, 6);
        vt::SetClipboardText(wxT("clip"));
        if (ed->FindFocus() != ed)
            FocusEditor();
        spy.ids.clear();
        vt::TypeKey(sim, keysUp, r.key, r.modifiers);
        if (r.command)
            vt::PumpUntil([&] { return !spy.ids.empty(); }, 2000);
        EXPECT_EQ(spy.ids, r.command ? std::vector<int> {r.command} : std::vector<int> {});
        EXPECT_EQ(ed->GetText(), r.after ? wxString(r.after) : text);
        ed->SetOvertype(false);
        ed->SetWrapMode(wxSTC_WRAP_NONE);
    }
    win->PopEventHandler();
}

TEST_F(EditCommandsTest, LineEndConversionRewritesEveryEndAndNewOnesFollow)
{
    struct Case {
        int command;
        int mode;
        const char* bytes;
    };
    const Case cases[] = {
        {ID_CONVERTCR, wxSTC_EOL_CR, "a\rb\rc\rd\r"},
        {ID_CONVERTCRLF, wxSTC_EOL_CRLF, "a\r\nb\r\nc\r\nd\r\n"},
        {ID_CONVERTLF, wxSTC_EOL_LF, "a\nb\nc\nd\n"},
    };
    FocusEditor();
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ed->SetText(wxT("a\rb\r\nc\nd"));
        vt::SendMenu(win, c.command);
        EXPECT_EQ(ed->GetEOLMode(), c.mode);
        ed->GotoPos(ed->GetTextLength());
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(vt::PumpUntil([&] { return Raw(ed) == c.bytes; }, 2000)) << Raw(ed);
    }
}

// The first line end of a text, whichever it is, is the one new lines get.
TEST(LineEnds, FirstLineEndSetsTheMode)
{
    const struct {
        const char* bytes;
        int mode;
    } rows[] = {
        {"a\nb\r\n", wxSTC_EOL_LF},   {"a\r\nb\n", wxSTC_EOL_CRLF}, {"a\rb\r\n", wxSTC_EOL_CR},
        {"a\r", wxSTC_EOL_CR},         {"\n\r", wxSTC_EOL_LF},       {"a\r\r\n", wxSTC_EOL_CR},
        {"no line end", -1},           {"", -1},
    };
    for (const auto& r : rows)
        for (const int current : {wxSTC_EOL_CRLF, wxSTC_EOL_CR, wxSTC_EOL_LF})
            EXPECT_EQ(LineEndModeOf(r.bytes, current), r.mode < 0 ? current : r.mode) << r.bytes;
}

// Enter in a file just opened adds that file's line end, also after a file
// with another one; a file without a line end keeps the last mode.
TEST_F(EditCommandsTest, EnterAddsTheOpenedFilesLineEnd)
{
    const std::string dir = vt::TempDir();
    const struct {
        const char* bytes;
        const char* after;
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb", "a\rb\r"},
        {"ab", "ab\r"},
        {"a\nb", "a\nb\n"},
        {"a\r\nb\nc\r", "a\r\nb\nc\r\r\n"},
    };
    wxUIActionSimulator sim;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        win->FileOpen(vt::WriteFile(dir + "/eol.ck", c.bytes));
        ed->GotoPos(ed->GetTextLength());
        FocusEditor();
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(vt::PumpUntil([&] { return Raw(ed) == c.after; }, 2000)) << Raw(ed);
    }
}

TEST_F(EditCommandsTest, CaseChangeActsOnTheSelection)
{
    ed->SetText(wxT("Hello World"));
    ed->SetSelection(0, 5);
    vt::SendMenu(win, ID_CHANGEUPPER);
    EXPECT_EQ(ed->GetText(), wxT("HELLO World"));
    ed->SetSelection(0, 7);
    vt::SendMenu(win, ID_CHANGELOWER);
    EXPECT_EQ(ed->GetText(), wxT("hello world"));
}

TEST_F(EditCommandsTest, ViewTogglesFlipTheEditorStateBothWays)
{
    struct Case {
        int command;
        std::function<int()> state;
        int off, on;
    };
    const int nrWidth = ed->GetLineNrMarginWidth();
    ASSERT_GT(nrWidth, 0);
    const Case cases[] = {
        {ID_DISPLAYEOL, [&] { return (int)ed->GetViewEOL(); }, 0, 1},
        {ID_INDENTGUIDE, [&] { return ed->GetIndentationGuides(); }, 0, 1},
        {ID_LINENUMBER, [&] { return ed->GetMarginWidth(0); }, 0, nrWidth},
        {ID_LONGLINEON, [&] { return ed->GetEdgeMode(); }, wxSTC_EDGE_NONE, wxSTC_EDGE_LINE},
        {ID_WHITESPACE, [&] { return ed->GetViewWhiteSpace(); }, wxSTC_WS_INVISIBLE,
         wxSTC_WS_VISIBLEALWAYS},
        {ID_OVERTYPE, [&] { return (int)ed->GetOvertype(); }, 0, 1},
        {ID_READONLY, [&] { return (int)ed->GetReadOnly(); }, 0, 1},
        {ID_WRAPMODEON, [&] { return ed->GetWrapMode(); }, wxSTC_WRAP_NONE, wxSTC_WRAP_WORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(c.state(), c.off);
        vt::SendMenu(win, c.command);
        EXPECT_EQ(c.state(), c.on);
        vt::SendMenu(win, c.command);
        EXPECT_EQ(c.state(), c.off);
    }
}

TEST_F(EditCommandsTest, CodePageCommandsResetStylesAndKeepTheTextWhole)
{
    // What the control reports for a style set to the ANSI character set.
    ed->StyleSetCharacterSet(wxSTC_STYLE_MAX, wxSTC_CHARSET_ANSI);
    const int ansi = ed->StyleGetCharacterSet(wxSTC_STYLE_MAX);
    ed->StyleSetCharacterSet(wxSTC_STYLE_MAX, wxSTC_CHARSET_EASTEUROPE);
    ASSERT_NE(ed->StyleGetCharacterSet(wxSTC_STYLE_MAX), ansi);

    const std::string dir = vt::TempDir();
    for (int command : {ID_USECHARSET_ANSI, ID_USECHARSET_MAC}) {
        SCOPED_TRACE(command);
        for (int n = 0; n <= 38; ++n)
            ed->StyleSetCharacterSet(n, wxSTC_CHARSET_EASTEUROPE);
        ed->SetText(wxString::FromUTF8("caf\xc3\xa9 \xe2\x82\xac"));
        vt::SendMenu(win, command);
        for (int n = 0; n <= 38; ++n)
            EXPECT_EQ(ed->StyleGetCharacterSet(n), ansi) << "style " << n;

        // Non-ASCII text survives editing and saving: the backspace removes
        // the whole euro sign, and the file gets the remaining bytes.
        ed->GotoPos(ed->GetTextLength());
        vt::SendMenu(win, ID_INDENTRED);
        EXPECT_EQ(ed->GetText(), wxString::FromUTF8("caf\xc3\xa9 "));
        const std::string path = dir + "/cp.txt";
        ASSERT_TRUE(ed->SaveFile(wxString(path)));
        EXPECT_EQ(vt::ReadFile(path), "caf\xc3\xa9 ");
    }
}

TEST_F(EditCommandsTest, ScrollWidthCountsBothMarginsOnEveryResize)
{
    // The line-number margin of the test machine's font (56 pixels, see the
    // editor's own tests) and the fold margin's 16.
    const int margins = 56 + 16;
    for (int width : {700, 900}) {
        const int before = ed->GetClientSize().x;
        win->SetSize(wxSize(width, 600));
        // The editor has followed the frame and then handled its resize.
        vt::PumpUntil([&] {
            return ed->GetClientSize().x != before && ed->GetScrollWidth() == ed->GetClientSize().x + margins;
        });
        EXPECT_NE(ed->GetClientSize().x, before);
        EXPECT_EQ(ed->GetScrollWidth(), ed->GetClientSize().x + margins);
    }
}

namespace {

// A ChucK file whose lines 0 and 1 are fold headers.
const char* const kChucK =
    "fun void beat() {\n"        // 0: header of the function
    "    while (true) {\n"       // 1: header of the loop
    "        1::second => now;\n" // 2
    "    }\n"                     // 3
    "}\n";                        // 4

class FoldTest : public EditCommandsTest {
protected:
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        win->FileOpen(vt::WriteFile(vt::TempDir() + "/beat.ck", kChucK));
        ed->Colourise(0, -1);
        ASSERT_TRUE(ed->GetFoldLevel(0) & wxSTC_FOLDLEVELHEADERFLAG);
        ASSERT_TRUE(ed->GetFoldLevel(1) & wxSTC_FOLDLEVELHEADERFLAG);
        ASSERT_FALSE(ed->GetFoldLevel(2) & wxSTC_FOLDLEVELHEADERFLAG);
    }

    // A real click in the fold margin beside `line`.
    void ClickFoldMargin(int line)
    {
        const int x = ed->GetMarginWidth(0) + ed->GetMarginWidth(1) + ed->GetMarginWidth(2) / 2;
        const int y = ed->PointFromPosition(ed->PositionFromLine(line)).y + ed->TextHeight(line) / 2;
        Seen clicks(ed, wxEVT_STC_MARGINCLICK);
        vt::ClickAt(ed->ClientToScreen(wxPoint(x, y)));
        EXPECT_TRUE(vt::PumpUntil([&] { return clicks.count > 0; }));
    }
};

}  // namespace

TEST_F(FoldTest, MarginClickTogglesAHeaderAndIgnoresOtherLines)
{
    ASSERT_EQ(ed->GetMarginWidth(2), 16);
    ClickFoldMargin(2);
    EXPECT_TRUE(ed->GetFoldExpanded(0));
    EXPECT_TRUE(ed->GetFoldExpanded(1));
    EXPECT_TRUE(ed->GetLineVisible(2));

    ClickFoldMargin(0);
    EXPECT_FALSE(ed->GetFoldExpanded(0));
    for (int line = 1; line <= 4; ++line)
        EXPECT_FALSE(ed->GetLineVisible(line)) << "line " << line;

    ClickFoldMargin(0);
    EXPECT_TRUE(ed->GetFoldExpanded(0));
    EXPECT_TRUE(ed->GetLineVisible(2));
}

TEST_F(FoldTest, FoldToggleFoldsTheBlockAroundTheCaret)
{
    // Inside the loop: the loop folds, the function stays open.
    ed->GotoLine(2);
    vt::SendMenu(win, ID_FOLDTOGGLE);
    EXPECT_FALSE(ed->GetFoldExpanded(1));
    EXPECT_TRUE(ed->GetFoldExpanded(0));
    EXPECT_FALSE(ed->GetLineVisible(2));
    vt::SendMenu(win, ID_FOLDTOGGLE);
    EXPECT_TRUE(ed->GetFoldExpanded(1));

    // On a header's own line the enclosing fold toggles, not its own.
    ed->GotoLine(1);
    vt::SendMenu(win, ID_FOLDTOGGLE);
    EXPECT_FALSE(ed->GetFoldExpanded(0));
    EXPECT_TRUE(ed->GetFoldExpanded(1));
    vt::SendMenu(win, ID_FOLDTOGGLE);

    // With no enclosing fold nothing happens.
    ed->GotoLine(0);
    vt::SendMenu(win, ID_FOLDTOGGLE);
    EXPECT_TRUE(ed->GetFoldExpanded(0));
    EXPECT_TRUE(ed->GetFoldExpanded(1));
    for (int line = 0; line <= 4; ++line)
        EXPECT_TRUE(ed->GetLineVisible(line)) << "line " << line;
}
