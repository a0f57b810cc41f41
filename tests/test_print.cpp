// Printing: the page arithmetic, the printout on a real device context, and
// the print, preview and page-setup commands of the main window.
#include "tests/support.h"

#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/print.h>
#include <wx/testing.h>

#include <memory>

#include "controller/oscwindow.h"
#include "controller/printcommands.h"
#include "editor/edit.h"
#include "editor/editprint.h"

using vt::Pump;

TEST(PrintArithmetic, MillimetresTruncateToUnits)
{
    struct { int mm, ppi, units; } cases[] = {
        {10, 96, 37},     // 960 / 25.4 = 37.79
        {210, 96, 793},   // 20160 / 25.4 = 793.7
        {297, 96, 1122},  // 28512 / 25.4 = 1122.5
        {25, 96, 94},
        {0, 96, 0},
        {25, 0, 0},
        {25, 600, 590},   // 15000 / 25.4 = 590.55
    };
    for (const auto& c : cases)
        EXPECT_EQ(MillimetresToUnits(c.mm, c.ppi), c.units) << c.mm << " mm at " << c.ppi;
}

TEST(PrintArithmetic, A4WithMarginsAt96Dpi)
{
    wxRect page, print;
    PageRects(wxSize(210, 297), wxPoint(25, 25), wxPoint(25, 25), wxSize(96, 96), &page, &print);
    EXPECT_EQ(page, wxRect(0, 0, 793, 1122));
    EXPECT_EQ(print, wxRect(94, 94, 605, 934));

    // Left and right margins use the horizontal resolution, top and bottom the vertical one.
    PageRects(wxSize(210, 297), wxPoint(10, 20), wxPoint(30, 40), wxSize(96, 192), &page, &print);
    EXPECT_EQ(page, wxRect(0, 0, 793, 2245));
    EXPECT_EQ(print, wxRect(37, 151, 793 - (37 + 113), 2245 - (151 + 302)));
}

TEST(PrintArithmetic, UserScale)
{
    struct {
        wxSize screen, printer, dc, page;
        double x, y;
    } cases[] = {
        // A 600 dpi printer whose device context is the page itself.
        {{96, 96}, {600, 600}, {4960, 7016}, {4960, 7016}, 6.25, 6.25},
        // A printer resolution of 0 counts as the screen's: device size / page size.
        {{96, 96}, {0, 0}, {1000, 900}, {500, 300}, 2.0, 3.0},
        // A screen resolution of 0 counts as 96 dpi.
        {{0, 0}, {600, 300}, {4960, 7016}, {4960, 7016}, 6.25, 3.125},
        // Both 0: the printer takes the screen's fallback.
        {{0, 0}, {0, 0}, {800, 800}, {400, 800}, 2.0, 1.0},
        // Only the x values decide about the fallbacks.
        {{96, 48}, {600, 0}, {100, 100}, {100, 100}, 6.25, 0.0},
        {{0, 48}, {600, 600}, {100, 100}, {100, 100}, 6.25, 6.25},
    };
    for (const auto& c : cases) {
        wxRealPoint s = PrintUserScale(c.screen, c.printer, c.dc, c.page);
        EXPECT_DOUBLE_EQ(s.x, c.x);
        EXPECT_DOUBLE_EQ(s.y, c.y);
    }
}

TEST(PrintArithmetic, PreviewFrameRect)
{
    // Room enough: the window's own size.
    EXPECT_EQ(PreviewFrameRect(wxRect(100, 100, 500, 500), wxSize(1024, 768)),
              wxRect(116, 116, 500, 500));
    // Near the display's corner: what is left up to the edges.
    EXPECT_EQ(PreviewFrameRect(wxRect(700, 400, 500, 500), wxSize(1024, 768)),
              wxRect(716, 416, 308, 352));
}

