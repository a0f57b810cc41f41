// Controller tabs on a real main window: pages, grid, controls, "Close".
#include "tests/support/support.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include "controller/controllertabs.h"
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

// Scrolls the control panel of `w`'s tab until `w` shows whole in it.
void Reveal(wxWindow* w)
{
    wxScrolledWindow* panel = dynamic_cast<wxScrolledWindow*>(w->GetParent());
    ASSERT_NE(panel, nullptr);
    int unitX = 1, unitY = 1;
    panel->GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxPoint at = panel->CalcUnscrolledPosition(w->GetPosition());
    panel->Scroll(at.x / std::max(unitX, 1), at.y / std::max(unitY, 1));
    const wxRect shown(panel->GetScreenPosition(), panel->GetClientSize());
    ASSERT_TRUE(vt::PumpUntil([&] { return shown.Contains(w->GetScreenRect()); }));
}

// The control number of a value datagram: the integer after the 36 bytes
// that every datagram starts with.
int ControlNumber(const std::string& datagram)
{
    if (datagram.size() < 40)
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(datagram.data()) + 36;
    return int(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

// The first float of a value datagram.
float FirstValue(const std::string& datagram)
{
    if (datagram.size() < 44)
        return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(datagram.data()) + 40;
    const uint32_t bits = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Turns the mouse wheel under the pointer by `notches`, down when positive,
// as a real wheel does, through the X server.
void TurnWheel(int notches)
{
    Display* display = gdk_x11_get_default_xdisplay();
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, notches > 0 ? 5 : 4, True, CurrentTime);
        XTestFakeButtonEvent(display, notches > 0 ? 5 : 4, False, CurrentTime);
    }
    XFlush(display);
}

wxString Buttons(int n)
{
    wxString text = wxT("fun void f() {}\n");
    for (int i = 0; i < n; ++i)
        text += wxString::Format(wxT("// @button \"b%d\"\n"), i);
    return text;
}

}  // namespace

