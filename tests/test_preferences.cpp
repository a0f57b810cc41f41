// The preferences grid and dialog, and the Preferences and About commands, as
// the user meets them.
#include "tests/support/support.h"

#include <unistd.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/fileconf.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controller/oscwindow.h"
#include "settings/preferencesdialog.h"
#include "settings/settings.h"

#include "resources/qz.xpm"
#include "resources/setaudiomidi.xpm"
#include "resources/setgeneral.xpm"

using vt::Pump;
using vt::PumpUntil;

namespace {

// The tests use this to tell that nothing was stored: a command that changes nothing must leave no
// settings file behind.
bool UserFileExists()
{
    return wxFileExists(wxString::FromUTF8(vt::UserFile()));
}

// The image the grid's toolbar shows for page `index`: the index of the
// matching entry of `table`, or -1 for none of them (the grid's default).
int PageImage(wxPropertyGridManager* grid, int index, const wxBitmap* table)
{
    // -9 stands apart from -1 and from the table's indices 0 to 2, so a missing toolbar or tool
    // never passes as a match.
    wxToolBar* bar = grid->GetToolBar();
    if (!bar)
        return -9;
    // A tool counts as a page tool only if it is a radio tool whose short help equals the name of
    // the next page in order, so pageTools[i] belongs to page i and other radio tools are skipped.
    std::vector<const wxToolBarToolBase*> pageTools;
    for (size_t i = 0; i < bar->GetToolsCount(); i++) {
        const wxToolBarToolBase* t = bar->GetToolByPos(int(i));
        if (t->GetKind() == wxITEM_RADIO
            && t->GetShortHelp() == grid->GetPageName(int(pageTools.size())))
            pageTools.push_back(t);
    }
    // A page that has no tool of its own also gives -9.
    if (index >= int(pageTools.size()))
        return -9;
    // The comparison uses red, green and blue only, so a mask or alpha difference does not count;
    // an entry of another size is skipped, and the first entry that matches wins.
    wxImage img = pageTools[index]->GetNormalBitmap().ConvertToImage();
    for (int i = 0; i < 3; i++) {
        wxImage ref = table[i].ConvertToImage();
        if (img.GetWidth() != ref.GetWidth() || img.GetHeight() != ref.GetHeight())
            continue;
        bool same = true;
        for (int y = 0; y < img.GetHeight() && same; y++)
            for (int x = 0; x < img.GetWidth() && same; x++)
                same = img.GetRed(x, y) == ref.GetRed(x, y) && img.GetGreen(x, y) == ref.GetGreen(x, y)
                       && img.GetBlue(x, y) == ref.GetBlue(x, y);
        if (same)
            return i;
    }
    // A tool was found but its image matches none of the three entries.
    return -1;
}

// The main window's dialog pointer, read through a using-declaration.
struct WindowPeek : OSCWindow {
    using OSCWindow::prefDialog;
};
// A using-declaration makes OSCWindow's protected prefDialog public in WindowPeek. The member
// pointer &WindowPeek::prefDialog still names OSCWindow's field, so it applies to any OSCWindow
// and reads the field without building a WindowPeek.
PreferencesDialog* PrefDialogOf(OSCWindow* w)
{
    return w->*(&WindowPeek::prefDialog);
}

// A fresh main window with the program's own registry loaded from an empty
// configuration, as at a first start; every setting and file put back after.
class PreferencesTest : public vt::WindowTest {
protected:
    // The user file is removed and Settings::init runs before the base SetUp builds the window, so
    // the window starts from an empty configuration. The assertion stops the test early if the
    // registry that init works on is missing.
    void SetUp() override
    {
        std::remove(vt::UserFile().c_str());
        ASSERT_NE(Settings::settings, nullptr);
        Settings::init(nullptr);
        vt::WindowTest::SetUp();
    }
    // The window goes first, then the configuration that init created is deleted and its pointer
    // cleared, so the next test's init starts over. The user file is removed again so that no test
    // reads values another test stored.
    void TearDown() override
    {
        vt::WindowTest::TearDown();
        delete Settings::settings->config;
        Settings::settings->config = nullptr;
        std::remove(vt::UserFile().c_str());
    }

