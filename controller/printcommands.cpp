// Print, print preview and page setup.
#include "controller/printcommands.h"

#include <wx/msgdlg.h>
#include <wx/module.h>
#include <wx/printdlg.h>
#include <wx/print.h>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef __WXGTK__
#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#endif

#include "controller/oscwindow.h"
#include "editor/edit.h"
#include "editor/editprint.h"

wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupData = nullptr;

namespace {

// Creates the two print records once the toolkit is up, before any window
// exists, and frees them when the toolkit shuts down.
class PrintRecordsModule : public wxModule {
public:
    PrintRecordsModule() { AddDependency("wxPrintPaperModule"); }

    bool OnInit() override
    {
        g_printData = new wxPrintData;
        g_printData->SetPaperId(wxPAPER_A4);
        g_pageSetupData = new wxPageSetupDialogData(*g_printData);
        g_pageSetupData->SetMarginTopLeft(wxPoint(0, 0));
        g_pageSetupData->SetMarginBottomRight(wxPoint(0, 0));
        return true;
    }

    void OnExit() override
    {
        delete g_pageSetupData;
        g_pageSetupData = nullptr;
        delete g_printData;
        g_printData = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(PrintRecordsModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(PrintRecordsModule, wxModule);

// Ends the job that `printer` runs, as the toolkit's printer ends one
// without pages, but without the assertion it raises first.
bool EndPrintJob(wxPrinter& printer)
{
#ifdef __WXGTK__
    auto* native = wxDynamicCast(printer.GetPrintDialogData().GetPrintData().GetNativeData(),
                                 wxGtkPrintNativeData);
    if (native && native->GetPrintJob()) {
        gtk_print_operation_cancel(native->GetPrintJob());
        return true;
    }
#endif
    return false;
}

#ifdef __WXGTK__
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
    void Prepare()
    {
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
        m_ranges.assign(ranges, ranges + count);
        g_free(ranges);
        g_object_ref(m_job);
        m_handler = g_signal_connect(m_job, "paginate", G_CALLBACK(&GtkChosenPages::Paginate), this);
    }

    // Why the chosen pages were not printed, or empty when nothing stood in the way.
    const wxString& Refusal() const { return m_refusal; }

private:
    static gboolean Paginate(GtkPrintOperation* job, GtkPrintContext*, gpointer self)
    {
        static_cast<GtkChosenPages*>(self)->Paginated(job);
        return TRUE;
    }

    void Paginated(GtkPrintOperation* job)
    {
        int minPage, maxPage, from, to;
        m_printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        // A text without room for a line has ended the job already.
        if (maxPage < 1 || m_printout.TextFoundNoPage())
            return;
        gtk_print_operation_set_n_pages(job, maxPage);

        // GTK prints the part of each range that lies in the document. A
        // current page or a selection the printer cannot number right.
        bool anyPage = m_which == GTK_PRINT_PAGES_ALL;
        if (m_which == GTK_PRINT_PAGES_RANGES)
            for (const GtkPageRange& range : m_ranges)
                anyPage = anyPage || (range.start >= 0 && range.start < maxPage);
        if (m_which != GTK_PRINT_PAGES_ALL && m_which != GTK_PRINT_PAGES_RANGES)
            m_refusal = _("Only all pages or chosen ranges of pages can be printed.");
        else if (!anyPage)
            m_refusal = wxString::Format(wxPLURAL("None of the chosen pages is in the text, which has %d page.",
                                                  "None of the chosen pages is in the text, which has %d pages.",
                                                  maxPage),
                                         maxPage);
        if (!m_refusal.empty())
            gtk_print_operation_cancel(job);
        else
            m_printout.BracketCopies();
    }

    void Disconnect()
    {
        if (!m_job)
            return;
        g_signal_handler_disconnect(m_job, m_handler);
        g_object_unref(m_job);
        m_job = nullptr;
    }

    wxPrinter& m_printer;
    EditPrint& m_printout;
    GtkPrintOperation* m_job = nullptr;
    gulong m_handler = 0;
    GtkPrintPages m_which = GTK_PRINT_PAGES_ALL;
    std::vector<GtkPageRange> m_ranges;
    wxString m_refusal;
};
#endif

#ifdef __WXGTK__
// A printer device context that lays pages out as printing on `printData`
// does, without printing. wxGTK's printer device context measures through the
// print context of a GTK print operation, and GTK hands one out only to a
// running operation; a preview operation stays open as long as its preview,
// so one is kept open, and never rendered, for the device context's life.
class PrinterLayout {
public:
    explicit PrinterLayout(const wxPrintData& printData) : m_data(printData)
    {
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
        if (!m_dc->IsOk())
            m_dc.reset();
    }

    ~PrinterLayout()
    {
        m_dc.reset();
        if (m_preview)
            gtk_print_operation_preview_end_preview(m_preview);
        if (m_context)
            g_object_unref(m_context);
        if (m_job) {
            g_signal_handlers_disconnect_by_data(m_job, this);
            g_object_unref(m_job);
        }
    }

    PrinterLayout(const PrinterLayout&) = delete;
    PrinterLayout& operator=(const PrinterLayout&) = delete;

    // Null when GTK gave no print context.
    wxDC* GetDC() { return m_dc.get(); }

private:
    // The preview's print context needs a cairo context. One on a PDF surface
    // that writes nowhere measures text as GTK's printing does, at 72 dpi.
    static gboolean Preview(GtkPrintOperation*, GtkPrintOperationPreview* preview, GtkPrintContext* context,
                            GtkWindow*, gpointer self)
    {
        GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
            nullptr, nullptr, gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS),
            gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS));
        cairo_t* cr = cairo_create(surface);
        gtk_print_context_set_cairo_context(context, cr, 72, 72);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        auto* layout = static_cast<PrinterLayout*>(self);
        layout->m_preview = preview;
        layout->m_context = GTK_PRINT_CONTEXT(g_object_ref(context));
        return TRUE;
    }