TEST(GrownFrameTest, GrowsAsFarAsTheScreenAndStaysOnIt)
{
    const wxRect screen(0, 30, 1280, 994);  // below a panel
    const struct {
        wxRect frame;
        wxSize wanted;
        wxRect grown;
    } rows[] = {
        {{100, 50, 612, 540}, {700, 600}, {100, 50, 700, 600}},       // room enough
        {{100, 50, 900, 900}, {612, 540}, {100, 50, 612, 540}},       // back to the contents
        {{900, 600, 612, 540}, {700, 600}, {580, 424, 700, 600}},     // moved in, not shrunk
        {{100, 50, 612, 540}, {2312, 3000}, {0, 30, 1280, 994}},      // the whole screen
        {{-200, 0, 612, 540}, {700, 600}, {0, 30, 700, 600}},         // off the near edges
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.frame.x << "," << r.frame.y << " wants "
                                        << r.wanted.x << "x" << r.wanted.y);
        const wxRect got = grownFrameRect(r.frame, r.wanted, screen);
        EXPECT_EQ(got, r.grown) << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

using ControllerTabTest = vt::WindowTest;

// A desktop keeps a panel's room out of its work area, which a window
// manager tells through the root window. Under the test display, which has
// no window manager, the properties of one that tells of a panel of 40
// pixels at the top are set for a run of InsideFakeWorkArea in a process of
// its own: the toolkit reads them when it starts.
TEST(WorkArea, AGrownFrameStaysInsideTheDesktopsWorkArea)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display to set a work area on";
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (data)
        XFree(data);
    if (type != None) {
        XCloseDisplay(display);
        GTEST_SKIP() << "a window manager runs on this display, with a work area of its own";
    }
    const Window wm = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const auto* wmBytes = reinterpret_cast<const unsigned char*>(&wm);
    XChangeProperty(display, wm, check, XA_WINDOW, 32, PropModeReplace, wmBytes, 1);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, wmBytes, 1);
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&workArea), 1);
    const long area[4] = {0, 40, DisplayWidth(display, DefaultScreen(display)),
                          DisplayHeight(display, DefaultScreen(display)) - 40};
    XChangeProperty(display, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(display, False);

    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    std::string output;
    int status = -1;
    if (n > 0) {
        const std::string command = "VARDLE_WORKAREA='" + std::to_string(area[0]) + " " +
            std::to_string(area[1]) + " " + std::to_string(area[2]) + " " + std::to_string(area[3]) +
            "' '" + std::string(self, size_t(n)) + "' --gtest_filter='InsideFakeWorkArea.*' 2>&1";
        if (FILE* child = popen(command.c_str(), "r")) {
            char buf[4096];
            size_t got;
            while ((got = fread(buf, 1, sizeof buf, child)) > 0)
                output.append(buf, got);
            status = pclose(child);
        }
    }
    for (Atom property : {workArea, supported, check})
        XDeleteProperty(display, root, property);
    XDestroyWindow(display, wm);
    XCloseDisplay(display);

    ASSERT_GT(n, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[       OK ] InsideFakeWorkArea.AGrownFrameStaysInsideIt"), std::string::npos)
        << output;
}

using InsideFakeWorkArea = vt::WindowTest;

TEST_F(InsideFakeWorkArea, AGrownFrameStaysInsideIt)
{
    const char* given = std::getenv("VARDLE_WORKAREA");
    ASSERT_NE(given, nullptr) << "runs only under WorkArea.AGrownFrameStaysInsideTheDesktopsWorkArea";
    wxRect area;
    ASSERT_EQ(std::sscanf(given, "%d %d %d %d", &area.x, &area.y, &area.width, &area.height), 4);
    ASSERT_EQ(wxDisplay(win).GetClientArea(), area) << "the toolkit does not see the work area";

    // From the top of the screen, with far more controls than the screen
    // holds either way: the frame grows to the whole work area, below the
    // panel.
    win->Move(0, 0);
    ASSERT_TRUE(vt::PumpUntil([&] { return win->GetScreenPosition() == wxPoint(0, 0); }));
    wxString text;
    for (int i = 0; i < 2 * OSC_PER_KIND; ++i)
        text += wxString::Format(wxT("// @slider \"s%d\"\n"), i);
    win->createControllerTabs(wxT("wide.ck"), text);
    const auto inside = [&] { return area.Contains(win->GetScreenRect()); };
    EXPECT_TRUE(vt::PumpUntil([&] { return inside() && win->GetSize() == area.GetSize(); }))
        << win->GetScreenRect().x << "," << win->GetScreenRect().y << " " << win->GetSize().x << "x"
        << win->GetSize().y;
}

TEST_F(ControllerTabTest, TabHasTitleCloseButtonAndEmptyPanelForNoDeclarations)
{
    wxNotebook* book = win->GetNotebook();
    win->createControllerTabs(wxT("test.ck"), wxT("<<< \"no controls\" >>>;\n"));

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
        int n, cols, rows, growableCols;
    } shapes[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 2, 2, 1}, {4, 2, 2, 2},
                  {5, 3, 2, 2}, {9, 3, 3, 3}, {10, 4, 3, 3}};
    wxNotebook* book = win->GetNotebook();
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.n);
        win->createControllerTabs(wxT("grid.ck"), Buttons(s.n));
        wxWindow* page = book->GetPage(book->GetPageCount() - 1);
        wxPanel* panel = ControlPanel(page);
        ASSERT_NE(panel, nullptr);
        wxFlexGridSizer* grid = wxDynamicCast(panel->GetSizer(), wxFlexGridSizer);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetCols(), s.cols);
        EXPECT_EQ(grid->GetItemCount(), static_cast<size_t>(s.n));
        EXPECT_EQ(grid->GetVGap(), 0);
        EXPECT_EQ(grid->GetHGap(), 0);
        if (s.n > 0) {
            EXPECT_EQ(grid->GetEffectiveRowsCount(), s.rows);
        }
        for (int c = 0; c < s.cols; ++c)
            EXPECT_EQ(grid->IsColGrowable(c), c < s.growableCols) << "column " << c;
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
    const wxSize minimum = win->GetMinSize();
    win->createControllerTabs(wxT("mix.ck"), text);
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

    // The main window grew to show the whole tab (two rows of pads are taller
    // than the edit tab), and it may still be made as small as before.
    EXPECT_GT(win->GetSize().y, minimum.y);
    EXPECT_EQ(win->GetMinSize(), minimum);
    const wxSize grid = panel->GetSizer()->GetMinSize();
    EXPECT_TRUE(vt::PumpUntil([&] {
        const wxSize room = panel->GetClientSize();
        return room.x >= grid.x && room.y >= grid.y;
    }));
    // A smaller tab after it keeps the room for it, and the smallest size as it was.
    const wxSize grown = win->GetSize();
    win->createControllerTabs(wxT("small.ck"), Buttons(1));
    EXPECT_EQ(win->GetSize(), grown);
    EXPECT_EQ(win->GetMinSize(), minimum);
}

