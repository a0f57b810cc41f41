// The two-axis pad under real mouse input, inside a controller tab.
#include "tests/support/support.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

#include "controller/oscwindow.h"
#include "controller/xypad.h"

using vt::Pump;

namespace {

// The screen's drawing surface keeps a copy of the pixels it read last and
// hands it out again until told the screen has changed.
void MarkScreenDirty(wxScreenDC& screen)
{
    using GetTarget = void* (*)(void*);
    using MarkDirty = void (*)(void*);
    auto getTarget = reinterpret_cast<GetTarget>(dlsym(RTLD_DEFAULT, "cairo_get_target"));
    auto markDirty = reinterpret_cast<MarkDirty>(dlsym(RTLD_DEFAULT, "cairo_surface_mark_dirty"));
    wxGraphicsContext* gc = screen.GetGraphicsContext();
    if (getTarget && markDirty && gc && gc->GetNativeContext())
        markDirty(getTarget(gc->GetNativeContext()));
}

struct PadValue {
    int id;
    float x, y;
    wxObject* source;
};

// Sees the pad events that reach the main window.
class PadSpy : public wxEvtHandler {
public:
    std::vector<PadValue> seen;
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_XYPAD) {
            auto& pad = static_cast<XYPadEvent&>(event);
            seen.push_back({pad.GetId(), pad.GetX(), pad.GetY(), pad.GetEventObject()});
        }
        return false;
    }
};

// Sees the mouse and paint events that the toolkit delivers to the pad.
class MotionSpy : public wxEvtHandler {
public:
    std::vector<wxPoint> dragged;
    std::optional<wxPoint> last;  // where the latest motion was
    int downs = 0, ups = 0, paints = 0;
    bool TryBefore(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MOTION) {
            auto& m = static_cast<wxMouseEvent&>(event);
            last = m.GetPosition();
            if (m.LeftIsDown())
                dragged.push_back(m.GetPosition());
        } else if (type == wxEVT_LEFT_DOWN) {
            ++downs;
        } else if (type == wxEVT_LEFT_UP) {
            ++ups;
        } else if (type == wxEVT_PAINT) {
            ++paints;
        }
        return false;
    }
};

class PadTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        win->createControllerTabs(wxT("pad.ck"),
                                  wxT("// @xypad \"a\"\n// @xypad \"b\"\n"));
        win->PushEventHandler(&spy);
        pad = wxDynamicCast(win->FindWindow(ID_OSCXYPAD), XYPadControl);
        ASSERT_NE(pad, nullptr);
        ASSERT_EQ(pad->GetClientSize(), wxSize(200, 200));
        pad->PushEventHandler(&motions);
        other = wxDynamicCast(win->FindWindow(ID_OSCXYPAD + 1), XYPadControl);
        ASSERT_NE(other, nullptr);
        other->PushEventHandler(&otherMotions);
        pad->Refresh();
        ASSERT_TRUE(vt::PumpUntil([&] { return pad->IsShownOnScreen() && motions.paints > 0; }));
        ASSERT_TRUE(vt::MovePointer(sim, pad->ClientToScreen(wxPoint(-20, -20))));
    }
    void TearDown() override
    {
        // Leave the pointer away from where the next window appears.
        ASSERT_TRUE(vt::MovePointer(sim, wxPoint(1000, 900)));
        other->PopEventHandler();
        pad->PopEventHandler();
        win->PopEventHandler();
        vt::WindowTest::TearDown();
    }

    MotionSpy& SpyOf(XYPadControl* p) { return p == pad ? motions : otherMotions; }

    // Moves the pointer over `p`; a point inside, or any point while `p` is
    // pressed and so holds the pointer, waits for the pad to see it.
    void MoveTo(XYPadControl* p, int x, int y)
    {
        ASSERT_TRUE(vt::MovePointer(sim, p->ClientToScreen(wxPoint(x, y))));
        if (held == p || wxRect(p->GetClientSize()).Contains(x, y)) {
            MotionSpy& s = SpyOf(p);
            ASSERT_TRUE(vt::PumpUntil([&] { return s.last == wxPoint(x, y); })) << x << "," << y;
        }
    }
    void Press(XYPadControl* p, int x, int y)
    {
        MoveTo(p, x, y);
        MotionSpy& s = SpyOf(p);
        const int downs = s.downs;
        sim.MouseDown();
        ASSERT_TRUE(vt::PumpUntil([&] { return s.downs > downs; }));
        held = p;
    }
    // The pad that was pressed keeps the pointer until the release, so once
    // it has the release every motion before it has been handled too.
    void Release()
    {
        ASSERT_NE(held, nullptr);
        MotionSpy& s = SpyOf(held);
        const int ups = s.ups;
        sim.MouseUp();
        ASSERT_TRUE(vt::PumpUntil([&] { return s.ups > ups; }));
        held = nullptr;
    }

    // The pad's pixels as they are on the screen, once it has drawn itself anew.
    wxImage Grab()
    {
        const int paints = motions.paints;
        pad->Refresh();
        EXPECT_TRUE(vt::PumpUntil([&] { return motions.paints > paints; }));
        wxScreenDC screen;
        MarkScreenDirty(screen);
        wxBitmap bmp(200, 200);
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, 200, 200, &screen, pad->ClientToScreen(wxPoint(0, 0)).x,
                 pad->ClientToScreen(wxPoint(0, 0)).y);
        mem.SelectObject(wxNullBitmap);
        return bmp.ConvertToImage();
    }
    static bool IsBlack(const wxImage& img, int x, int y)
    {
        return img.GetRed(x, y) < 64 && img.GetGreen(x, y) < 64 && img.GetBlue(x, y) < 64;
    }
    static int BlackPixels(const wxImage& img)
    {
        int n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                n += IsBlack(img, x, y);
        return n;
    }

    PadSpy spy;
    MotionSpy motions, otherMotions;
    XYPadControl* pad = nullptr;
    XYPadControl* other = nullptr;
    XYPadControl* held = nullptr;
    wxUIActionSimulator sim;
};

}  // namespace

TEST_F(PadTest, PressSendsFractionsOfTheClientSize)
{
    struct {
        int x, y;
        float fx, fy;
    } presses[] = {{100, 50, 0.5f, 0.25f}, {0, 0, 0.0f, 0.0f}, {199, 199, 0.995f, 0.995f}};
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        spy.seen.clear();
        motions.dragged.clear();
        Press(pad, p.x, p.y);
        Release();
        ASSERT_EQ(spy.seen.size(), 1u);
        EXPECT_EQ(spy.seen[0].id, ID_OSCXYPAD);
        EXPECT_EQ(spy.seen[0].source, pad);
        EXPECT_FLOAT_EQ(spy.seen[0].x, p.fx);
        EXPECT_FLOAT_EQ(spy.seen[0].y, p.fy);
        EXPECT_LT(spy.seen[0].x, 1.0f);
    }

    // The second pad of the tab sends its own identifier.
    spy.seen.clear();
    Press(other, 20, 180);
    Release();
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].id, ID_OSCXYPAD + 1);
    EXPECT_FLOAT_EQ(spy.seen[0].x, 0.1f);
    EXPECT_FLOAT_EQ(spy.seen[0].y, 0.9f);
}

TEST_F(PadTest, MovingWithoutTheButtonSendsNothingAndLeavesTheDot)
{
    // Before the first press the dot waits at the centre.
    const wxImage fresh = Grab();
    EXPECT_TRUE(IsBlack(fresh, 100, 100));
    EXPECT_FALSE(IsBlack(fresh, 40, 40));
    EXPECT_TRUE(spy.seen.empty());

    Press(pad, 40, 40);
    Release();
    const wxImage before = Grab();
    ASSERT_TRUE(IsBlack(before, 40, 40));
    spy.seen.clear();
    for (int i = 0; i < 5; ++i)
        MoveTo(pad, 60 + 20 * i, 150 - 10 * i);
    EXPECT_TRUE(spy.seen.empty());
    const wxImage after = Grab();
    EXPECT_TRUE(IsBlack(after, 40, 40));
    EXPECT_FALSE(IsBlack(after, 140, 110));
}