    wxPrintData m_data;
    GtkPrintOperation* m_job = nullptr;
    GtkPrintOperationPreview* m_preview = nullptr;
    GtkPrintContext* m_context = nullptr;
    std::unique_ptr<wxPrinterDC> m_dc;
};
#endif

// Prints the editor's text with `printout`, after the print dialog when
// `prompt` is set, for File > Print and the preview's print button alike.
// When nothing could be printed it shows the printing error box, or the box
// that says why the chosen pages cannot be, and returns false; otherwise
// `chosen`, if given, receives the print data of the dialog.
bool PrintEditorText(wxWindow* parent, Edit* edit, EditPrint& printout, wxPrintDialogData& data,
                     bool prompt, wxPrintData* chosen)
{
    // A text without pages cannot print. The toolkit's printer only finds
    // out after its dialog, with an assertion, and then reports the failure
    // as a cancellation, so the user would never hear of it. An empty text
    // is known at once; whether a line fits is only known on the page that
    // the print dialog chose, so the printout ends the job there, before the
    // toolkit asserts, and tells.
    const bool nothingToPrint = edit->GetLength() == 0;
    wxPrinter printer(&data);
    printout.SetEndJob([&printer] { return EndPrintJob(printer); });
#ifdef __WXGTK__
    GtkChosenPages chosenPages(printer, printout);
    printout.SetOnPrepare([&chosenPages] { chosenPages.Prepare(); });
#endif
    const bool printed = !nothingToPrint && printer.Print(parent, &printout, prompt);
    printout.SetEndJob(nullptr);
    printout.SetOnPrepare(nullptr);
#ifdef __WXGTK__
    if (!chosenPages.Refusal().empty()) {
        wxMessageBox(chosenPages.Refusal(), _("Printing"), wxOK | wxICON_ERROR);
        return false;
    }
#endif
    if (!printed && (nothingToPrint || printout.TextFoundNoPage()
                     || wxPrinter::GetLastError() == wxPRINTER_ERROR)) {
        wxMessageBox(_("There was a problem with printing.\n"
                       "                         Perhaps your current printer is not set correctly?"),
                     _("Previewing"), wxOK);
        return false;
    }
    if (chosen)
        *chosen = printer.GetPrintDialogData().GetPrintData();
    return printed;
}