    // Chooses File "Preferences...", and once the dialog is up runs `act` on
    // it from inside its modal loop; returns when the command has ended. A
    // dialog that `act` leaves open fails the test and is cancelled, as
    // nothing else would end its loop.
    void OpenPreferences(const std::function<void(PreferencesDialog*)>& act)
    {
        // done keeps the handler from acting twice. The timer keeps firing every 50 ms, and more
        // ticks can arrive inside the nested event loops that Pump and act run.
        bool done = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            PreferencesDialog* dlg = PrefDialogOf(win);
            // Ticks that come before the dialog exists and runs its modal loop do nothing.
            if (done || !dlg || !dlg->IsModal())
                return;
            done = true;
            // The timer is stopped before act runs, and Pump(100) lets the dialog finish showing
            // and laying out first.
            timer.Stop();
            Pump(100);
            act(dlg);
            // Nothing else ends the modal loop, and SendMenu would never return, so a dialog left
            // open is failed and cancelled here.
            if (dlg->IsModal()) {
                ADD_FAILURE() << "the preferences dialog was left open";
                dlg->EndModal(wxID_CANCEL);
            }
        });
        timer.Start(50);
        // SendMenu returns only after the command, and with it the dialog's modal loop, has ended.
        // The timer is therefore the only way act can run while the dialog is up.
        vt::SendMenu(win, wxID_PREFERENCES);
        timer.Stop();
        // done is still false when no tick ever found the dialog modal.
        EXPECT_TRUE(done) << "the preferences dialog was not shown modally";
    }

    // Waits up to 3000 ms for the modal loop to end. A button that leaves the dialog open is
    // caught by the caller's checks or by OpenPreferences.
    static void ClickButton(PreferencesDialog* dlg, int id)
    {
        vt::Click(dlg->FindWindow(id));
        PumpUntil([&] { return !dlg->IsModal(); }, 3000);
    }

    // Clicks into the value cell of the row `name` and types `text` over its
    // value with the keys, leaving the grid's editor open.
    static void TypeIntoRow(wxPropertyGridManager* grid, const wxString& name, const wxString& text)
    {
        wxPropertyGrid* pg = grid->GetGrid();
        wxPGProperty* prop = grid->GetPropertyByName(name);
        ASSERT_NE(prop, nullptr);
        const wxRect row = pg->GetPropertyRect(prop, prop);
        // A point 20 pixels right of the splitter and halfway down the row lies in the value
        // column. CalcScrolledPosition allows for the grid's scrolling, and ClientToScreen gives
        // the screen point the simulated click needs.
        const wxPoint cell(pg->GetSplitterPosition() + 20, row.y + row.height / 2);
        vt::ClickAt(pg->ClientToScreen(pg->CalcScrolledPosition(cell)));
        // Being selected is not enough: the row's editor control must also be open before keys go
        // to it.
        ASSERT_TRUE(PumpUntil([&] { return pg->GetSelection() == prop && pg->GetEditorControl(); }, 3000));
        Pump(100);
        // Every key typed is handled once it is released.
        vt::KeyReleases keysUp;
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(text.utf8_str().data());
        ASSERT_TRUE(PumpUntil([&] { return keysUp.keys >= 1 + int(text.length()); }, 3000)) << keysUp.keys;
        // The editor must still be open, so the value stays typed and unconfirmed, as the callers
        // need.
        ASSERT_NE(pg->GetEditorControl(), nullptr);
    }

    // A fixture member is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    vt::SavedSettings saved;
};

}  // namespace

// The dialog is built directly, without the menu command, so the grid can be read with no modal
// loop running.
TEST_F(PreferencesTest, FourSettingsFormOneGeneralPageWithOneOscCategory)
{
    // These are set before the dialog is made; the rows below show 7123 and "/music/a.ck", so the
    // grid shows the values current when it is built.
    OSCWindow::osc_port = 7123;
    OSCWindow::last_chuck_file = wxT("/music/a.ck");
    PreferencesDialog* dlg = new PreferencesDialog(nullptr, ID_PREFERENCESDIALOG, wxT("Preferences"),
                                                   wxDefaultPosition, wxSize(500, 400),
                                                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxPropertyGridManager* grid = dlg->GetGridManager();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetId(), ID_PROPGRIDMANAGER);
    // The mask limits the check to these three flags and ignores any others the grid carries.
    EXPECT_EQ(grid->GetWindowStyleFlag() & (wxPG_TOOLBAR | wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED),
              wxPG_TOOLBAR | wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED);
    ASSERT_EQ(grid->GetPageCount(), 1u);
    EXPECT_EQ(grid->GetPageName(0), "General");
    const wxBitmap pageImages[3] = {wxBitmap(setgeneral_xpm), wxBitmap(setaudiomidi_xpm),
                                    wxBitmap(qz_xpm)};
    // -1: the General page shows the grid's default image, not one of the three program images.
    EXPECT_EQ(PageImage(grid, 0, pageImages), -1);

    wxPGProperty* root = grid->GetPageRoot(0);
    ASSERT_EQ(root->GetChildCount(), 1u);
    wxPGProperty* cat = root->Item(0);
    EXPECT_TRUE(cat->IsCategory());
    EXPECT_EQ(cat->GetLabel(), "OSC");
    EXPECT_EQ(cat->GetName(), "OSC");
    struct Row {
        const char* name;
        const char* label;
        const char* value;
        const char* kind;
    } rows[] = {
        {"/OSCWindow/osc_adress", "network adress", "127.0.0.1", "wxStringProperty"},
        {"/OSCWindow/osc_port", "network port", "7123", "wxIntProperty"},
        {"/OSCWindow/chuck_path", "chuck path", "", "wxStringProperty"},
        {"/OSCWindow/last_chuck_file", "last chuck file", "/music/a.ck", "wxStringProperty"},
    };
    ASSERT_EQ(cat->GetChildCount(), 4u);
    for (unsigned i = 0; i < 4; i++) {
        wxPGProperty* p = cat->Item(i);
        EXPECT_EQ(p->GetName(), rows[i].name);
        EXPECT_EQ(p->GetLabel(), rows[i].label);
        EXPECT_EQ(p->GetValueAsString(), rows[i].value);
        // GetClassName gives a wide string, so the expected name is compared as wide text.
        EXPECT_STREQ(p->GetClassInfo()->GetClassName(), wxString(rows[i].kind).wc_str());
    }
    // Destroy defers the deletion of a top-level window, and Pump(20) gives the event loop a
    // chance to carry it out.
    dlg->Destroy();
    Pump(20);
}