TEST_F(PadTest, DragSendsOneEventPerDeliveredMotionAndTheDotFollows)
{
    Press(pad, 20, 20);
    ASSERT_EQ(spy.seen.size(), 1u);
    motions.dragged.clear();
    for (int i = 1; i <= 8; ++i)
        MoveTo(pad, 20 + 20 * i, 20 + 15 * i);
    Release();
    // The dot stays where the drag ended.
    const wxImage held = Grab();

    ASSERT_FALSE(motions.dragged.empty());
    ASSERT_EQ(spy.seen.size(), 1 + motions.dragged.size());
    for (size_t i = 0; i < motions.dragged.size(); ++i) {
        EXPECT_FLOAT_EQ(spy.seen[i + 1].x, motions.dragged[i].x / 200.0f) << i;
        EXPECT_FLOAT_EQ(spy.seen[i + 1].y, motions.dragged[i].y / 200.0f) << i;
    }
    EXPECT_FLOAT_EQ(spy.seen.back().x, 0.9f);
    EXPECT_FLOAT_EQ(spy.seen.back().y, 0.7f);

    // A filled dot about 6 pixels across at the last point, white elsewhere.
    EXPECT_TRUE(IsBlack(held, 180, 140));
    EXPECT_FALSE(IsBlack(held, 20, 20));
    EXPECT_FALSE(IsBlack(held, 180 + 5, 140));
    const int black = BlackPixels(held);
    EXPECT_GE(black, 16);
    EXPECT_LE(black, 49);
    EXPECT_EQ(held.GetRed(5, 195), 255);
    EXPECT_EQ(held.GetBlue(100, 5), 255);
}

TEST_F(PadTest, DragPastTheEdgeIsNotClamped)
{
    Press(pad, 190, 100);
    spy.seen.clear();
    motions.dragged.clear();
    MoveTo(pad, 230, 100);
    MoveTo(pad, 250, -20);
    Release();
    // What the toolkit delivers beyond the edge is sent as it is.
    ASSERT_FALSE(motions.dragged.empty());
    EXPECT_EQ(motions.dragged.back(), wxPoint(250, -20));
    ASSERT_EQ(spy.seen.size(), motions.dragged.size());
    for (size_t i = 0; i < motions.dragged.size(); ++i) {
        EXPECT_FLOAT_EQ(spy.seen[i].x, motions.dragged[i].x / 200.0f) << i;
        EXPECT_FLOAT_EQ(spy.seen[i].y, motions.dragged[i].y / 200.0f) << i;
    }
    EXPECT_FLOAT_EQ(spy.seen.back().x, 1.25f);
    EXPECT_FLOAT_EQ(spy.seen.back().y, -0.1f);
}

TEST(PadEvent, CloneAndQueueKeepBothValues)
{
    XYPadEvent event(wxEVT_XYPAD, ID_OSCXYPAD + 3);
    EXPECT_TRUE(event.IsAllowed());
    EXPECT_TRUE(event.IsCommandEvent());
    event.SetValues(0.25f, 1.5f);
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* pad = dynamic_cast<XYPadEvent*>(copy.get());
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetEventType(), wxEVT_XYPAD);
    EXPECT_EQ(pad->GetId(), ID_OSCXYPAD + 3);
    EXPECT_FLOAT_EQ(pad->GetX(), 0.25f);
    EXPECT_FLOAT_EQ(pad->GetY(), 1.5f);

    PadSpy spy;
    wxPostEvent(&spy, event);
    ASSERT_TRUE(vt::PumpUntil([&] { return !spy.seen.empty(); }));
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_FLOAT_EQ(spy.seen[0].x, 0.25f);
    EXPECT_FLOAT_EQ(spy.seen[0].y, 1.5f);
}