namespace {

// Drives a printout as the toolkit's printer does, on a memory DC of one A4
// page at 96 dpi, so one logical unit is one pixel.
class PrintoutTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        savedSetup = *g_pageSetupData;
        edit = win->GetEditor();
        bitmap.Create(793, 1122, 24);
        dc.SelectObject(bitmap);
    }
    void TearDown() override
    {
        dc.SelectObject(wxNullBitmap);
        *g_pageSetupData = savedSetup;
        vt::WindowTest::TearDown();
    }

    std::unique_ptr<EditPrint> Prepare(wxDC* onDC = nullptr)
    {
        std::unique_ptr<EditPrint> p(new EditPrint(edit, ""));
        p->SetDC(onDC ? onDC : &dc);
        p->SetPPIScreen(96, 96);
        p->SetPPIPrinter(96, 96);
        p->SetPageSizePixels(793, 1122);
        return p;
    }

    struct Range {
        int min = -1, max = -1, from = -1, to = -1;
    };
    Range PageInfo(EditPrint& p)
    {
        Range r;
        p.GetPageInfo(&r.min, &r.max, &r.from, &r.to);
        return r;
    }

    wxImage Draw(EditPrint& p, int page)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.SetUserScale(1, 1);
        dc.Clear();
        EXPECT_TRUE(p.OnPrintPage(page));
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }

    static bool Same(const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize()
               && memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
    }
    static bool Blank(const wxImage& a)
    {
        const unsigned char* d = a.GetData();
        for (size_t i = 0; i < size_t(a.GetWidth()) * a.GetHeight() * 3; ++i)
            if (d[i] != 255)
                return false;
        return true;
    }

    static wxString Lines(int from, int to)
    {
        wxString text;
        for (int i = from; i < to; ++i) {
            if (i > from)
                text += wxT("\n");
            text += wxString::Format(wxT("line %04d of the printed text, %d"), i, i * 7919 % 1000);
        }
        return text;
    }

    int PagesFor(int lines)
    {
        edit->SetText(Lines(0, lines));
        return PageInfo(*Prepare()).max;
    }

    wxPageSetupDialogData savedSetup;
    Edit* edit = nullptr;
    wxBitmap bitmap;
    wxMemoryDC dc;
};

}  // namespace

TEST_F(PrintoutTest, StartsOnFullA4WithoutMargins)
{
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(g_pageSetupData->GetPaperSize(), wxSize(210, 297));
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(0, 0));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(0, 0));
}

TEST_F(PrintoutTest, EmptyAndOnePageTexts)
{
    edit->SetText(wxEmptyString);
    auto p = Prepare();
    Range r = PageInfo(*p);
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 0);
    EXPECT_EQ(r.from, 0);
    EXPECT_EQ(r.to, 0);
    EXPECT_FALSE(p->HasPage(1));

    edit->SetText(wxT("one short line\nand another"));
    p = Prepare();
    r = PageInfo(*p);
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 1);
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 1);
    EXPECT_TRUE(p->HasPage(1));
    EXPECT_FALSE(p->HasPage(2));
    EXPECT_FALSE(Blank(Draw(*p, 1)));
}

TEST_F(PrintoutTest, NoDeviceContextMeansNoPages)
{
    edit->SetText(wxT("text"));
    EditPrint p(edit, nullptr);
    Range r = PageInfo(p);
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 0);
    EXPECT_EQ(r.from, 0);
    EXPECT_EQ(r.to, 0);
    EXPECT_FALSE(p.OnPrintPage(1));
}