// A tab whose controls send to a receiver of the test's own.
using RoutedTabTest = vt::SendingWindowTest;

// Builds a tab named `name` of one slider more than are numbered, too many
// for the screen, and gives its scrolling control panel.
static wxPanel* AddSliderTab(OSCWindow* win, const wxString& name)
{
    wxString text;
    for (int i = 0; i <= OSC_PER_KIND; ++i)
        text += wxString::Format(wxT("// @slider \"s%d\"\n"), i);
    win->createControllerTabs(name, text);
    return ControlPanel(win->GetNotebook()->GetCurrentPage());
}

// Every control of a kind's block sends through real input, the last as the
// first; a control past the block is greyed and the status line says why.
TEST_F(RoutedTabTest, EveryNumberedControlSendsAndOneMoreIsDisabled)
{
    win->createControllerTabs(wxT("one.ck"), Buttons(OSC_PER_KIND + 1));
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(0),
              wxT("1 control disabled: each kind has only 100 control numbers"));

    wxString text;
    for (const wxChar* kind : {wxT("button"), wxT("slider"), wxT("toggle"), wxT("xypad")})
        for (int i = 0; i <= OSC_PER_KIND; ++i)
            text += wxString::Format(wxT("// @%s \"%s%d\"\n"), kind, kind, i);
    win->createControllerTabs(wxT("many.ck"), text);
    Pump();
    EXPECT_EQ(win->GetStatusBar()->GetStatusText(0),
              wxT("4 controls disabled: each kind has only 100 control numbers"));
    wxPanel* panel = ControlPanel(win->GetNotebook()->GetCurrentPage());
    ASSERT_NE(panel, nullptr);

    struct {
        int first;
        const char* kind;
    } kinds[] = {{ID_OSCBUTTON, "button"}, {ID_OSCSLIDER, "slider"},
                 {ID_OSCTOGGLE, "toggle"}, {ID_OSCXYPAD, "xypad"}};
    wxUIActionSimulator sim;
    for (const auto& kind : kinds) {
        for (int k : {16, OSC_PER_KIND - 1}) {
            SCOPED_TRACE(std::string(kind.kind) + " " + std::to_string(k));
            wxWindow* control = panel->FindWindow(kind.first + k);
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->IsEnabled());
            Reveal(control);
            vt::Click(control);
            const auto got = rx.Receive();
            ASSERT_TRUE(got);
            EXPECT_EQ(ControlNumber(*got), kind.first - ID_OSCBUTTON + k);
            // A slider may repeat its position when the button is released.
            while (rx.Receive(100)) {
            }
        }
    }

    // Exactly the 101st of each kind is greyed, and it has no identifier of
    // any kind's block.
    std::vector<wxString> disabled;
    for (wxWindow* child : panel->GetChildren()) {
        if (child->IsEnabled())
            continue;
        EXPECT_FALSE(child->GetId() >= ID_OSCBUTTON && child->GetId() < ID_OSCXYPAD + OSC_PER_KIND)
            << child->GetId();
        // Sliders and pads stand under a label of their own.
        wxSizer* cell = child->GetContainingSizer();
        const bool labelled = cell && cell->GetItemCount() == 2;
        disabled.push_back(labelled ? cell->GetItem(size_t(0))->GetWindow()->GetLabel()
                                    : child->GetLabel());
    }
    EXPECT_EQ(disabled, (std::vector<wxString>{wxT("button100"), wxT("slider100"),
                                               wxT("toggle100"), wxT("xypad100")}));
}