// In the XPM format the first string gives width, height, number of colours and characters per
// pixel. The second string maps the blank character to None, which wxImage turns into a mask.
TEST(PageImages, AreSixteenByFifteenWithTransparentBackground)
{
    struct Row {
        const char* const* xpm;
        const char* header;
    } rows[] = {
        {setgeneral_xpm, "16 15 43 1"},
        {setaudiomidi_xpm, "16 15 23 1"},
        {qz_xpm, "16 15 2 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        EXPECT_STREQ(r.xpm[0], r.header);
        EXPECT_STREQ(r.xpm[1], "  c None");
        wxImage img(r.xpm);
        ASSERT_TRUE(img.IsOk());
        EXPECT_EQ(img.GetSize(), wxSize(16, 15));
        EXPECT_TRUE(img.HasMask());
        // The top-left pixel uses that None colour, so the background is transparent.
        EXPECT_TRUE(img.IsTransparent(0, 0));
    }
}

// Page images and categories from settings registered for the test alone.
namespace {

// These are the getters and setters GridTest registers. Each setter adds one to g_sets, so a test
// can count how many values were handed back. All string rows share g_text.
bool g_flag;
long g_num;
wxString g_text;
int g_sets;
bool GetFlag() { return g_flag; }
void SetFlag(bool v) { g_flag = v; g_sets++; }
long GetNum() { return g_num; }
void SetNum(long v) { g_num = v; g_sets++; }
wxString GetText() { return g_text; }
void SetText(wxString v) { g_text = v; g_sets++; }

// The program's registry is set aside for the test and put back in TearDown, so only settings
// registered here show in the grid.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Settings::settings;
        Settings::settings = nullptr;
        std::remove(vt::UserFile().c_str());
        g_flag = false;
        g_num = 0;
        g_text = wxEmptyString;
        g_sets = 0;
        // Three plain colours to tell the images apart.
        const wxColour colours[3] = {*wxRED, *wxGREEN, *wxBLUE};
        for (int i = 0; i < 3; i++) {
            wxImage img(16, 15);
            img.SetRGB(wxRect(0, 0, 16, 15), colours[i].Red(), colours[i].Green(), colours[i].Blue());
            bitmaps[i] = wxBitmap(img);
            images[i] = &bitmaps[i];
        }
        frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(400, 300));
        // The grid gets the same three style flags as the preferences dialog's grid.
        grid = new wxPropertyGridManager(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxPG_TOOLBAR | wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED);
    }
    void TearDown() override
    {
        // The frame and its grid are destroyed before the settings close. A registry created
        // during the test is closed, and the program's own is restored.
        vt::DestroyWindow(frame);
        if (Settings::settings)
            Settings::close();
        Settings::settings = saved;
        std::remove(vt::UserFile().c_str());
    }
    // Registers a string setting under `key` with label "label " followed by the key, on page
    // `page` in category `cat`.
    void Reg(const char* page, const char* cat, const char* key)
    {
        Settings::string_reg(wxString::FromUTF8(key), wxString::FromUTF8(page), wxString::FromUTF8(cat),
                             wxString(wxT("label ")) + key, GetText, SetText, wxEmptyString);
    }
    // g_sets is cleared after init, so later counts cover storing alone, whatever init itself
    // hands to the setters.
    void Fill()
    {
        Settings::init(nullptr);
        g_sets = 0;
        Settings::populateProperties(grid, images);
    }

    // ImageOfPage gives 0, 1 or 2 for the red, green or blue image, and -1 for the grid's default.
    int ImageOfPage(int index) { return PageImage(grid, index, bitmaps); }

    Settings* saved = nullptr;
    wxFrame* frame = nullptr;
    wxPropertyGridManager* grid = nullptr;
    wxBitmap bitmaps[3];
    wxBitmap* images[3];
};

}  // namespace

