// Print, print preview and page setup.
#include "controller/printcommands.h"

#include <wx/msgdlg.h>
#include <wx/module.h>
#include <wx/printdlg.h>
#include <wx/print.h>

#include <algorithm>
#include <memory>

#include "controller/gtkprint.h"
#include "controller/oscwindow.h"
#include "editor/edit.h"
#include "editor/editprint.h"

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
