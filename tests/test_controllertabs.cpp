// Controller tabs on a real main window: pages, grid, controls, "Close".
#include "tests/support.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <cmath>

#include "controller/oscwindow.h"
#include "controller/xypad.h"

using vt::Pump;

namespace {

// The control panel of a controller tab: the page's second child.
wxPanel* ControlPanel(wxWindow* page)
{
    const wxWindowList& children = page->GetChildren();
    if (children.size() != 2)
        return nullptr;
    return wxDynamicCast(children.back(), wxPanel);
}

wxString Buttons(int n)
{
    wxString text = wxT("fun void f() {}\n");
    for (int i = 0; i < n; ++i)
        text += wxString::Format(wxT("// @button \"b%d\"\n"), i);
    return text;
}

}  // namespace

using ControllerTabTest = vt::WindowTest;

TEST_F(ControllerTabTest, TabHasTitleCloseButtonAndEmptyPanelForNoDeclarations)
{
    wxNotebook* book = win->GetNotebook();
    win->createControllerTabs(wxT("test.ck"), wxT("<<< \"no controls\" >>>;\n"));
    Pump();

    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(book->GetPageText(1), wxT("ctrl \"test.ck\""));

    wxWindow* page = book->GetPage(1);
    wxButton* close = wxDynamicCast(page->FindWindow(ID_CLOSECONTROL), wxButton);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), wxT("Close"));
    EXPECT_EQ(close->GetName(), wxT("closebutton test.ck"));
    EXPECT_TRUE(close->HasFlag(wxBU_EXACTFIT));
    EXPECT_EQ(close->GetPosition(), wxPoint(0, 0));

    wxPanel* panel = ControlPanel(page);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_GE(panel->GetPosition().y, close->GetSize().y);
    // The panel takes the rest of the page.
    EXPECT_EQ(panel->GetSize().x, page->GetClientSize().x);
}

TEST_F(ControllerTabTest, GridShapeFollowsTheNumberOfDeclarations)
{
    struct {
        int n, cols, rows;
    } shapes[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2},
                  {5, 3, 2}, {9, 3, 3}, {10, 4, 3}};
    wxNotebook* book = win->GetNotebook();
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.n);
        win->createControllerTabs(wxT("grid.ck"), Buttons(s.n));
        Pump(20);
        wxWindow* page = book->GetPage(book->GetPageCount() - 1);
        wxPanel* panel = ControlPanel(page);
        ASSERT_NE(panel, nullptr);
        wxFlexGridSizer* grid = wxDynamicCast(panel->GetSizer(), wxFlexGridSizer);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetCols(), s.cols);
        EXPECT_EQ(grid->GetItemCount(), static_cast<size_t>(s.n));
        EXPECT_EQ(grid->GetVGap(), 0);
        EXPECT_EQ(grid->GetHGap(), 0);
        if (s.n > 0)
            EXPECT_EQ(grid->GetEffectiveRowsCount(), s.rows);
        const int growable = static_cast<int>(std::floor(std::sqrt(double(s.n))));
        for (int c = 0; c < s.cols; ++c)
            EXPECT_EQ(grid->IsColGrowable(c), c < growable) << "column " << c;
        for (int r = 0; r < s.rows; ++r)
            EXPECT_TRUE(grid->IsRowGrowable(r)) << "row " << r;

        // Filled row by row; each control at the top-left of its cell, so a
        // column shares one x and a row one y.
        for (int i = 0; i < s.n; ++i) {
            wxWindow* b = panel->FindWindow(ID_OSCBUTTON + i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->GetLabel(), wxString::Format(wxT("b%d"), i));
            EXPECT_EQ(grid->GetItem(i)->GetWindow(), b);
            EXPECT_EQ(grid->GetItem(i)->GetFlag(), wxALL);
            EXPECT_EQ(grid->GetItem(i)->GetBorder(), 5);
            wxWindow* rowStart = panel->FindWindow(ID_OSCBUTTON + i - i % s.cols);
            wxWindow* colTop = panel->FindWindow(ID_OSCBUTTON + i % s.cols);
            EXPECT_EQ(b->GetPosition().y, rowStart->GetPosition().y);
            EXPECT_EQ(b->GetPosition().x, colTop->GetPosition().x);
            EXPECT_EQ(b->GetSize(), b->GetBestSize());
        }
    }
    EXPECT_EQ(book->GetPageCount(), 1u + sizeof(shapes) / sizeof(shapes[0]));
}

