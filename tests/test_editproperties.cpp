// The editor properties dialog as the user sees it: its labels and values.
#include "tests/support/support.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <map>

#include "controller/oscwindow.h"
#include "editor/edit.h"
#include "editor/editproperties.h"

namespace {

// What one showing of the dialog displayed.
struct Shown {
    // Title as read from the dialog when it went modal; the first test expects "Properties".
    wxString title;
    // Window style flags read back from the dialog, so a test can check both the dialog's own bits
    // and the ones passed in.
    long style = 0;
    std::vector<wxString> texts;  // every static text, in creation order
    std::vector<wxString> boxes;
    wxString okLabel;
    // True only when the dialog's default item is the very wxID_OK button found among its
    // children.
    bool okIsDefault = false;

    // The value shown right after `label`.
    wxString operator[](const wxString& label) const
    {
        // Stops one short of the end so texts[i + 1] always exists. The first text equal to
        // `label` wins, and the value is whatever static text was created right after it.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i] == label)
                return texts[i + 1];
        // The test fails here but goes on: the marker value also fails the comparison that asked
        // for it.
        ADD_FAILURE() << "no label " << label.utf8_str().data();
        return wxT("<missing>");
    }
};

// Stands in for the user under wxTEST_DIALOG. It matches a modal EditProperties and copies what it
// shows into the Shown it was given.
class ExpectProperties : public wxExpectModalBase<EditProperties, ExpectProperties> {
public:
    explicit ExpectProperties(Shown* shown) : m_shown(shown) {}

protected:
    // Runs instead of the modal loop, so the dialog is fully built but never waits for input.
    // Returning wxID_OK ends it as if OK had been pressed.
    int OnInvoked(EditProperties* dlg) const override
    {
        m_shown->title = dlg->GetTitle();
        m_shown->style = dlg->GetWindowStyleFlag();
        // Only direct children are walked, and only static texts, static boxes and the wxID_OK
        // button are recorded.
        for (wxWindow* child : dlg->GetChildren()) {
            if (auto text = dynamic_cast<wxStaticText*>(child))
                m_shown->texts.push_back(text->GetLabelText());
            else if (auto box = dynamic_cast<wxStaticBox*>(child))
                m_shown->boxes.push_back(box->GetLabelText());
            else if (auto button = dynamic_cast<wxButton*>(child)) {
                if (button->GetId() == wxID_OK) {
                    m_shown->okLabel = button->GetLabelText();
                    m_shown->okIsDefault = dlg->GetDefaultItem() == button;
                }
            }
        }
        return wxID_OK;
    }

private:
    Shown* m_shown;
};

Shown ShowProperties(Edit* edit, long style = 0)
{
    Shown shown;
    // The dialog is created inside the block. wxTEST_DIALOG fails the test if no EditProperties
    // goes modal there, and the dialog is destroyed when the block ends.
    wxTEST_DIALOG({ EditProperties dlg(edit, style); }, ExpectProperties(&shown));
    return shown;
}

}  // namespace

using EditPropertiesTest = vt::WindowTest;

TEST_F(EditPropertiesTest, NewEditorWithEmptyText)
{
    Shown s = ShowProperties(win->GetEditor());
    EXPECT_EQ(s.title, wxT("Properties"));
    EXPECT_EQ(s["Full filename"], wxT(""));
    EXPECT_EQ(s["Language"], wxT("<default>"));
    // The label must match exactly, trailing ": " included.
    EXPECT_EQ(s["Lexer-ID: "], wxT("9"));
    // An empty text still has one line. Line and position count from zero.
    EXPECT_EQ(s["Total lines"], wxT("1"));
    EXPECT_EQ(s["Total chars"], wxT("0"));
    EXPECT_EQ(s["Current line"], wxT("0"));
    EXPECT_EQ(s["Current pos"], wxT("0"));
    EXPECT_EQ(s.boxes, (std::vector<wxString>{wxT("Informations"), wxT("Statistics")}));
    EXPECT_EQ(s.okLabel, wxT("OK"));
    EXPECT_TRUE(s.okIsDefault);
}