TEST_F(PrintoutTest, PagesFollowEachOtherAndDrawAlone)
{
    // The most lines that fit one page, found from the page count alone.
    int perPage = 1;
    while (PagesFor(perPage + 1) == 1)
        ++perPage;
    ASSERT_GT(perPage, 10);
    ASSERT_LT(perPage, 200);

    const int total = 2 * perPage + perPage / 2;
    edit->SetText(Lines(0, total));
    auto p = Prepare();
    Range r = PageInfo(*p);
    ASSERT_EQ(r.min, 1);
    ASSERT_EQ(r.max, 3);
    EXPECT_EQ(r.to, 3);
    for (int page : {1, 2, 3, 0, 4})
        EXPECT_EQ(p->HasPage(page), page >= 1 && page <= 3) << page;

    std::vector<wxImage> inOrder;
    for (int page = 1; page <= 3; ++page)
        inOrder.push_back(Draw(*p, page));

    // Each page starts where the page before ended: page k shows exactly what
    // page 1 of a text holding only its lines shows.
    for (int page = 1; page <= 3; ++page) {
        edit->SetText(Lines((page - 1) * perPage, std::min(page * perPage, total)));
        auto alone = Prepare();
        ASSERT_EQ(PageInfo(*alone).max, 1);
        EXPECT_TRUE(Same(Draw(*alone, 1), inOrder[page - 1])) << "page " << page;
    }

    // Out of order, as the preview asks (last, back, redraw): each page its own text.
    edit->SetText(Lines(0, total));
    p = Prepare();
    ASSERT_EQ(PageInfo(*p).max, 3);
    for (int page : {3, 2, 2, 1, 3})
        EXPECT_TRUE(Same(Draw(*p, page), inOrder[page - 1])) << "page " << page;
}

TEST_F(PrintoutTest, NoRoomForALineEndsTheCount)
{
    struct {
        const char* what;
        wxSize paper;
        wxPoint topLeft, bottomRight;
        int screenPPI;
    } cases[] = {
        {"paper of size 0", {0, 0}, {0, 0}, {0, 0}, 96},
        {"margins as large as the paper", {210, 297}, {105, 150}, {105, 150}, 96},
        {"margins larger than the paper", {210, 297}, {150, 200}, {150, 200}, 96},
        {"a strip lower than a line", {210, 1}, {0, 0}, {0, 0}, 96},
        {"screen resolution 0", {210, 297}, {0, 0}, {0, 0}, 0},
    };
    edit->SetText(Lines(0, 300));
    for (const auto& c : cases) {
        g_pageSetupData->SetPaperSize(c.paper);
        g_pageSetupData->SetMarginTopLeft(c.topLeft);
        g_pageSetupData->SetMarginBottomRight(c.bottomRight);
        auto p = Prepare();
        p->SetPPIScreen(c.screenPPI, c.screenPPI);
        Range r = PageInfo(*p);
        EXPECT_EQ(r.max, 0) << c.what;
        EXPECT_EQ(r.min, 0) << c.what;
        EXPECT_FALSE(p->HasPage(1)) << c.what;
    }
}

namespace {

wxPreviewFrame* FindPreviewFrame()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto frame = dynamic_cast<wxPreviewFrame*>(w))
            if (!frame->IsBeingDeleted())
                return frame;
    return nullptr;
}

class PrintCommandTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        savedPrint = *g_printData;
        savedSetup = *g_pageSetupData;
    }
    void TearDown() override
    {
        if (wxPreviewFrame* frame = FindPreviewFrame())
            vt::DestroyWindow(frame);
        *g_printData = savedPrint;
        *g_pageSetupData = savedSetup;
        vt::WindowTest::TearDown();
    }
    wxPrintData savedPrint;
    wxPageSetupDialogData savedSetup;
};

}  // namespace

TEST_F(PrintCommandTest, PrintOfEmptyTextShowsTheErrorBox)
{
    g_printData->SetPrinterName(wxT("marker printer"));
    win->GetEditor()->SetText(wxEmptyString);
    vt::SeenBox box;
    wxTEST_DIALOG(vt::SendMenu(win, wxID_PRINT), vt::ExpectBox(&box).Describe("printing error box"));
    EXPECT_EQ(box.caption, wxT("Previewing"));
    EXPECT_EQ(box.message, wxT("There was a problem with printing.\n"
                               "                         Perhaps your current printer is not correctly?"));
    EXPECT_TRUE(box.style & wxOK);
    EXPECT_EQ(g_printData->GetPrinterName(), wxT("marker printer"));
}