TEST_F(ControllerTabTest, ControlsGetKindIdentifiersLabelsAndStartValues)
{
    const wxString text = wxT(
        "// @button \"go\"\n"
        "SinOsc s => dac; // @slider \"freq\"\r\n"
        "// @toggle \"hold\"\n"
        "// @xypad \"pos\"\n"
        "// @slider \"amp\"\n"
        "// @Slider \"ignored\"\n"
        "// @button \"stop\"\n"
        "// @xypad \"pan\"\n");
    win->createControllerTabs(wxT("mix.ck"), text);
    Pump();
    wxPanel* panel = ControlPanel(win->GetNotebook()->GetCurrentPage());
    ASSERT_NE(panel, nullptr);
    // n = 8, so 3 columns although only 7 controls are built.
    EXPECT_EQ(wxDynamicCast(panel->GetSizer(), wxFlexGridSizer)->GetCols(), 3);

    wxButton* go = wxDynamicCast(panel->FindWindow(15000), wxButton);
    wxButton* stop = wxDynamicCast(panel->FindWindow(15001), wxButton);
    ASSERT_TRUE(go && stop);
    EXPECT_EQ(go->GetLabel(), wxT("go"));
    EXPECT_EQ(stop->GetLabel(), wxT("stop"));

    wxToggleButton* hold = wxDynamicCast(panel->FindWindow(15200), wxToggleButton);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetLabel(), wxT("hold"));
    EXPECT_FALSE(hold->GetValue());

    // Sliders and pads stand under a label of their own in a 2 x 1 cell.
    struct {
        int id;
        const wxChar* label;
    } labelled[] = {{15100, wxT("freq")}, {15101, wxT("amp")}, {15300, wxT("pos")},
                    {15301, wxT("pan")}};
    for (const auto& l : labelled) {
        SCOPED_TRACE(l.id);
        wxWindow* w = panel->FindWindow(l.id);
        ASSERT_NE(w, nullptr);
        wxSizer* cell = w->GetContainingSizer();
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->GetItemCount(), 2u);
        wxStaticText* label = wxDynamicCast(cell->GetItem(size_t(0))->GetWindow(), wxStaticText);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), l.label);
        EXPECT_EQ(cell->GetItem(1)->GetWindow(), w);
        EXPECT_LT(label->GetPosition().y, w->GetPosition().y);
    }
    wxSlider* freq = wxDynamicCast(panel->FindWindow(15100), wxSlider);
    ASSERT_NE(freq, nullptr);
    EXPECT_EQ(freq->GetValue(), 0);
    EXPECT_EQ(freq->GetMin(), 0);
    EXPECT_EQ(freq->GetMax(), 1000);
    EXPECT_EQ(freq->GetSize().x, 200);
    XYPadControl* pad = wxDynamicCast(panel->FindWindow(15300), XYPadControl);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetSize(), wxSize(200, 200));
    EXPECT_EQ(panel->FindWindow(15102), nullptr);
    EXPECT_EQ(panel->FindWindow(15302), nullptr);

    // The main window grew to hold the new tab and cannot shrink below it.
    const wxSize page = win->GetNotebook()->GetCurrentPage()->GetSize();
    EXPECT_GE(win->GetClientSize().x, page.x);
    EXPECT_GE(win->GetClientSize().y, page.y);
    EXPECT_EQ(win->GetMinSize(), win->GetSize());
}

TEST_F(ControllerTabTest, SeventeenthButtonIsBuiltButOutsideTheRoutedRange)
{
    win->createControllerTabs(wxT("many.ck"), Buttons(17));
    Pump();
    wxPanel* panel = ControlPanel(win->GetNotebook()->GetCurrentPage());
    ASSERT_NE(panel, nullptr);
    wxButton* last = wxDynamicCast(panel->FindWindow(15016), wxButton);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetLabel(), wxT("b16"));
    EXPECT_EQ(panel->GetChildren().size(), 17u);
}

TEST_F(ControllerTabTest, CloseOnTheSecondOfThreeTabsRemovesExactlyThatTab)
{
    wxNotebook* book = win->GetNotebook();
    for (const wxChar* name : {wxT("one.ck"), wxT("two.ck"), wxT("three.ck")})
        win->createControllerTabs(name, Buttons(2));
    Pump();
    ASSERT_EQ(book->GetPageCount(), 4u);
    // The same text gives the same identifiers on every tab.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NE(book->GetPage(i)->FindWindow(15000), nullptr);

    book->SetSelection(2);
    Pump(100);
    wxWindow* close = book->GetPage(2)->FindWindow(ID_CLOSECONTROL);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->IsShownOnScreen());
    wxUIActionSimulator sim;
    sim.MouseMove(vt::ScreenCentre(close));
    Pump(50);
    sim.MouseClick();
    ASSERT_TRUE(vt::PumpUntil([&] { return book->GetPageCount() == 3; }));
    Pump(50);

    EXPECT_EQ(book->GetPageText(0), wxT("edit"));
    EXPECT_EQ(book->GetPageText(1), wxT("ctrl \"one.ck\""));
    EXPECT_EQ(book->GetPageText(2), wxT("ctrl \"three.ck\""));
    EXPECT_NE(book->GetPage(2)->FindWindow(15000), nullptr);
}