TEST_F(EditPropertiesTest, CaretOnSecondLineByLineEnd)
{
    struct {
        int mode;
        const char* text;
        const char* name;
        const char* pos;
        const char* chars;
    } cases[] = {
        {wxSTC_EOL_LF, "ab\ncd", "LF (Unix)", "3", "5"},
        {wxSTC_EOL_CRLF, "ab\r\ncd", "CRLF (Windows)", "4", "6"},
        {wxSTC_EOL_CR, "ab\rcd", "CR (Macintosh)", "3", "5"},
    };
    Edit* edit = win->GetEditor();
    for (const auto& c : cases) {
        // The mode and the text's own line ends are set together, so the shown name and the counts
        // describe the same text.
        edit->SetEOLMode(c.mode);
        edit->SetText(c.text);
        edit->GotoLine(1);
        Shown s = ShowProperties(edit);
        EXPECT_EQ(s["Line endings"], c.name) << c.name;
        EXPECT_EQ(s["Total lines"], wxT("2")) << c.name;
        EXPECT_EQ(s["Total chars"], c.chars) << c.name;
        EXPECT_EQ(s["Current line"], wxT("1")) << c.name;
        EXPECT_EQ(s["Current pos"], c.pos) << c.name;
    }
}

TEST_F(EditPropertiesTest, FileMatchingNoLanguageKeepsTheLanguageBefore)
{
    Edit* edit = win->GetEditor();
    // Start from a language of its own where the table has one.
    for (int n = 0; n < g_LanguagePrefsSize; ++n)
        if (wxString(g_LanguagePrefs[n].name) != wxT("<default>")) {
            ASSERT_TRUE(edit->InitializePrefs(g_LanguagePrefs[n].name));
            break;
        }
    // Captured before loading, so the checks can show that the load left them unchanged.
    const wxString language = edit->GetLanguageInfo()->name;
    const int lexer = edit->GetLexer();

    // An '&' in the name is shown as it is, not taken for a mnemonic.
    const std::string path = vt::WriteFile(vt::TempDir() + "/notes & sketches.nomatch", "x\n");
    ASSERT_TRUE(edit->LoadFile(wxString::FromUTF8(path)));
    Shown s = ShowProperties(edit);
    EXPECT_EQ(s["Full filename"], wxString::FromUTF8(path));
    EXPECT_EQ(s["Language"], language);
    EXPECT_EQ(s["Lexer-ID: "], wxString::Format(wxT("%d"), lexer));
}

TEST_F(EditPropertiesTest, UnknownLineEndModeShowsNothing)
{
    // -1 lies below the known modes, and 3 and 42 lie above them.
    for (int mode : {-1, 3, 42})
        EXPECT_EQ(EOLModeName(mode), wxT("")) << mode;

    Edit* edit = win->GetEditor();
    edit->SetEOLMode(3);
    // Confirms the editor keeps the out-of-range value, so the dialog really faces an unknown
    // mode.
    ASSERT_EQ(edit->GetEOLMode(), 3);
    EXPECT_EQ(ShowProperties(edit)["Line endings"], wxT(""));
}

TEST_F(EditPropertiesTest, StyleBitsAddToADialogThatCanCloseAndResize)
{
    for (long style : {0L, long(wxSTAY_ON_TOP)}) {
        Shown s = ShowProperties(win->GetEditor(), style);
        EXPECT_TRUE(s.style & wxCAPTION) << style;
        EXPECT_TRUE(s.style & wxCLOSE_BOX) << style;
        EXPECT_TRUE(s.style & wxRESIZE_BORDER) << style;
        // Every requested bit survives next to the dialog's own bits.
        EXPECT_EQ(s.style & style, style);
    }
}