// A page named "Audio/MIDI" gets image 1 and "QZ" image 2; "General" gets the default. A page with
// any other name repeats the image of the page before it, or takes image 0 when it comes first.
// Case matters: "general" and "qz" after "Other" both get 0.
TEST_F(GridTest, ImageOfEachNewPageFollowsItsName)
{
    struct Row {
        std::vector<const char*> pages;
        std::vector<int> images;  // -1: the grid's default image
    } rows[] = {
        {{"Audio/MIDI"}, {1}},
        {{"QZ"}, {2}},
        {{"Other"}, {0}},
        {{"General"}, {-1}},
        {{"General", "Other"}, {-1, -1}},
        {{"Audio/MIDI", "Other", "QZ", "More"}, {1, 1, 2, 2}},
        {{"QZ", "General", "X", "Audio/MIDI"}, {2, -1, -1, 1}},
        {{"Other", "general", "qz"}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        std::string trace;
        for (const char* p : r.pages)
            trace += std::string(p) + " ";
        SCOPED_TRACE(trace);
        // Each row needs a fresh registry and grid. The fixture runs its own TearDown once more at
        // the end.
        TearDown();
        SetUp();
        int k = 0;
        for (const char* p : r.pages) {
            std::string key = "/T/k" + std::to_string(k++);
            Reg(p, "cat", key.c_str());
            // Each page is registered twice; one category child per page below shows that the
            // second row joins the existing page instead of making another.
            Reg(p, "cat", (key + "b").c_str());  // a second row finds its page
        }
        Fill();
        ASSERT_EQ(grid->GetPageCount(), r.pages.size());
        for (size_t i = 0; i < r.pages.size(); i++) {
            EXPECT_EQ(grid->GetPageName(int(i)), r.pages[i]);
            EXPECT_EQ(ImageOfPage(int(i)), r.images[i]) << "page " << r.pages[i];
            EXPECT_EQ(grid->GetPageRoot(int(i))->GetChildCount(), 1u);
        }
    }
}

TEST_F(GridTest, RowsGatherUnderTheirCategories)
{
    Reg("P", "A", "/T/a1");
    Reg("P", "B", "/T/b1");
    Reg("P", "A", "/T/a2");
    Reg("P", "", "/T/none");      // joins the category chosen last: A
    Reg("", "A", "/T/hidden");    // no page: not shown
    Reg("Q", "", "/T/top");       // a new page without category: top level
    Reg("Q", "C", "/T/c1");
    // A long and a bool setting become an int row and a bool row in the same category as the
    // string rows.
    Settings::long_reg(wxT("/T/n"), wxT("Q"), wxT("C"), wxT("number"), GetNum, SetNum, 0);
    Settings::bool_reg(wxT("/T/f"), wxT("Q"), wxT("C"), wxT("flag"), GetFlag, SetFlag, false);
    Fill();

    auto Names = [](wxPGProperty* p) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < p->GetChildCount(); i++)
            out.push_back(p->Item(i)->GetName().utf8_string());
        return out;
    };
    ASSERT_EQ(grid->GetPageCount(), 2u);
    wxPGProperty* p = grid->GetPageRoot(0);
    EXPECT_EQ(Names(p), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Names(p->Item(0)), (std::vector<std::string> {"/T/a1", "/T/a2", "/T/none"}));
    EXPECT_EQ(Names(p->Item(1)), (std::vector<std::string> {"/T/b1"}));
    wxPGProperty* q = grid->GetPageRoot(1);
    EXPECT_EQ(Names(q), (std::vector<std::string> {"/T/top", "C"}));
    EXPECT_EQ(Names(q->Item(1)), (std::vector<std::string> {"/T/c1", "/T/n", "/T/f"}));
    EXPECT_STREQ(grid->GetPropertyByName(wxT("/T/n"))->GetClassInfo()->GetClassName(), L"wxIntProperty");
    EXPECT_STREQ(grid->GetPropertyByName(wxT("/T/f"))->GetClassInfo()->GetClassName(), L"wxBoolProperty");
    EXPECT_EQ(grid->GetPropertyByName(wxT("/T/hidden")), nullptr);

    // Storing hands every shown value to its setter, not the hidden one, and
    // still saves the hidden one.
    g_text = wxT("typed");
    // As the user's edits would, on both pages.
    grid->ChangePropertyValue(grid->GetPropertyByName(wxT("/T/a1")), wxT("changed"));
    grid->ChangePropertyValue(grid->GetPropertyByName(wxT("/T/n")), 42L);
    Settings::storeProperties(grid);
    // Nine settings are registered and eight have rows, one per row whether edited or not;
    // /T/hidden, which has no row, gets no setter call.
    EXPECT_EQ(g_sets, 9 - 1);
    EXPECT_EQ(g_num, 42);
    // Storing also clears the grid's modified marks.
    EXPECT_FALSE(grid->IsAnyModified());
    std::string text = vt::ReadFile(vt::UserFile());
    EXPECT_NE(text.find("hidden="), std::string::npos) << text;
    EXPECT_NE(text.find("n=42"), std::string::npos) << text;
}

