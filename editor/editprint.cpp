#include "editor/editprint.h"

#include <wx/dc.h>

#include "editor/edit.h"

wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupData = nullptr;

int MillimetresToUnits(int mm, int ppi)
{
    return static_cast<int>((mm * ppi) / 25.4);
}

wxSize PaperAsPrinted(const wxSize& setupPaperMM, const wxSize& pageMM)
{
    return pageMM.x > 0 && pageMM.y > 0 ? pageMM : setupPaperMM;
}

void PageRects(const wxSize& paperMM, const wxPoint& marginTopLeftMM,
               const wxPoint& marginBottomRightMM, const wxSize& ppi,
               wxRect* pageRect, wxRect* printRect)
{
    const int width = MillimetresToUnits(paperMM.x, ppi.x);
    const int height = MillimetresToUnits(paperMM.y, ppi.y);
    const int left = MillimetresToUnits(marginTopLeftMM.x, ppi.x);
    const int top = MillimetresToUnits(marginTopLeftMM.y, ppi.y);
    const int right = MillimetresToUnits(marginBottomRightMM.x, ppi.x);
    const int bottom = MillimetresToUnits(marginBottomRightMM.y, ppi.y);
    *pageRect = wxRect(0, 0, width, height);
    *printRect = wxRect(left, top, width - (left + right), height - (top + bottom));
}

wxRealPoint PrintUserScale(const wxSize& ppiScreen, const wxSize& ppiPrinter,
                           const wxSize& dcSize, const wxSize& pageSizePixels)
{
    wxSize screen = ppiScreen.x == 0 ? wxSize(96, 96) : ppiScreen;
    wxSize printer = ppiPrinter.x == 0 ? screen : ppiPrinter;
    const int denomX = pageSizePixels.x * screen.x;
    const int denomY = pageSizePixels.y * screen.y;
    // A page the toolkit has not measured would give an infinite scale.
    const double scaleX = denomX != 0 ? double(dcSize.x * printer.x) / double(denomX) : 1.0;
    const double scaleY = denomY != 0 ? double(dcSize.y * printer.y) / double(denomY) : 1.0;
    return wxRealPoint(scaleX, scaleY);
}

EditPrint::EditPrint(Edit* edit, const char* title)
    : wxPrintout(wxString(title ? title : ""))
{
    m_edit = edit;
    m_printed = 0;
    m_pageRect = wxRect(0, 0, 0, 0);
    m_printRect = wxRect(0, 0, 0, 0);
}

EditPrint::~EditPrint()
{
}

bool EditPrint::OnBeginDocument(int startPage, int endPage)
{
    return m_bracketCopies || BeginDocument(startPage, endPage);
}

void EditPrint::OnEndDocument()
{
    if (!m_bracketCopies)
        EndDocument();
}

bool EditPrint::BeginDocument(int startPage, int endPage)
{
    m_documentOpen = wxPrintout::OnBeginDocument(startPage, endPage);
    if (m_documentOpen)
        ++m_documentsBegun;
    return m_documentOpen;
}

void EditPrint::EndDocument()
{
    wxPrintout::OnEndDocument();
    if (m_documentOpen)
        ++m_documentsEnded;
    m_documentOpen = false;
}

void EditPrint::OnPreparePrinting()
{
    // A new run, maybe on another page: the last count does not hold.
    m_countedOn = nullptr;
    m_bracketCopies = false;
    m_documentOpen = false;
    m_firstDrawn = 0;
    if (m_onPrepare)
        m_onPrepare();
}

void EditPrint::OnEndPrinting()
{
    if (m_bracketCopies && m_documentOpen)
        EndDocument();
    m_bracketCopies = false;
    wxPrintout::OnEndPrinting();
}

void EditPrint::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    // wxGTK asks again before every page it prints. Counting each time would
    // measure the whole text once per page, so a run counts once on its
    // device context and then answers from that count.
    wxDC* dc = GetDC();
    if (!dc || dc != m_countedOn)
        CountPages(dc);
    m_printed = 0;

    // A job ended for want of room still needs a page to report, or the
    // toolkit asserts before it notices the end.
    *maxPage = m_jobEnded ? 1 : static_cast<int>(m_pageStarts.size());
    *minPage = *maxPage > 0 ? 1 : 0;
    *selPageFrom = *minPage;
    *selPageTo = *maxPage;
}

