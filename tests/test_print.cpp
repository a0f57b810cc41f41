// Printing: the page arithmetic, the printout on a real device context, and
// the print, preview and page-setup commands of the main window.
#include "tests/support/support.h"
#include "tests/support/printdialog.h"

#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>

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

TEST(PrintArithmetic, PaperIsThePageAsPrinted)
{
    struct { wxSize setup, page, expected; } cases[] = {
        {{210, 297}, {297, 210}, {297, 210}},  // A4 upright in the record, printed landscape
        {{210, 297}, {210, 297}, {210, 297}},
        {{210, 297}, {148, 210}, {148, 210}},  // A5 chosen in the print dialog
        {{210, 297}, {0, 0}, {210, 297}},      // page size not known
        {{210, 297}, {297, 0}, {210, 297}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaperAsPrinted(c.setup, c.page), c.expected)
            << c.setup.x << "x" << c.setup.y << " on " << c.page.x << "x" << c.page.y;

    // The margins keep their sides; the width takes the horizontal resolution.
    wxRect page, print;
    PageRects(PaperAsPrinted(wxSize(210, 297), wxSize(297, 210)), wxPoint(25, 25), wxPoint(25, 25),
              wxSize(96, 96), &page, &print);
    EXPECT_EQ(page, wxRect(0, 0, 1122, 793));
    EXPECT_EQ(print, wxRect(94, 94, 934, 605));
    PageRects(PaperAsPrinted(wxSize(210, 297), wxSize(297, 210)), wxPoint(10, 20), wxPoint(30, 40),
              wxSize(96, 192), &page, &print);
    EXPECT_EQ(page, wxRect(0, 0, 1122, 1587));
    EXPECT_EQ(print, wxRect(37, 151, 1122 - (37 + 113), 1587 - (151 + 302)));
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

TEST_F(PrintoutTest, LandscapePageLaysTheTextOutAcross)
{
    // A landscape A4 page, while the page-setup record keeps A4 upright.
    wxBitmap wide(1122, 793, 24);
    wxMemoryDC wideDC(wide);
    auto pagesOnWidePage = [&](const wxSize& paperMM, const wxSize& pageMM) {
        g_pageSetupData->SetPaperSize(paperMM);
        auto p = Prepare(&wideDC);
        p->SetPageSizePixels(1122, 793);
        p->SetPageSizeMM(pageMM.x, pageMM.y);
        return PageInfo(*p).max;
    };
    const int upright = PagesFor(300);
    edit->SetText(Lines(0, 300));
    const int turned = pagesOnWidePage(wxSize(210, 297), wxSize(297, 210));
    // The same layout as on a paper that is itself 297 x 210 mm.
    EXPECT_EQ(turned, pagesOnWidePage(wxSize(297, 210), wxSize(0, 0)));
    EXPECT_GT(turned, upright);
    wideDC.SelectObject(wxNullBitmap);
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

// Standard output of a shell command.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// A PDF that its writer has finished: it ends with the end-of-file marker.
bool CompletePdf(const std::string& path)
{
    const std::string content = vt::ReadFile(path);
    const size_t eof = content.rfind("%%EOF");
    return eof != std::string::npos && content.find_first_not_of("\r\n", eof + 5) == std::string::npos;
}

wxPreviewFrame* FindPreviewFrame()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto frame = dynamic_cast<wxPreviewFrame*>(w))
            if (!frame->IsBeingDeleted())
                return frame;
    return nullptr;
}

// A control of the preview frame's bar: a button or the page field.
wxWindow* PreviewControl(wxPreviewFrame* frame, int id)
{
    return frame->GetControlBar() ? frame->GetControlBar()->FindWindow(id) : nullptr;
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
                               "                         Perhaps your current printer is not set correctly?"));
    EXPECT_TRUE(box.style & wxOK);
    EXPECT_EQ(g_printData->GetPrinterName(), wxT("marker printer"));
}

namespace {

// Answers the print dialog with Cancel after running `whileOpen`.
class ExpectPrint : public wxExpectModalBase<wxPrintDialogBase, ExpectPrint> {
public:
    explicit ExpectPrint(std::function<void(wxPrintDialogBase*)> whileOpen)
        : m_whileOpen(std::move(whileOpen)) {}

protected:
    int OnInvoked(wxPrintDialogBase* dlg) const override
    {
        m_whileOpen(dlg);
        return wxID_CANCEL;
    }

private:
    std::function<void(wxPrintDialogBase*)> m_whileOpen;
};

}  // namespace

