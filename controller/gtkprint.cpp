/*
 * Helpers for printing through GTK. EndPrintJob cancels the GTK operation behind a wxPrinter.
 * GtkChosenPages must be prepared before the printer's run: it copies the print dialog's page
 * choice and hooks the job's "paginate" signal. When pagination comes, it gives GTK the full page
 * count, then either cancels with a refusal text or lets the printout bracket its copies.
 * PrinterLayout runs a GTK preview operation only to get a print context, builds a wxPrinterDC on
 * it, and releases these in reverse order when destroyed.
 */
#include "controller/gtkprint.h"

#include <wx/print.h>

#ifdef __WXGTK__
#include <cairo-pdf.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#endif

#include "editor/editprint.h"

// Reaches the GTK operation through the printer's native print data; builds without GTK always
// return false.
bool EndPrintJob(wxPrinter& printer)
{
#ifdef __WXGTK__
    auto* native = wxDynamicCast(printer.GetPrintDialogData().GetPrintData().GetNativeData(),
                                 wxGtkPrintNativeData);
    if (native && native->GetPrintJob()) {
        gtk_print_operation_cancel(native->GetPrintJob());
        return true;
    }
#else
    (void)printer;
#endif
    return false;
}

#ifdef __WXGTK__
wxString ChosenPagesRefusal(GtkPrintPages which, const std::vector<GtkPageRange>& ranges, int pages)
{
    if (which != GTK_PRINT_PAGES_ALL && which != GTK_PRINT_PAGES_RANGES)
        return _("Only all pages or chosen ranges of pages can be printed.");
    // With GTK_PRINT_PAGES_RANGES, a range counts when its start lies in 0 .. pages-1. For 3
    // pages, {3,5} alone is refused, while {2,7} passes and GTK prints only its page 2.
    bool anyPage = which == GTK_PRINT_PAGES_ALL;
    if (which == GTK_PRINT_PAGES_RANGES)
        for (const GtkPageRange& range : ranges)
            anyPage = anyPage || (range.start >= 0 && range.start < pages);
    if (!anyPage)
        return wxString::Format(wxPLURAL("None of the chosen pages is in the text, which has %d page.",
                                         "None of the chosen pages is in the text, which has %d pages.", pages),
                                pages);
    return wxString();
}

void GtkChosenPages::Prepare()
{
    // Drops a handler and reference left by an earlier Prepare, so a repeated call holds at most
    // one of each.
    Disconnect();
    auto* native = wxDynamicCast(m_printer.GetPrintDialogData().GetPrintData().GetNativeData(),
                                 wxGtkPrintNativeData);
    m_job = native ? native->GetPrintJob() : nullptr;
    if (!m_job)
        return;
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(m_job);
    m_which = gtk_print_settings_get_print_pages(settings);
    int count = 0;
    GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
    // GTK hands back a newly allocated array: it is copied and then freed with g_free; a count of
    // 0 leaves the copy empty.
    m_ranges.assign(ranges, ranges + count);
    g_free(ranges);
    // Held until Disconnect, so the signal handler never outlives the operation it is connected
    // to.
    g_object_ref(m_job);
    m_handler = g_signal_connect(m_job, "paginate", G_CALLBACK(&GtkChosenPages::Paginate), this);
}

gboolean GtkChosenPages::Paginate(GtkPrintOperation* job, GtkPrintContext*, gpointer self)
{
    static_cast<GtkChosenPages*>(self)->Paginated(job);
    // TRUE tells GTK that pagination is finished, with the count that Paginated set.
    return TRUE;
}

void GtkChosenPages::Paginated(GtkPrintOperation* job)
{
    int minPage, maxPage, from, to;
    m_printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    // A text without room for a line has ended the job already.
    if (maxPage < 1 || m_printout.TextFoundNoPage())
        return;
    // The whole text's count, so GTK applies the chosen ranges to the real pages.
    gtk_print_operation_set_n_pages(job, maxPage);
    m_refusal = ChosenPagesRefusal(m_which, m_ranges, maxPage);
    if (!m_refusal.empty())
        gtk_print_operation_cancel(job);
    else
        m_printout.BracketCopies();
}

void GtkChosenPages::Disconnect()
{
    if (!m_job)
        return;
    // Pairs with the reference taken in Prepare; the null job makes the destructor's later call do
    // nothing.
    g_signal_handler_disconnect(m_job, m_handler);
    g_object_unref(m_job);
    m_job = nullptr;
}

PrinterLayout::PrinterLayout(const wxPrintData& printData) : m_data(printData)
{
    // Fills the GTK settings from m_data, so GetPrintConfig below reflects paper and orientation.
    m_data.ConvertToNative();
    auto* native = wxDynamicCast(m_data.GetNativeData(), wxGtkPrintNativeData);
    if (!native)
        return;
    GtkPrintSettings* settings = native->GetPrintConfig();
    m_job = gtk_print_operation_new();
    // A preview that may not run by itself waits in a loop of its own
    // until it ends; this one ends with the device context.
    gtk_print_operation_set_allow_async(m_job, TRUE);
    gtk_print_operation_set_print_settings(m_job, settings);
    GtkPageSetup* setup = gtk_page_setup_new();
    // The paper size returned is a new copy that the page setup copies again, so it is freed here.
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_paper_size_free(paper);
    }
    gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
    gtk_print_operation_set_default_page_setup(m_job, setup);
    g_object_unref(setup);
    // Without pages GTK ends the preview, and its print context, at once.
    gtk_print_operation_set_n_pages(m_job, 1);
    g_signal_connect(m_job, "preview", G_CALLBACK(&PrinterLayout::Preview), this);

    GError* error = nullptr;
    // An error is only freed: m_context then stays null and GetDC returns null.
    gtk_print_operation_run(m_job, GTK_PRINT_OPERATION_ACTION_PREVIEW, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!m_context)
        return;
    // The device context takes the print context as it is made.
    GtkPrintContext* before = native->GetPrintContext();
    native->SetPrintContext(m_context);
    m_dc.reset(new wxPrinterDC(m_data));
    native->SetPrintContext(before);
    // A device context that failed is dropped, so callers see null rather than an unusable one.
    if (!m_dc->IsOk())
        m_dc.reset();
}

PrinterLayout::~PrinterLayout()
{
    // The device context goes first, since it measures through the context and preview ended
    // below.
    m_dc.reset();
    if (m_preview)
        gtk_print_operation_preview_end_preview(m_preview);
    if (m_context)
        g_object_unref(m_context);
    if (m_job) {
        // No later signal may reach this object once it is gone.
        g_signal_handlers_disconnect_by_data(m_job, this);
        g_object_unref(m_job);
    }
}

wxDC* PrinterLayout::GetDC()
{
    return m_dc.get();
}

// The preview's print context needs a cairo context. One on a PDF surface
// that writes nowhere measures text as GTK's printing does, at 72 dpi.
gboolean PrinterLayout::Preview(GtkPrintOperation*, GtkPrintOperationPreview* preview, GtkPrintContext* context,
                                GtkWindow*, gpointer self)
{
    GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        nullptr, nullptr, gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS),
        gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS));
    cairo_t* cr = cairo_create(surface);
    gtk_print_context_set_cairo_context(context, cr, 72, 72);
    // The print context keeps its own reference to the cairo context, which keeps the surface, so
    // the local references are dropped.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    auto* layout = static_cast<PrinterLayout*>(self);
    layout->m_preview = preview;
    // Referenced so the context outlives this callback; the destructor releases it.
    layout->m_context = GTK_PRINT_CONTEXT(g_object_ref(context));
    return TRUE;
}
#endif