// A setting whose row has been deleted keeps its value: only /T/s reaches its setter, so the count
// is 1 and g_num stays 7001.
TEST_F(GridTest, StoringLeavesASettingWhoseRowIsMissing)
{
    Settings::long_reg(wxT("/T/n"), wxT("P"), wxEmptyString, wxT("number"), GetNum, SetNum, 0);
    Reg("P", "", "/T/s");
    g_num = 7001;
    Fill();
    grid->DeleteProperty(wxT("/T/n"));
    Settings::storeProperties(grid);
    EXPECT_EQ(g_num, 7001);
    EXPECT_EQ(g_sets, 1);
}

// Before init there is no configuration: the grid stays empty, no setter is called and no file is
// written.
TEST_F(GridTest, RegistryWithoutConfigurationShowsAndStoresNothing)
{
    Reg("P", "C", "/T/s");
    Settings::populateProperties(grid, images);  // before init: no configuration yet
    EXPECT_EQ(grid->GetPageCount(), 0u);
    Settings::storeProperties(grid);
    EXPECT_EQ(g_sets, 0);
    EXPECT_FALSE(UserFileExists());
}

TEST_F(PreferencesTest, OkWithoutEditsCallsEverySetterAndWritesTheFile)
{
    ASSERT_FALSE(UserFileExists());
    OpenPreferences([&](PreferencesDialog* dlg) {
        EXPECT_EQ(dlg->GetTitle(), "Preferences");
        // The dialog has no parent, so it is a top-level window of its own.
        EXPECT_EQ(dlg->GetParent(), nullptr);
        EXPECT_EQ(dlg->GetId(), ID_PREFERENCESDIALOG);
        EXPECT_TRUE(dlg->HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(dlg->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
        EXPECT_EQ(dlg->FindWindow(wxID_OK)->GetLabel(), "&OK");
        EXPECT_EQ(dlg->FindWindow(wxID_CANCEL)->GetLabel(), "&Cancel");
        ClickButton(dlg, wxID_OK);
    });
    // After OK the window's dialog pointer is cleared and no window with the dialog's id remains.
    EXPECT_EQ(PrefDialogOf(win), nullptr);
    EXPECT_EQ(wxWindow::FindWindowById(ID_PREFERENCESDIALOG), nullptr);
    // The file lists the four OSC settings in registration order, with the defaults of a first
    // start.
    EXPECT_EQ(vt::ReadFile(vt::UserFile()),
              "[OSCWindow]\nosc_adress=127.0.0.1\nosc_port=7000\nchuck_path=\nlast_chuck_file=\n");
}

TEST_F(PreferencesTest, OkAfterEditingHostAndPortRedirectsTheNextValue)
{
    vt::UdpReceiver receiver;
    OpenPreferences([&](PreferencesDialog* dlg) {
        wxPropertyGridManager* grid = dlg->GetGridManager();
        // ChangePropertyValue changes the rows as a user's edit would, so the values count as
        // modified when OK stores them.
        grid->ChangePropertyValue(wxT("/OSCWindow/osc_adress"), wxT("localhost"));
        grid->ChangePropertyValue(wxT("/OSCWindow/osc_port"), long(receiver.port()));
        ClickButton(dlg, wxID_OK);
    });
    EXPECT_EQ(OSCWindow::osc_adress, "localhost");
    EXPECT_EQ(OSCWindow::osc_port, receiver.port());
    std::string text = vt::ReadFile(vt::UserFile());
    EXPECT_NE(text.find("osc_port=" + std::to_string(receiver.port())), std::string::npos) << text;

    // The first value sent after OK goes to the new host and port.
    win->sendValue(ID_OSCSLIDER, 0.5f, 0.0f);
    EXPECT_TRUE(receiver.Receive(2000).has_value());

    // The next opening shows the stored values in a new grid.
    OpenPreferences([&](PreferencesDialog* dlg) {
        wxPropertyGridManager* grid = dlg->GetGridManager();
        EXPECT_EQ(grid->GetPropertyValueAsString(wxT("/OSCWindow/osc_adress")), "localhost");
        EXPECT_EQ(grid->GetPropertyValueAsLong(wxT("/OSCWindow/osc_port")), receiver.port());
        EXPECT_FALSE(grid->IsAnyModified());
        ClickButton(dlg, wxID_CANCEL);
    });
    EXPECT_EQ(PrefDialogOf(win), nullptr);
}

// OK takes the values that stand in the grid's editors, typed with the keys
// and never confirmed with Enter.
TEST_F(PreferencesTest, OkKeepsTheValueBeingTyped)
{
    vt::UdpReceiver receiver;
    const std::string port = std::to_string(receiver.port());
    OpenPreferences([&](PreferencesDialog* dlg) {
        wxPropertyGridManager* grid = dlg->GetGridManager();
        // The port is typed first and the address second; the address is still in its open editor
        // when OK is clicked.
        TypeIntoRow(grid, wxT("/OSCWindow/osc_port"), wxString(port));
        TypeIntoRow(grid, wxT("/OSCWindow/osc_adress"), wxT("localhost"));
        ClickButton(dlg, wxID_OK);
    });
    EXPECT_EQ(OSCWindow::osc_adress, "localhost");
    EXPECT_EQ(OSCWindow::osc_port, receiver.port());
    std::string text = vt::ReadFile(vt::UserFile());
    EXPECT_NE(text.find("osc_adress=localhost\n"), std::string::npos) << text;
    EXPECT_NE(text.find("osc_port=" + port + "\n"), std::string::npos) << text;
    win->sendValue(ID_OSCSLIDER, 0.5f, 0.0f);
    EXPECT_TRUE(receiver.Receive(2000).has_value());

    OpenPreferences([&](PreferencesDialog* dlg) {
        EXPECT_EQ(dlg->GetGridManager()->GetPropertyValueAsString(wxT("/OSCWindow/osc_adress")),
                  "localhost");
        ClickButton(dlg, wxID_CANCEL);
    });
}

// A port the row cannot take is refused with the grid's own message, and the
// dialog stays open with nothing stored; Cancel, the close box and Escape
// (once for the edit, once for the dialog) then drop it without another
// word. A port the row can hold is stored as typed without a word, the one
// it already holds as well as one far past an int.
TEST_F(PreferencesTest, OkRefusesAPortTheRowCannotTake)
{
    const struct {
        const char* typed;
        const char* wayOut;  // after the refusal; none: the port is taken
    } rows[] = {
        {"99999999999999999999", "Cancel"},
        {"-99999999999999999999", "Escape"},
        {"abc", "close box"},  // the row's editor takes no letter: an empty text
        {"7000", nullptr},  // the port the row already holds
        {"4294967297", nullptr},
    };
    // Two of the refused texts do not fit a long, and "abc" leaves the editor empty. "7000" is the
    // value the row already holds, and 4294967297 is past an int and is stored as typed.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        OpenPreferences([&](PreferencesDialog* dlg) {
            wxPropertyGrid* pg = dlg->GetGridManager()->GetGrid();
            TypeIntoRow(dlg->GetGridManager(), wxT("/OSCWindow/osc_port"), wxString(r.typed));
            if (!r.wayOut) {
                // A port the row takes must close the dialog with no message box.
                VT_NO_DIALOG(ClickButton(dlg, wxID_OK));
                EXPECT_FALSE(dlg->IsModal());
                return;
            }
            vt::SeenBox seen;
            // The comma operator runs the click and then waits until ExpectBox has recorded the
            // grid's message in seen. wxTEST_DIALOG expects that one box.
            wxTEST_DIALOG((vt::Click(dlg->FindWindow(wxID_OK)),
                           PumpUntil([&] { return !seen.message.empty(); })),
                          vt::ExpectBox(&seen));
            EXPECT_EQ(seen.message, "You have entered invalid value. Press ESC to cancel editing.");
            EXPECT_TRUE(dlg->IsModal());

            const std::string way = r.wayOut;
            VT_NO_DIALOG({
                wxUIActionSimulator sim;
                if (way == "Cancel") {
                    vt::Click(dlg->FindWindow(wxID_CANCEL));
                } else if (way == "Escape") {
                    // The first drops the refused edit, the second the dialog.
                    sim.Char(WXK_ESCAPE);
                    // The wait ends once the selected row no longer carries
                    // wxPG_PROP_INVALID_VALUE, meaning the first Escape has dropped the refused
                    // edit. Only then can the second Escape reach the dialog.
                    PumpUntil([&] {
                        const wxPGProperty* row = pg->GetSelection();
                        return !row || !row->HasFlag(wxPG_PROP_INVALID_VALUE);
                    }, 3000);
                    EXPECT_TRUE(dlg->IsModal());
                    sim.Char(WXK_ESCAPE);
                } else {
                    dlg->Close();
                }
                PumpUntil([&] { return !dlg->IsModal(); }, 3000);
            });
            EXPECT_FALSE(dlg->IsModal()) << way;
        });
        if (!r.wayOut) {
            // For a taken port the stored value equals the typed text read as a long, and the file
            // line shows that text exactly.
            EXPECT_EQ(OSCWindow::osc_port, std::stol(r.typed));
            std::string text = vt::ReadFile(vt::UserFile());
            EXPECT_NE(text.find("osc_port=" + std::string(r.typed) + "\n"), std::string::npos) << text;
        } else {
            // After a refusal the default 7000 stays and no file is written.
            EXPECT_EQ(OSCWindow::osc_port, 7000);
            EXPECT_FALSE(UserFileExists());
        }
    }
}