TEST_F(PrintCommandTest, CancelledPrintShowsNoBox)
{
    g_printData->SetPaperId(wxPAPER_LETTER);
    win->GetEditor()->SetText(wxT("some text to print"));
    // A cancel writes the dialog's unchanged data back over the record, so
    // a paper put into the record while the dialog is open does not stay.
    wxPaperSize inDialog = wxPAPER_NONE;
    wxTEST_DIALOG(vt::SendMenu(win, wxID_PRINT), ExpectPrint([&](wxPrintDialogBase* dlg) {
                      inDialog = dlg->GetPrintDialogData().GetPrintData().GetPaperId();
                      g_printData->SetPaperId(wxPAPER_A5);
                  }).Describe("print dialog"));
    EXPECT_EQ(inDialog, wxPAPER_LETTER);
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
    ASSERT_TRUE(vt::PumpUntil([&] { return win->GetRect() == wxRect(100, 100, 800, 600); }));
    // The display leaves room right of and below (116, 116) for all of it.
    ASSERT_GE(wxGetDisplaySize().x, 116 + 800);
    ASSERT_GE(wxGetDisplaySize().y, 116 + 600);
    EXPECT_EQ(win->DeterminePrintSize(), wxRect(116, 116, 800, 600));

    vt::SendMenu(win, wxID_PREVIEW);
    wxPreviewFrame* frame = nullptr;
    ASSERT_TRUE(vt::PumpUntil([&] { return (frame = FindPreviewFrame()) != nullptr && frame->IsShown(); }));
    const auto centred = [&] {
        const wxRect outer = win->GetRect(), inner = frame->GetRect();
        return std::abs(inner.x + inner.width / 2 - (outer.x + outer.width / 2)) <= 1
               && std::abs(inner.y + inner.height / 2 - (outer.y + outer.height / 2)) <= 1;
    };
    vt::PumpUntil([&] { return frame->GetSize() == wxSize(800, 600) && centred(); });
    EXPECT_EQ(frame->GetTitle(), wxT("Print Preview"));
    EXPECT_EQ(frame->GetParent(), win);
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    const wxRect outer = win->GetRect(), inner = frame->GetRect();
    EXPECT_NEAR(inner.x + inner.width / 2, outer.x + outer.width / 2, 1);
    EXPECT_NEAR(inner.y + inner.height / 2, outer.y + outer.height / 2, 1);
    EXPECT_FALSE(win->IsEnabled());

    ASSERT_NE(frame->GetControlBar(), nullptr);
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    // The preview counts the pages when it first draws one.
    vt::PumpUntil([&] { return preview->GetMaxPage() > 1; });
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
    ASSERT_TRUE(vt::PumpUntil([&] { return win->GetPosition() == wxPoint(display.x - 10, display.y - 10); }));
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

namespace {

// A real print of a text that cannot fit one page, to a PDF file through GTK's
// file printer; the PDF's pages must hold each line exactly once.
class PrintToPdfTest : public PrintCommandTest {
protected:
    void SetUp() override
    {
        PrintCommandTest::SetUp();
        dir = vt::TempDir();
        ASSERT_FALSE(dir.empty());
        pdf = dir + "/printout.pdf";
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        PrintCommandTest::TearDown();
    }

    // Starts a print with `start` (File > Print if none), answering GTK's
    // dialog with the file printer; `box`, if given, is the one message box
    // that must follow. False when the dialog could not be answered.
    bool Print(std::optional<GtkPageOrientation> orientation, const char* paper = nullptr,
               const wxModalExpectation* box = nullptr, const std::function<void()>& start = {},
               const char* pages = nullptr, int copies = 1, bool reverse = false)
    {
        vt::RealPrintDialogHook hook(__FILE__, __LINE__, __func__);
        if (box)
            hook.AddExpectation(*box);
        vt::GtkPrintAnswer answer(pdf, orientation, paper);
        if (pages)
            answer.ChoosePages(pages, copies, reverse);
        if (start)
            start();
        else
            vt::SendMenu(win, wxID_PRINT);
        // A click starts the print only once the toolkit handles it.
        vt::PumpUntil([&] { return answer.Pressed() || !answer.Failure().empty(); }, 70000);
        EXPECT_EQ(answer.Failure(), "");
        EXPECT_TRUE(answer.Pressed()) << "the print dialog was not answered";
        hook.CheckUnmetExpectations();
        return answer.Pressed();
    }

    // Chooses a paper (a GTK paper name) and an orientation with File > Page
    // Setup; false when its dialog was not answered.
    bool PageSetup(const char* paper, GtkPageOrientation orientation)
    {
        vt::RealPrintDialogHook hook(__FILE__, __LINE__, __func__);
        vt::GtkPageSetupAnswer answer(paper, orientation);
        vt::SendMenu(win, wxID_PRINT_SETUP);
        hook.CheckUnmetExpectations();
        return answer.Pressed();
    }

    // The preview of the editor's text, opened with its menu command.
    wxPreviewFrame* OpenPreview()
    {
        vt::SendMenu(win, wxID_PREVIEW);
        wxPreviewFrame* frame = nullptr;
        EXPECT_TRUE(vt::PumpUntil([&] { return (frame = FindPreviewFrame()) != nullptr && frame->IsShown(); }));
        if (!frame || !frame->GetControlBar())
            return nullptr;
        // Active, so that a click in its page field gives that the keys.
        frame->Raise();
        EXPECT_TRUE(vt::PumpUntil([&] { return frame->IsActive(); }));
        return frame;
    }

    void ClosePreview(wxPreviewFrame* frame)
    {
        frame->Close(true);
        EXPECT_TRUE(vt::PumpUntil([] { return FindPreviewFrame() == nullptr; }));
    }

    // Waits for the PDF to be complete and gives its number of pages, each
    // checked for its size in points, and how often each line marker
    // ("L001" ...) occurs in its text.
    int PdfPages(const wxSize& pagePoints, std::map<int, int>* markers)
    {
        EXPECT_TRUE(vt::PumpUntil([&] { return CompletePdf(pdf); }, 60000)) << "no complete PDF at " << pdf;
        const std::string info = CommandOutput("pdfinfo -f 1 -l 1000 '" + pdf + "' 2>&1");
        std::smatch m;
        if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) {
            ADD_FAILURE() << info;
            return 0;
        }
        const int pages = std::stoi(m[1]);
        const std::regex size("Page\\s+(\\d+) size:\\s+([0-9.]+) x ([0-9.]+) pts");
        int sized = 0;
        for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it) {
            ++sized;
            EXPECT_EQ(std::lround(std::stod((*it)[2])), pagePoints.x) << "page " << (*it)[1];
            EXPECT_EQ(std::lround(std::stod((*it)[3])), pagePoints.y) << "page " << (*it)[1];
        }
        EXPECT_EQ(sized, pages) << info;

        const std::string words = CommandOutput("pdftotext '" + pdf + "' - 2>&1");
        const std::regex marker("\\bL(\\d{3})\\b");
        markers->clear();
        for (auto it = std::sregex_iterator(words.begin(), words.end(), marker); it != std::sregex_iterator(); ++it)
            ++(*markers)[std::stoi((*it)[1])];
        return pages;
    }

    // The text of each page of the complete PDF, or none when no PDF comes.
    std::vector<std::string> PdfPageTexts()
    {
        if (!vt::PumpUntil([&] { return CompletePdf(pdf); }, 60000))
            return {};
        std::smatch m;
        const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>&1");
        if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) {
            ADD_FAILURE() << info;
            return {};
        }
        std::vector<std::string> texts;
        for (int page = 1; page <= std::stoi(m[1]); ++page)
            texts.push_back(CommandOutput("pdftotext -layout -f " + std::to_string(page) + " -l "
                                          + std::to_string(page) + " '" + pdf + "' - 2>&1"));
        return texts;
    }

    // A text of `lines` lines, each with its marker.
    static wxString MarkedText(int lines)
    {
        wxString text;
        for (int i = 1; i <= lines; ++i)
            text += wxString::Format(wxT("L%03d SinOsc s%d => dac; %d => s%d.freq;\n"), i, i, 110 * i, i);
        return text;
    }

    // Every line on exactly one page.
    static void ExpectEachLineOnce(const std::map<int, int>& markers, int lines)
    {
        for (int i = 1; i <= lines; ++i)
            EXPECT_EQ(markers.count(i) ? markers.at(i) : 0, 1) << "line L" << i;
        EXPECT_EQ(markers.size(), size_t(lines));
    }

    std::string dir, pdf;
};

}  // namespace