// The preview, which shows the pages that File > Print prints and whose print
// button prints as File > Print does.
class EditPrintPreview : public wxPrintPreview {
public:
    EditPrintPreview(Edit* edit, wxPrintDialogData* data)
        : wxPrintPreview(new EditPrint(edit, ""), new EditPrint(edit, ""), data), m_edit(edit)
    {
#ifdef __WXGTK__
        // Laid out on the screen, a page holds other lines than printed.
        m_layout.reset(new PrinterLayout(GetPrintDialogData().GetPrintData()));
        if (auto* shown = dynamic_cast<EditPrint*>(GetPrintout()))
            shown->SetLayoutDC(m_layout->GetDC());
#endif
    }

    ~EditPrintPreview() override
    {
        if (auto* shown = dynamic_cast<EditPrint*>(GetPrintout()))
            shown->SetLayoutDC(nullptr);
    }

    bool Print(bool interactive) override
    {
        auto* printout = dynamic_cast<EditPrint*>(GetPrintoutForPrinting());
        return printout && PrintEditorText(GetFrame(), m_edit, *printout, GetPrintDialogData(), interactive, nullptr);
    }

private:
    Edit* m_edit;
#ifdef __WXGTK__
    std::unique_ptr<PrinterLayout> m_layout;
#endif
};

// The preview's controls, whose page field takes no number while there is
// no page: the toolkit's field asserts when it is left with any entry then.
class EditPreviewControlBar : public wxPreviewControlBar {
public:
    using wxPreviewControlBar::wxPreviewControlBar;

    void SetPageInfo(int minPage, int maxPage) override
    {
        wxPreviewControlBar::SetPageInfo(minPage, maxPage);
        if (wxWindow* field = FindWindow(wxID_PREVIEW_GOTO))
            field->Enable(maxPage >= 1);
    }
};

// The preview frame, with those controls.
class EditPreviewFrame : public wxPreviewFrame {
public:
    using wxPreviewFrame::wxPreviewFrame;

protected:
    void CreateControlBar() override
    {
        long buttons = wxPREVIEW_DEFAULT;
        if (m_printPreview->GetPrintoutForPrinting())
            buttons |= wxPREVIEW_PRINT;
        m_controlBar = new EditPreviewControlBar(m_printPreview, buttons, this);
        m_controlBar->CreateButtons();
    }
};

}  // namespace

wxRect PreviewFrameRect(const wxRect& window, const wxSize& display)
{
    wxRect rect;
    rect.x = window.x + 16;
    rect.y = window.y + 16;
    rect.width = std::min(window.width, display.x - rect.x);
    rect.height = std::min(window.height, display.y - rect.y);
    return rect;
}

void OSCWindow::OnPrintSetup(wxCommandEvent&)
{
    *g_pageSetupData = *g_printData;
    wxPageSetupDialog pageSetupDialog(this, g_pageSetupData);
    pageSetupDialog.ShowModal();
    *g_printData = pageSetupDialog.GetPageSetupData().GetPrintData();
    *g_pageSetupData = pageSetupDialog.GetPageSetupData();
}

void OSCWindow::OnPrintPreview(wxCommandEvent&)
{
    wxPrintDialogData printDialogData(*g_printData);
    wxPrintPreview* preview = new EditPrintPreview(m_edit, &printDialogData);
    if (!preview->Ok()) {
        delete preview;
        wxMessageBox(_("There was a problem with previewing.\n"
                       "                         Perhaps your current printer is not set correctly?"),
                     _("Previewing"), wxOK);
        return;
    }
    wxRect rect = DeterminePrintSize();
    wxPreviewFrame* frame = new EditPreviewFrame(preview, this, _("Print Preview"), wxDefaultPosition,
                                               wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxT("frame"));
    // A main window reaching past the display's edge leaves no room; the
    // toolkit then picks that dimension itself.
    if (rect.width <= 0)
        rect.width = wxDefaultCoord;
    if (rect.height <= 0)
        rect.height = wxDefaultCoord;
    // Initialising lays the frame out anew around the page, so the size and
    // the centring come after it.
    frame->Initialize();
    frame->SetSize(rect, wxSIZE_AUTO);
    frame->Centre(wxBOTH);
    frame->Show(true);
}

void OSCWindow::OnPrint(wxCommandEvent&)
{
    wxPrintDialogData printDialogData(*g_printData);
    EditPrint printout(m_edit, "");
    PrintEditorText(this, m_edit, printout, printDialogData, true, g_printData);
}

wxRect OSCWindow::DeterminePrintSize()
{
    return PreviewFrameRect(GetRect(), wxGetDisplaySize());
}