TEST_F(PrintCommandTest, CancelledPrintShowsNoBox)
{
    g_printData->SetPaperId(wxPAPER_LETTER);
    win->GetEditor()->SetText(wxT("some text to print"));
    wxTEST_DIALOG(vt::SendMenu(win, wxID_PRINT),
                  wxExpectDismissableModal<wxPrintDialogBase>(wxID_CANCEL).Describe("print dialog"));
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_LETTER);
}

TEST_F(PrintCommandTest, PageSetupCancelKeepsMarginsAndFollowsPrintData)
{
    g_pageSetupData->SetMarginTopLeft(wxPoint(10, 20));
    g_pageSetupData->SetMarginBottomRight(wxPoint(30, 40));
    g_printData->SetPaperId(wxPAPER_LETTER);
    wxTEST_DIALOG(vt::SendMenu(win, wxID_PRINT_SETUP),
                  wxExpectDismissableModal<wxPageSetupDialogBase>(wxID_CANCEL).Describe("page setup"));
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(10, 20));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(30, 40));
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(g_pageSetupData->GetPaperSize(), wxSize(215, 279));
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_LETTER);
}

TEST_F(PrintCommandTest, PreviewOpensSizedAndCentredOnTheMainWindow)
{
    wxString text;
    for (int i = 0; i < 150; ++i)
        text += wxString::Format(wxT("// line %d of a ChucK program\nSinOsc s => dac;\n"), i);
    win->GetEditor()->SetText(text);
    // Wider than the preview's control bar, which the frame cannot undercut.
    win->SetSize(100, 100, 800, 600);
    Pump(100);
    const wxRect expected = win->DeterminePrintSize();
    ASSERT_EQ(expected, PreviewFrameRect(win->GetRect(), wxGetDisplaySize()));

    vt::SendMenu(win, wxID_PREVIEW);
    wxPreviewFrame* frame = nullptr;
    ASSERT_TRUE(vt::PumpUntil([&] { return (frame = FindPreviewFrame()) != nullptr && frame->IsShown(); }));
    Pump(300);
    EXPECT_EQ(frame->GetTitle(), wxT("Print Preview"));
    EXPECT_EQ(frame->GetParent(), win);
    EXPECT_EQ(frame->GetSize(), expected.GetSize());
    const wxRect outer = win->GetRect(), inner = frame->GetRect();
    EXPECT_NEAR(inner.x + inner.width / 2, outer.x + outer.width / 2, 1);
    EXPECT_NEAR(inner.y + inner.height / 2, outer.y + outer.height / 2, 1);
    EXPECT_FALSE(win->IsEnabled());

    wxPrintPreviewBase* preview = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto bar = dynamic_cast<wxPreviewControlBar*>(child))
            preview = bar->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->GetMaxPage(), 1);
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    // Jump to the last page and back, as the preview's buttons do.
    EXPECT_TRUE(preview->SetCurrentPage(preview->GetMaxPage()));
    EXPECT_TRUE(preview->SetCurrentPage(1));

    frame->Close(true);
    EXPECT_TRUE(vt::PumpUntil([] { return FindPreviewFrame() == nullptr; }));
    EXPECT_TRUE(win->IsEnabled());
}

TEST_F(PrintCommandTest, PreviewOfWindowPastTheDisplayEdgeStillOpens)
{
    win->GetEditor()->SetText(wxT("SinOsc s => dac;\n"));
    const wxSize display = wxGetDisplaySize();
    win->Move(display.x - 10, display.y - 10);
    Pump(100);
    const wxRect rect = win->DeterminePrintSize();
    ASSERT_LE(rect.width, 0);
    ASSERT_LE(rect.height, 0);

    vt::SendMenu(win, wxID_PREVIEW);
    wxPreviewFrame* frame = nullptr;
    ASSERT_TRUE(vt::PumpUntil([&] { return (frame = FindPreviewFrame()) != nullptr && frame->IsShown(); }));
    EXPECT_GT(frame->GetSize().x, 100);
    EXPECT_GT(frame->GetSize().y, 100);
    frame->Close(true);
    EXPECT_TRUE(vt::PumpUntil([] { return FindPreviewFrame() == nullptr; }));
}