TEST_F(PrintToPdfTest, EveryLineOnExactlyOnePage)
{
    struct {
        const char* what;
        wxPrintOrientation record;
        std::optional<GtkPageOrientation> inDialog;
        const char* paperInDialog;
        wxSize pagePoints;
    } cases[] = {
        {"landscape chosen in the print dialog", wxPORTRAIT, GTK_PAGE_ORIENTATION_LANDSCAPE, nullptr, {842, 595}},
        {"landscape from the print data", wxLANDSCAPE, std::nullopt, nullptr, {842, 595}},
        {"portrait", wxPORTRAIT, GTK_PAGE_ORIENTATION_PORTRAIT, nullptr, {595, 842}},
        {"A5 chosen in the print dialog", wxPORTRAIT, GTK_PAGE_ORIENTATION_PORTRAIT, GTK_PAPER_NAME_A5, {420, 595}},
    };
    const int lines = 180;
    win->GetEditor()->SetText(MarkedText(lines));
    // The page-setup record keeps A4 upright whatever the print dialog chooses.
    ASSERT_EQ(g_pageSetupData->GetPaperSize(), wxSize(210, 297));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pdf);
        *g_printData = savedPrint;
        g_printData->SetOrientation(c.record);
        ASSERT_TRUE(Print(c.inDialog, c.paperInDialog));
        std::map<int, int> markers;
        EXPECT_GT(PdfPages(c.pagePoints, &markers), 1);
        ExpectEachLineOnce(markers, lines);
    }
}