// A tab far larger than the screen: the frame grows only as far as the
// screen, may still be made as small as before, and the controls scroll into
// view under the mouse, both ways, still laid out in their 11 columns.
TEST_F(RoutedTabTest, SlidersPastTheScreenScrollIntoViewAndSend)
{
    const wxSize minimum = win->GetMinSize();
    wxPanel* panel = AddSliderTab(win, wxT("wide.ck"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(vt::PumpUntil([&] { return panel->GetSize().x > minimum.x; }));
    const wxRect screen = wxDisplay(win).GetGeometry();
    EXPECT_TRUE(screen.Contains(win->GetScreenRect()))
        << win->GetScreenRect().x << "," << win->GetScreenRect().y << " "
        << win->GetSize().x << "x" << win->GetSize().y;
    EXPECT_EQ(win->GetMinSize(), minimum);
    wxFlexGridSizer* grid = wxDynamicCast(panel->GetSizer(), wxFlexGridSizer);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCols(), 11);
    EXPECT_EQ(panel->GetVirtualSize(), grid->GetMinSize());

    // The user makes the window as small as it goes: now the panel is too
    // narrow and too low for its controls.
    win->SetSize(minimum);
    const wxSize full = grid->GetMinSize();
    EXPECT_TRUE(vt::PumpUntil([&] {
        const wxSize room = panel->GetClientSize();
        return room.x < full.x && room.y < full.y;
    }));

    // The lowest slider of the last column, the last one there is with a
    // control number (the 101st has none), is out of sight at the bottom right.
    wxSlider* slider = wxDynamicCast(panel->FindWindow(ID_OSCSLIDER + 98), wxSlider);
    ASSERT_NE(slider, nullptr);
    auto room = [&] { return wxRect(panel->GetScreenPosition(), panel->GetClientSize()); };
    auto shown = [&] { return room().Contains(slider->GetScreenRect()); };
    EXPECT_FALSE(shown());

    // A press near the end of a scroll bar's trough takes it to that end.
    wxUIActionSimulator sim;
    const wxRect bars = panel->GetScreenRect();
    const struct {
        wxPoint at;
        int orient;
    } ends[] = {{wxPoint(bars.GetRight() - 20, bars.GetBottom() - 3), wxHORIZONTAL},
                {wxPoint(bars.GetRight() - 3, bars.GetBottom() - 20), wxVERTICAL}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.orient == wxHORIZONTAL ? "horizontal" : "vertical");
        // Also the end of GTK's animation of the scroll.
        auto atEnd = [&] {
            return panel->HasScrollbar(end.orient) &&
                   panel->GetScrollPos(end.orient) + panel->GetScrollThumb(end.orient) >=
                       panel->GetScrollRange(end.orient);
        };
        // GTK shows its overlay scroll bars when the pointer comes near.
        for (int attempt = 0; attempt < 5 && !atEnd(); ++attempt) {
            vt::MovePointer(sim, end.at - wxPoint(30, 30));
            vt::MovePointer(sim, end.at);
            Pump(200);
            vt::ClickAt(end.at);
            vt::PumpUntil(atEnd, 1000);
        }
        EXPECT_TRUE(atEnd());
    }
    ASSERT_TRUE(vt::PumpUntil(shown));

    // A press on the slider's track moves its knob there, and the value goes out.
    const wxRect track = slider->GetScreenRect();
    vt::ClickAt(wxPoint(track.x + track.width * 3 / 4, track.y + track.height / 2));
    // The slider may repeat its position when the button is released.
    std::optional<std::string> got = rx.Receive(), last = got;
    ASSERT_TRUE(got);
    while ((got = rx.Receive(200)))
        last = got;
    EXPECT_EQ(ControlNumber(*last), 198);
    EXPECT_GT(slider->GetValue(), 500);
    EXPECT_EQ(FirstValue(*last), slider->GetValue() / 1000.0f);
}