TEST_F(PreferencesTest, CancelEscapeAndCloseBoxChangeNothing)
{
    struct Way {
        const char* what;
        std::function<void(PreferencesDialog*)> end;
    } ways[] = {
        {"Cancel", [](PreferencesDialog* dlg) { ClickButton(dlg, wxID_CANCEL); }},
        {"Escape",
         [](PreferencesDialog* dlg) {
             wxUIActionSimulator sim;
             // Focus moves to Cancel, away from the grid editor that TypeIntoRow left open, so a
             // single Escape reaches the dialog; Escape inside an open editor drops only the edit,
             // as EscapeWhileTypingDropsOnlyThatEdit shows.
             sim.MouseMove(vt::ScreenCentre(dlg->FindWindow(wxID_CANCEL)));
             dlg->FindWindow(wxID_CANCEL)->SetFocus();
             Pump(100);
             sim.Char(WXK_ESCAPE);
             PumpUntil([&] { return !dlg->IsModal(); }, 3000);
         }},
        // What the close box sends: a close request to the dialog.
        {"close box", [](PreferencesDialog* dlg) { dlg->Close(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        OpenPreferences([&](PreferencesDialog* dlg) {
            wxPropertyGridManager* grid = dlg->GetGridManager();
            // Two changes made as edits and one value left in an open editor cover every way a
            // value can be waiting when the dialog ends.
            grid->ChangePropertyValue(wxT("/OSCWindow/osc_port"), 9999L);
            grid->ChangePropertyValue(wxT("/OSCWindow/chuck_path"), wxT("/elsewhere"));
            // An editor left open with a typed value changes nothing either.
            TypeIntoRow(grid, wxT("/OSCWindow/osc_adress"), wxT("10.1.1.1"));
            w.end(dlg);
            EXPECT_FALSE(dlg->IsModal());
        });
        EXPECT_EQ(PrefDialogOf(win), nullptr);
        EXPECT_EQ(wxWindow::FindWindowById(ID_PREFERENCESDIALOG), nullptr);
        EXPECT_EQ(OSCWindow::osc_port, 7000);
        EXPECT_EQ(OSCWindow::osc_adress, "127.0.0.1");
        EXPECT_EQ(OSCWindow::chuck_path, "");
        EXPECT_FALSE(UserFileExists());
    }
}

TEST_F(PreferencesTest, OpensAt500By400CentredAndOnlyTheGridGrows)
{
    OpenPreferences([&](PreferencesDialog* dlg) {
        EXPECT_EQ(dlg->GetSize(), wxSize(500, 400));
        wxRect screen = wxDisplay(dlg).GetClientArea();
        wxRect r = dlg->GetScreenRect();
        EXPECT_NEAR(r.x + r.width / 2, screen.x + screen.width / 2, 2);
        EXPECT_NEAR(r.y + r.height / 2, screen.y + screen.height / 2, 2);

        wxWindow* grid = dlg->GetGridManager();
        wxWindow* ok = dlg->FindWindow(wxID_OK);
        wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
        wxSize gridBefore = grid->GetSize(), okBefore = ok->GetSize(), cancelBefore = cancel->GetSize();

        dlg->SetSize(800, 600);
        // Layout runs only after the new size has arrived, so the sizers lay out the dialog at 800
        // by 600.
        PumpUntil([&] { return dlg->GetSize() == wxSize(800, 600); }, 2000);
        dlg->Layout();
        PumpUntil([&] { return grid->GetSize() == gridBefore + wxSize(300, 200); }, 2000);
        wxSize client = dlg->GetClientSize();
        // The dialog grew by 300 by 200, and all of that goes to the grid; the buttons keep their
        // sizes.
        EXPECT_EQ(grid->GetSize(), gridBefore + wxSize(300, 200));
        EXPECT_EQ(ok->GetSize(), okBefore);
        EXPECT_EQ(cancel->GetSize(), cancelBefore);
        wxRect okRect = ok->GetRect(), cancelRect = cancel->GetRect();
        EXPECT_EQ(okRect.x, 10);
        // GetRight is x + width - 1, so a right edge at client.x - 11 leaves 10 pixels to the
        // client's edge; OK starts 10 pixels from the left.
        EXPECT_EQ(cancelRect.GetRight(), client.x - 11);
        EXPECT_NEAR(okRect.GetBottom(), client.y - 11, 2);
        EXPECT_NEAR(cancelRect.GetBottom(), client.y - 11, 2);
        EXPECT_GT(okRect.y, grid->GetRect().GetBottom());
        ClickButton(dlg, wxID_CANCEL);
    });
}


TEST_F(PreferencesTest, AboutBoxNamesTheProgramAndItsVersion)
{
    vt::SeenBox seen;
    wxTEST_DIALOG(vt::SendMenu(win, wxID_ABOUT), vt::ExpectBox(&seen).Describe("about box"));
    // An escape character of 0 turns escaping off, so a backslash in the text cannot join two
    // lines.
    wxArrayString lines = wxSplit(seen.message, '\n', 0);
    ASSERT_EQ(lines.size(), 4u) << seen.message;
    EXPECT_EQ(lines[0], "a very simple");
    EXPECT_EQ(lines[1], "Vardle 0.1alpha");
    EXPECT_TRUE(lines[2].Contains("the Vardle authors")) << lines[2];
    EXPECT_TRUE(lines[3].StartsWith("https://")) << lines[3];
    EXPECT_EQ(seen.caption, "About Vardle");
    // The mask keeps only the button and icon bits: the box has an OK button and the information
    // icon.
    EXPECT_EQ(seen.style & (wxOK | wxCANCEL | wxYES_NO | wxICON_MASK), wxOK | wxICON_INFORMATION);
    EXPECT_EQ(seen.parent, win);
}

// Escape while a value is being typed drops that value, refused or not (the
// grid's message for a refused one says so): the row shows its stored value
// again, and the dialog stays open with the value taken before, which OK
// then stores.
TEST_F(PreferencesTest, EscapeWhileTypingDropsOnlyThatEdit)
{
    const struct {
        const char* taken;  // the setting whose row takes a value with Enter
        const char* takenValue;
        const char* typed;  // the setting being typed when Escape comes
        const char* typedValue;
        bool refused;
        const char* before;  // what the typed row showed before
    } rows[] = {
        {"osc_adress", "keepme", "osc_port", "99999999999999999999", true, "7000"},
        {"osc_port", "41799", "chuck_path", "zzz", false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        const wxString taken = wxString(wxT("/OSCWindow/")) + r.taken;
        const wxString typed = wxString(wxT("/OSCWindow/")) + r.typed;
        OpenPreferences([&](PreferencesDialog* dlg) {
            wxPropertyGridManager* grid = dlg->GetGridManager();
            wxPropertyGrid* pg = grid->GetGrid();
            wxUIActionSimulator sim;
            vt::KeyReleases keysUp;
            TypeIntoRow(grid, taken, r.takenValue);
            // Enter confirms the first row's value in the grid before the second row is typed.
            vt::TypeKey(sim, keysUp, WXK_RETURN);
            ASSERT_EQ(grid->GetPropertyValueAsString(taken), r.takenValue);
            TypeIntoRow(grid, typed, r.typedValue);
            // For a refused value OK brings up the grid's message first, and the dialog stays
            // open.
            if (r.refused) {
                vt::SeenBox seen;
                wxTEST_DIALOG((vt::Click(dlg->FindWindow(wxID_OK)),
                               PumpUntil([&] { return !seen.message.empty(); })),
                              vt::ExpectBox(&seen));
            }
            ASSERT_TRUE(dlg->IsModal());
            // With no editor, or one that is not a text control, the marker text can never equal a
            // value, so a closed editor shows up in the failure output.
            const auto shown = [&] {
                wxTextCtrl* editor = wxDynamicCast(pg->GetEditorControl(), wxTextCtrl);
                return editor ? editor->GetValue() : wxString(wxT("(no editor)"));
            };
            ASSERT_EQ(shown(), r.typedValue);

            VT_NO_DIALOG({
                vt::TypeKey(sim, keysUp, WXK_ESCAPE);
                PumpUntil([&] { return shown() != r.typedValue || !dlg->IsModal(); }, 3000);
            });
            ASSERT_TRUE(dlg->IsModal());
            EXPECT_EQ(shown(), r.before);
            // The typed row stays selected after Escape, and only its value goes back.
            EXPECT_EQ(pg->GetSelection(), grid->GetPropertyByName(typed));
            EXPECT_EQ(grid->GetPropertyValueAsString(typed), r.before);
            EXPECT_EQ(grid->GetPropertyValueAsString(taken), r.takenValue);
            VT_NO_DIALOG(ClickButton(dlg, wxID_OK));
        });
        const std::string text = vt::ReadFile(vt::UserFile());
        // The file holds the value confirmed with Enter and the value the typed row showed before,
        // never the text Escape dropped.
        EXPECT_NE(text.find(std::string(r.taken) + "=" + r.takenValue + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(r.typed) + "=" + r.before + "\n"), std::string::npos) << text;
    }
}