TEST_F(PrintToPdfTest, PagesAreCountedOncePerPrint)
{
    const int lines = 400;
    win->GetEditor()->SetText(MarkedText(lines));
    wxPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr);
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    auto* shown = dynamic_cast<EditPrint*>(preview->GetPrintout());
    auto* printed = dynamic_cast<EditPrint*>(preview->GetPrintoutForPrinting());
    ASSERT_TRUE(shown && printed);

    // Paging through the preview counts nothing again.
    vt::Click(PreviewControl(frame, wxID_PREVIEW_LAST));
    EXPECT_TRUE(vt::PumpUntil([&] { return preview->GetCurrentPage() == preview->GetMaxPage(); }));
    vt::Click(PreviewControl(frame, wxID_PREVIEW_FIRST));
    EXPECT_TRUE(vt::PumpUntil([&] { return preview->GetCurrentPage() == 1; }));
    EXPECT_EQ(shown->PageCounts(), 1);

    // Each print from the preview counts its own page once, though the
    // toolkit asks for the page range before every page it prints.
    struct {
        GtkPageOrientation orientation;
        wxSize pagePoints;
    } runs[] = {
        {GTK_PAGE_ORIENTATION_PORTRAIT, {595, 842}},
        {GTK_PAGE_ORIENTATION_LANDSCAPE, {842, 595}},
    };
    std::vector<int> pages;
    for (const auto& run : runs) {
        std::filesystem::remove(pdf);
        ASSERT_TRUE(Print(run.orientation, nullptr, nullptr,
                          [&] { vt::Click(PreviewControl(frame, wxID_PREVIEW_PRINT)); }));
        std::map<int, int> markers;
        pages.push_back(PdfPages(run.pagePoints, &markers));
        ExpectEachLineOnce(markers, lines);
        EXPECT_EQ(printed->PageCounts(), int(pages.size()));
    }
    EXPECT_GT(pages[0], 3);
    EXPECT_GT(pages[1], pages[0]);
    ClosePreview(frame);
}