// The wheel over a tab whose controls do not fit scrolls the tab, also when
// a slider comes under the pointer: no slider moves and nothing is sent. A
// slider that the user has clicked takes the wheel.
TEST_F(RoutedTabTest, TheWheelScrollsTheTabAndMovesOnlyAChosenSlider)
{
    const wxSize minimum = win->GetMinSize();
    wxScrolledWindow* panel = dynamic_cast<wxScrolledWindow*>(AddSliderTab(win, wxT("wheel.ck")));
    ASSERT_NE(panel, nullptr);
    win->SetSize(minimum);
    ASSERT_TRUE(vt::PumpUntil([&] { return panel->GetClientSize().y < panel->GetVirtualSize().y; }));
    std::vector<wxSlider*> sliders;
    for (wxWindow* child : panel->GetChildren())
        if (wxSlider* slider = dynamic_cast<wxSlider*>(child))
            sliders.push_back(slider);
    ASSERT_EQ(sliders.size(), size_t(OSC_PER_KIND + 1));
    win->GetNotebook()->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == win->GetNotebook(); }));

    // The pointer rests on the first slider and the wheel turns down, with a
    // slider under the pointer again and again as the tab scrolls.
    const wxPoint at = vt::ScreenCentre(sliders[0]);
    wxUIActionSimulator sim;
    EXPECT_TRUE(vt::MovePointer(sim, at));
    for (int notch = 0; notch < 10; ++notch) {
        const int y = panel->GetViewStart().y;
        TurnWheel(1);
        ASSERT_TRUE(vt::PumpUntil([&] { return panel->GetViewStart().y > y; })) << "notch " << notch;
    }
    // Waits as long as a value takes to come when one is sent.
    EXPECT_FALSE(rx.Receive(300)) << "a slider sent a value";
    for (wxSlider* slider : sliders)
        EXPECT_EQ(slider->GetValue(), 0) << slider->GetId();

    // A click on a slider chooses it: it sends, and then the wheel moves it
    // and the value goes out.
    const wxRect room(panel->GetScreenPosition(), panel->GetClientSize());
    wxSlider* under = nullptr;
    for (wxSlider* slider : sliders)
        if (!under && room.Contains(slider->GetScreenRect()))
            under = slider;
    ASSERT_NE(under, nullptr);
    vt::Click(under);
    ASSERT_TRUE(rx.Receive());
    // The slider may repeat its position when the button is released.
    while (rx.Receive(200)) {
    }
    ASSERT_EQ(wxWindow::FindFocus(), under);
    const int value = under->GetValue();
    TurnWheel(1);
    EXPECT_TRUE(vt::PumpUntil([&] { return under->GetValue() != value; }));
    const auto got = rx.Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(ControlNumber(*got), under->GetId() - ID_OSCBUTTON);
}

TEST_F(ControllerTabTest, CloseOnTheSecondOfThreeTabsRemovesExactlyThatTab)
{
    wxNotebook* book = win->GetNotebook();
    for (const wxChar* name : {wxT("one.ck"), wxT("two.ck"), wxT("three.ck")})
        win->createControllerTabs(name, Buttons(2));
    ASSERT_EQ(book->GetPageCount(), 4u);
    // The same text gives the same identifiers on every tab.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NE(book->GetPage(i)->FindWindow(15000), nullptr);

    book->SetSelection(2);
    wxWindow* close = book->GetPage(2)->FindWindow(ID_CLOSECONTROL);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(vt::PumpUntil([&] { return close->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    vt::Click(close);
    ASSERT_TRUE(vt::PumpUntil([&] { return book->GetPageCount() == 3; }));

    EXPECT_EQ(book->GetPageText(0), wxT("edit"));
    EXPECT_EQ(book->GetPageText(1), wxT("ctrl \"one.ck\""));
    EXPECT_EQ(book->GetPageText(2), wxT("ctrl \"three.ck\""));
    EXPECT_NE(book->GetPage(2)->FindWindow(15000), nullptr);
}
