// Printout of the editor's text, and the page arithmetic it rests on.
#pragma once

#include <wx/cmndata.h>
#include <wx/gdicmn.h>
#include <wx/prntbase.h>

#include <functional>
#include <vector>

class Edit;

// The program's one print-data and one page-setup record, kept for the whole
// run by the main window's module; the printout reads paper and margins from
// the page-setup record.
extern wxPrintData* g_printData;
extern wxPageSetupDialogData* g_pageSetupData;

// Millimetres to drawing units at `ppi` dots per inch, truncated towards zero.
int MillimetresToUnits(int mm, int ppi);

// The paper that the text is laid out on: the page the toolkit prints on
// (`pageMM`, as the printout reports it, turned in landscape), or the
// page-setup record's paper while that size is not known (0).
wxSize PaperAsPrinted(const wxSize& setupPaperMM, const wxSize& pageMM);

// The whole page at the origin and the part of it inside the margins, in
// drawing units at the screen resolution `ppi`, from millimetre values.
void PageRects(const wxSize& paperMM, const wxPoint& marginTopLeftMM,
               const wxPoint& marginBottomRightMM, const wxSize& ppi,
               wxRect* pageRect, wxRect* printRect);

// The user scale that makes one logical unit one screen pixel's worth of
// paper. A screen resolution of 0 counts as 96 dpi, a printer resolution of
// 0 as the screen's.
wxRealPoint PrintUserScale(const wxSize& ppiScreen, const wxSize& ppiPrinter,
                           const wxSize& dcSize, const wxSize& pageSizePixels);

class EditPrint : public wxPrintout {
public:
    EditPrint(Edit* edit, const char* title = "");
    ~EditPrint() override;

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    void OnEndPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // True when the last page count, made on a device context, found text
    // but no room for a single line of it. The toolkit's printer treats such a
    // printout as cancelled, so the print command needs to know.
    bool TextFoundNoPage() const { return m_textFoundNoPage; }

    // Ends the print job that runs this printout, if it can, and says whether
    // it did. It is called when the count finds text but no room for a line;
    // the printout then reports one page rather than none, on which the
    // toolkit's printer would assert.
    void SetEndJob(std::function<bool()> endJob) { m_endJob = std::move(endJob); }

    // Called as a print run starts on the printer's device context, before
    // the pages are counted: where the print command reaches the job.
    void SetOnPrepare(std::function<void()> prepare) { m_onPrepare = std::move(prepare); }

    // For the rest of the run the printout opens the document before the
    // first page it draws of every copy and closes it after the last, and
    // ignores the printer's own calls. wxGTK's printer brackets by the first
    // chosen range, which leaves the pages of later ranges, or of a print in
    // reverse, outside the document.
    void BracketCopies() { m_bracketCopies = true; }

    // Lays the pages out as on `dc`, not on the device context they are drawn
    // on: the lines that fit a page are those that fit it there. A preview
    // draws on the screen, whose fonts measure otherwise than the printer's,
    // so it lays out on a device context that measures like the printer. Null
    // lays out where the pages are drawn. Not owned.
    void SetLayoutDC(wxDC* dc)
    {
        m_layoutDC = dc;
        m_countedOn = nullptr;
    }

    // The text positions where the page drawn last began and ended.
    int DrawnFrom() const { return m_drawnFrom; }
    int DrawnTo() const { return m_drawnTo; }

    // How often the whole text has been measured to count its pages.
    int PageCounts() const { return m_pageCounts; }
    // How often a document has been opened, and an open one closed, on the
    // device context.
    int DocumentsBegun() const { return m_documentsBegun; }
    int DocumentsEnded() const { return m_documentsEnded; }

private:
    bool PrintScaling(wxDC* dc);
    wxDC* LayoutOn(wxDC* dc);
    void CountPages(wxDC* dc);
    bool BeginDocument(int startPage, int endPage);
    void EndDocument();

    Edit* m_edit;
    int m_printed;
    wxRect m_pageRect;
    wxRect m_printRect;
    // Text position where each counted page begins, so that any page can be
    // drawn by itself (the preview moves back, jumps and redraws on zoom).
    std::vector<int> m_pageStarts;
    // The device context the pages were counted on in this run, if any.
    wxDC* m_countedOn = nullptr;
    wxDC* m_layoutDC = nullptr;
    int m_drawnFrom = 0;
    int m_drawnTo = 0;
    bool m_textFoundNoPage = false;
    bool m_jobEnded = false;
    std::function<bool()> m_endJob;
    std::function<void()> m_onPrepare;
    bool m_bracketCopies = false;
    bool m_documentOpen = false;
    // The first page drawn in this run: when it comes again, a copy begins.
    int m_firstDrawn = 0;
    int m_pageCounts = 0;
    int m_documentsBegun = 0;
    int m_documentsEnded = 0;
};