TEST_F(PrintToPdfTest, PrintWithoutPagesShowsTheErrorBox)
{
    struct {
        const char* what;
        const wxChar* text;
        wxPoint margins;  // left and right, top and bottom, in mm
        bool fromPreview;
    } cases[] = {
        {"empty text, from the preview", wxT(""), {0, 0}, true},
        // Margins as large as the paper, either way up.
        {"no room for a line, from the preview", wxT("SinOsc s => dac;\n"), {105, 150}, true},
        {"no room for a line, from File > Print", wxT("SinOsc s => dac;\n"), {105, 150}, false},
    };
    const wxString printerBefore = g_printData->GetPrinterName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_pageSetupData->SetMarginTopLeft(c.margins);
        g_pageSetupData->SetMarginBottomRight(c.margins);
        win->GetEditor()->SetText(c.text);

        vt::SeenBox box;
        const vt::ExpectBox expectBox(&box);
        vt::RealPrintDialogHook hook(__FILE__, __LINE__, __func__);
        hook.AddExpectation(expectBox);
        vt::GtkPrintAnswer answer(pdf, std::nullopt);
        if (c.fromPreview) {
            wxPreviewFrame* frame = OpenPreview();
            ASSERT_NE(frame, nullptr);
            auto* field = dynamic_cast<wxTextCtrl*>(PreviewControl(frame, wxID_PREVIEW_GOTO));
            ASSERT_NE(field, nullptr);
            // A user types a page beyond the last and goes to the print button.
            // The display hands the input on in the order it was given.
            vt::Click(field);
            wxUIActionSimulator().Text("5");
            vt::Click(PreviewControl(frame, wxID_PREVIEW_PRINT));
            EXPECT_TRUE(vt::PumpUntil([&] { return !box.caption.empty(); }, 30000));
            EXPECT_EQ(field->GetValue(), wxT("0"));
            ClosePreview(frame);
        } else {
            vt::SendMenu(win, wxID_PRINT);
        }
        hook.CheckUnmetExpectations();
        // The print dialog only where there is text to lay out.
        EXPECT_EQ(answer.Seen(), *c.text != 0);
        EXPECT_EQ(answer.Pressed(), answer.Seen());
        EXPECT_EQ(box.caption, wxT("Previewing"));
        EXPECT_EQ(box.message, wxT("There was a problem with printing.\n"
                                   "                         Perhaps your current printer is not set correctly?"));
        // Nothing is written, also not a while later.
        vt::Pump(200);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ(g_printData->GetPrinterName(), printerBefore);
    }
}

TEST_F(PrintToPdfTest, ChosenPagesPrintAsInTheWholePrint)
{
    win->GetEditor()->SetText(MarkedText(400));
    wxPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr);
    auto* printout = dynamic_cast<EditPrint*>(frame->GetControlBar()->GetPrintPreview()->GetPrintoutForPrinting());
    ASSERT_NE(printout, nullptr);
    const auto printButton = [&] { vt::Click(PreviewControl(frame, wxID_PREVIEW_PRINT)); };
    ASSERT_TRUE(Print(GTK_PAGE_ORIENTATION_PORTRAIT, nullptr, nullptr, printButton));
    const std::vector<std::string> whole = PdfPageTexts();
    ASSERT_EQ(whole.size(), 6u);

    struct {
        const char* pages;
        int copies;
        bool reverse;
        std::vector<int> printed;  // none: the box instead
    } cases[] = {
        {"3", 1, false, {3}},
        {"2-3", 1, false, {2, 3}},
        {"2-3,5", 1, false, {2, 3, 5}},
        {"2-3,5", 2, false, {2, 3, 5, 2, 3, 5}},
        {"2-3,5", 1, true, {5, 3, 2}},
        {"5-9", 1, false, {5, 6}},
        {"7", 1, false, {}},  // one past the last page
        {"8-9", 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pages " << c.pages << ", " << c.copies << " copies"
                                        << (c.reverse ? ", reversed" : ""));
        std::filesystem::remove(pdf);
        const int begun = printout->DocumentsBegun(), ended = printout->DocumentsEnded();
        vt::SeenBox box;
        const vt::ExpectBox expectBox(&box);
        ASSERT_TRUE(Print(GTK_PAGE_ORIENTATION_PORTRAIT, nullptr, c.printed.empty() ? &expectBox : nullptr,
                          printButton, c.pages, c.copies, c.reverse));
        if (c.printed.empty()) {
            EXPECT_EQ(box.message, wxT("None of the chosen pages is in the text, which has 6 pages."));
            // The box comes after the job has ended.
            EXPECT_FALSE(std::filesystem::exists(pdf));
            continue;
        }
        const std::vector<std::string> texts = PdfPageTexts();
        EXPECT_EQ(texts.size(), c.printed.size());
        for (size_t i = 0; i < std::min(texts.size(), c.printed.size()); ++i)
            EXPECT_TRUE(texts[i] == whole[c.printed[i] - 1])
                << "printed page " << i + 1 << " begins " << texts[i].substr(0, 4) << ", not as page "
                << c.printed[i] << " with " << whole[c.printed[i] - 1].substr(0, 4);
        EXPECT_EQ(printout->DocumentsBegun() - begun, c.copies);
        EXPECT_EQ(printout->DocumentsEnded() - ended, c.copies);
    }
    ClosePreview(frame);
}