void EditPrint::CountPages(wxDC* dc)
{
    m_pageStarts.clear();
    m_textFoundNoPage = false;
    m_jobEnded = false;
    m_countedOn = dc;
    if (!dc)
        return;
    PrintScaling(dc);
    wxDC* layout = LayoutOn(dc);

    wxSize ppiScreen, pageMM;
    GetPPIScreen(&ppiScreen.x, &ppiScreen.y);
    // The print dialog may have turned the page or chosen another paper;
    // the page-setup record follows neither, so the page as printed counts,
    // as the printer has it where it lays the pages out.
    if (m_layoutDC)
        pageMM = m_layoutDC->GetSizeMM();
    else
        GetPageSizeMM(&pageMM.x, &pageMM.y);
    PageRects(PaperAsPrinted(g_pageSetupData->GetPaperSize(), pageMM),
              g_pageSetupData->GetMarginTopLeft(),
              g_pageSetupData->GetMarginBottomRight(), ppiScreen, &m_pageRect, &m_printRect);

    // Measure page after page. A rectangle in which no line fits makes no
    // progress and would count forever, so counting ends there.
    m_printed = 0;
    const int length = m_edit->GetLength();
    if (m_printRect.width > 0 && m_printRect.height > 0) {
        ++m_pageCounts;
        while (m_printed < length) {
            const int next = m_edit->FormatRange(false, m_printed, length, layout, layout, m_printRect, m_pageRect);
            if (next <= m_printed)
                break;
            m_pageStarts.push_back(m_printed);
            m_printed = next;
        }
    }
    m_printed = 0;
    m_textFoundNoPage = length > 0 && m_pageStarts.empty();
    m_jobEnded = m_textFoundNoPage && m_endJob && m_endJob();
}

bool EditPrint::HasPage(int page)
{
    return page >= 1 && page <= static_cast<int>(m_pageStarts.size());
}

bool EditPrint::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    PrintScaling(dc);

    if (m_bracketCopies) {
        if (m_documentOpen && page == m_firstDrawn)
            EndDocument();
        if (!m_documentOpen) {
            if (m_firstDrawn == 0)
                m_firstDrawn = page;
            if (!BeginDocument(page, static_cast<int>(m_pageStarts.size())))
                return false;
        }
    }

    if (HasPage(page))
        m_printed = m_pageStarts[page - 1];
    else if (page == 1)
        m_printed = 0;
    m_drawnFrom = m_printed;
    m_printed = m_edit->FormatRange(true, m_printed, m_edit->GetLength(), dc, LayoutOn(dc), m_printRect,
                                    m_pageRect);
    m_drawnTo = m_printed;
    return true;
}

wxDC* EditPrint::LayoutOn(wxDC* dc)
{
    if (!m_layoutDC)
        return dc;
    // The same drawing units as on `dc`: the layout device context is a
    // whole page at its own resolution.
    wxSize ppiScreen;
    GetPPIScreen(&ppiScreen.x, &ppiScreen.y);
    const wxSize size = m_layoutDC->GetSize();
    const wxRealPoint scale = PrintUserScale(ppiScreen, m_layoutDC->GetPPI(), size, size);
    m_layoutDC->SetUserScale(scale.x, scale.y);
    return m_layoutDC;
}

bool EditPrint::PrintScaling(wxDC* dc)
{
    if (!dc)
        return false;
    wxSize ppiScreen, ppiPrinter, pageSize;
    GetPPIScreen(&ppiScreen.x, &ppiScreen.y);
    GetPPIPrinter(&ppiPrinter.x, &ppiPrinter.y);
    GetPageSizePixels(&pageSize.x, &pageSize.y);
    const wxRealPoint scale = PrintUserScale(ppiScreen, ppiPrinter, dc->GetSize(), pageSize);
    dc->SetUserScale(scale.x, scale.y);
    return true;
}
