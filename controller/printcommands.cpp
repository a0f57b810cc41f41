// Print, print preview and page setup.
#include "controller/printcommands.h"

#include <wx/msgdlg.h>
#include <wx/module.h>
#include <wx/printdlg.h>
#include <wx/print.h>

#include <algorithm>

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
    wxPrintPreview* preview = new wxPrintPreview(new EditPrint(m_edit, ""), new EditPrint(m_edit, ""),
                                                 &printDialogData);
    if (!preview->Ok()) {
        delete preview;
        wxMessageBox(_("There was a problem with previewing.\n"
                       "                         Perhaps your current printer is not correctly?"),
                     _("Previewing"), wxOK);
        return;
    }
    wxRect rect = DeterminePrintSize();
    wxPreviewFrame* frame = new wxPreviewFrame(preview, this, _("Print Preview"), wxDefaultPosition,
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
    // A text without pages cannot print. The toolkit's printer only finds
    // out after its dialog, with an assertion, and then reports the failure
    // as a cancellation, so the user would never hear of it. An empty text
    // is known at once; whether a line fits is only known on the page that
    // the print dialog chose, so the printout tells afterwards.
    const bool nothingToPrint = m_edit->GetLength() == 0;
    wxPrintDialogData printDialogData(*g_printData);
    wxPrinter printer(&printDialogData);
    EditPrint printout(m_edit, "");
    const bool printed = !nothingToPrint && printer.Print(this, &printout, true);
    if (!printed && (nothingToPrint || printout.TextFoundNoPage()
                     || wxPrinter::GetLastError() == wxPRINTER_ERROR)) {
        wxMessageBox(_("There was a problem with printing.\n"
                       "                         Perhaps your current printer is not correctly?"),
                     _("Previewing"), wxOK);
        return;
    }
    *g_printData = printer.GetPrintDialogData().GetPrintData();
}

wxRect OSCWindow::DeterminePrintSize()
{
    return PreviewFrameRect(GetRect(), wxGetDisplaySize());
}