TEST_F(PrintToPdfTest, PageSetupChoosesThePaperOfTheNextPrint)
{
    const int lines = 180;
    win->GetEditor()->SetText(MarkedText(lines));
    EXPECT_TRUE(PageSetup(GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_LANDSCAPE))
        << "the page setup dialog was not answered";
    // Both records take the dialog's choice.
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetPaperId(), wxPAPER_A5);
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetOrientation(), wxLANDSCAPE);
    // The print dialog starts from what page setup chose, and keeps it.
    ASSERT_TRUE(Print(std::nullopt));
    std::map<int, int> markers;
    EXPECT_GT(PdfPages(wxSize(595, 420), &markers), 1);
    ExpectEachLineOnce(markers, lines);
}

// The screen measures the editor's fonts otherwise than the printer, so a
// preview laid out there breaks its pages elsewhere.
TEST_F(PrintToPdfTest, PreviewShowsThePagesAsPrinted)
{
    struct {
        const char* paper;
        GtkPageOrientation orientation;
        wxSize pagePoints;
    } cases[] = {
        {GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_PORTRAIT, {595, 842}},
        {GTK_PAPER_NAME_A4, GTK_PAGE_ORIENTATION_LANDSCAPE, {842, 595}},
        {GTK_PAPER_NAME_A5, GTK_PAGE_ORIENTATION_PORTRAIT, {420, 595}},
    };
    Edit* edit = win->GetEditor();
    edit->SetText(MarkedText(403));
    // The marker of the line at a text position.
    const auto lineAt = [&](int pos) { return edit->LineFromPosition(pos) + 1; };
    // The first and the last marker on a printed page.
    const auto markersOf = [](const std::string& page) {
        std::vector<int> found;
        const std::regex marker("\\bL(\\d{3})\\b");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), marker); it != std::sregex_iterator(); ++it)
            found.push_back(std::stoi((*it)[1]));
        return found.empty() ? std::make_pair(0, 0) : std::make_pair(found.front(), found.back());
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper
                                        << (c.orientation == GTK_PAGE_ORIENTATION_PORTRAIT ? " portrait" : " landscape"));
        ASSERT_TRUE(PageSetup(c.paper, c.orientation)) << "the page setup dialog was not answered";

        // The preview's page count and the lines of its first two pages.
        wxPreviewFrame* frame = OpenPreview();
        ASSERT_NE(frame, nullptr);
        wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
        auto* shown = dynamic_cast<EditPrint*>(preview->GetPrintout());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(vt::PumpUntil([&] { return preview->GetMaxPage() > 2 && shown->DrawnTo() > 0; }));
        const int previewPages = preview->GetMaxPage();
        const std::pair<int, int> page1(lineAt(shown->DrawnFrom()), lineAt(shown->DrawnTo() - 1));
        vt::Click(PreviewControl(frame, wxID_PREVIEW_NEXT));
        ASSERT_TRUE(vt::PumpUntil([&] { return preview->GetCurrentPage() == 2 && shown->DrawnFrom() > 0; }));
        const std::pair<int, int> page2(lineAt(shown->DrawnFrom()), lineAt(shown->DrawnTo() - 1));
        ClosePreview(frame);

        std::filesystem::remove(pdf);
        ASSERT_TRUE(Print(std::nullopt));
        std::map<int, int> markers;
        const int printedPages = PdfPages(c.pagePoints, &markers);
        const std::vector<std::string> printed = PdfPageTexts();
        ASSERT_GT(printed.size(), 2u);
        EXPECT_EQ(previewPages, printedPages);
        EXPECT_EQ(page1, markersOf(printed[0]));
        EXPECT_EQ(page2, markersOf(printed[1]));
    }
}
