// What printing on wxGTK 3.2 needs of GTK itself: ending a job, printing
// the chosen pages, and a device context that lays pages out as the printer.
#pragma once

#include <wx/cmndata.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

class wxDC;
class wxPrinter;
class wxPrinterDC;
class EditPrint;

// Ends the job that `printer` runs, as the toolkit's printer ends one
// without pages, but without the assertion it raises first. False where
// there is no job to end.
bool EndPrintJob(wxPrinter& printer);

#ifdef __WXGTK__
// Why the pages chosen in GTK's print dialog (`which`, and the `ranges`
// when it is GTK_PRINT_PAGES_RANGES, counted from 0 as GTK counts them) are
// not printed from a text of `pages` pages; empty when nothing stands in the
// way. GTK prints the part of each range that lies in the text; the current
// page or a selection the toolkit's printer cannot number right.
wxString ChosenPagesRefusal(GtkPrintPages which, const std::vector<GtkPageRange>& ranges, int pages);

// wxGTK 3.2's printer gives GTK the number of pages in the chosen ranges as
// the document's page count. GTK then applies the ranges to that shortened
// document, and the printer numbers GTK's pages from page 1: "3" printed
// nothing and "2-3" page 2 alone. Ending GTK's pagination with the full count
// lets GTK choose the pages and the printer number them right.
class GtkChosenPages {
public:
    GtkChosenPages(wxPrinter& printer, EditPrint& printout) : m_printer(printer), m_printout(printout) {}
    ~GtkChosenPages() { Disconnect(); }
    GtkChosenPages(const GtkChosenPages&) = delete;
    GtkChosenPages& operator=(const GtkChosenPages&) = delete;

    // At the start of the run, before the printer shortens the ranges.
    void Prepare();

    // Why the chosen pages were not printed, or empty when nothing stood in the way.
    const wxString& Refusal() const { return m_refusal; }

private:
    static gboolean Paginate(GtkPrintOperation* job, GtkPrintContext*, gpointer self);
    void Paginated(GtkPrintOperation* job);
    void Disconnect();

    wxPrinter& m_printer;
    EditPrint& m_printout;
    GtkPrintOperation* m_job = nullptr;
    gulong m_handler = 0;
    GtkPrintPages m_which = GTK_PRINT_PAGES_ALL;
    std::vector<GtkPageRange> m_ranges;
    wxString m_refusal;
};

// A printer device context that lays pages out as printing on `printData`
// does, without printing. wxGTK's printer device context measures through the
// print context of a GTK print operation, and GTK hands one out only to a
// running operation; a preview operation stays open as long as its preview,
// so one is kept open, and never rendered, for the device context's life.
class PrinterLayout {
public:
    explicit PrinterLayout(const wxPrintData& printData);
    ~PrinterLayout();
    PrinterLayout(const PrinterLayout&) = delete;
    PrinterLayout& operator=(const PrinterLayout&) = delete;

    // Null when GTK gave no print context.
    wxDC* GetDC();

private:
    static gboolean Preview(GtkPrintOperation*, GtkPrintOperationPreview* preview, GtkPrintContext* context,
                            GtkWindow*, gpointer self);

    wxPrintData m_data;
    GtkPrintOperation* m_job = nullptr;
    GtkPrintOperationPreview* m_preview = nullptr;
    GtkPrintContext* m_context = nullptr;
    std::unique_ptr<wxPrinterDC> m_dc;
};
#endif
