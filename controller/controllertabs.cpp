// Controller tabs built from the control declarations of a text.
#include "controller/controllertabs.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>

#include "controller/declarations.h"
#include "controller/oscwindow.h"
#include "controller/xypad.h"

wxRect grownFrameRect(const wxRect& frame, const wxSize& wanted, const wxRect& screen)
{
    wxRect grown(frame.GetPosition(), wanted);
    grown.width = std::max(std::min(grown.width, screen.width), 0);
    grown.height = std::max(std::min(grown.height, screen.height), 0);
    // Pushed back from the far edges first, so that a frame wider than the
    // screen's room keeps its near edge on the screen.
    grown.x = std::max(std::min(grown.x, screen.GetRight() + 1 - grown.width), screen.x);
    grown.y = std::max(std::min(grown.y, screen.GetBottom() + 1 - grown.height), screen.y);
    return grown;
}

wxString disabledControlsStatusText(size_t disabled)
{
    return wxString::Format(disabled == 1 ? wxT("%zu control disabled: each kind has only %d control numbers")
                                          : wxT("%zu controls disabled: each kind has only %d control numbers"),
                            disabled, int(OSC_PER_KIND));
}

namespace {

// The wheel scrolls the tab's controls; a slider takes it only once the user
// has chosen it, never one that merely comes under the pointer.
void OnSliderWheel(wxMouseEvent& event)
{
    wxWindow* slider = static_cast<wxWindow*>(event.GetEventObject());
    if (wxWindow::FindFocus() == slider) {
        event.Skip();
        return;
    }
    if (wxScrolledWindow* panel = dynamic_cast<wxScrolledWindow*>(slider->GetParent()))
        panel->HandleOnMouseWheel(event);
}

}  // namespace

void OSCWindow::createControllerTabs(wxString fname, wxString fileContent)
{
    // A host whose address has changed, or whose name server answers again,
    // is reached by the new tab's values.
    oscHost.forget();
    wxPanel* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    notebook->AddPage(page, wxT("ctrl \"") + fname + wxT("\""), true);

    wxFlexGridSizer* pageSizer = new wxFlexGridSizer(2, 1, 0, 0);
    pageSizer->AddGrowableCol(0);
    pageSizer->AddGrowableRow(1);
    page->SetSizer(pageSizer);

    wxButton* closeButton = new wxButton(page, ID_CLOSECONTROL, wxT("Close"), wxDefaultPosition,
                                         wxDefaultSize, wxBU_EXACTFIT | wxNO_BORDER,
                                         wxDefaultValidator, wxT("closebutton ") + fname);
    pageSizer->Add(closeButton, 0, 0, 0);

    // Controls that do not fit the screen scroll, the "Close" button stays.
    wxScrolledWindow* panel = new wxScrolledWindow(page, -1, wxDefaultPosition, wxDefaultSize,
                                                   wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL,
                                                   wxT("panel"));
    panel->SetScrollRate(FromDIP(10), FromDIP(10));
    // Centring flags beside wxEXPAND would do nothing (and the toolkit asserts).
    pageSizer->Add(panel, 0, wxEXPAND | wxALL, 0);

    parseFileContent(fileContent, panel);

    pageSizer->Fit(page);
    pageSizer->SetSizeHints(page);
    // The frame takes the size that shows every tab's controls whole, as far
    // as the screen allows, but its smallest size stays that of the edit tab:
    // below that the control panels scroll.
    setControlPanelsWhole(true);
    const wxSize wanted = topsizer->ComputeFittingWindowSize(this);
    setControlPanelsWhole(false);
    topsizer->SetSizeHints(this);
    SetSize(grownFrameRect(GetRect(), wanted, wxDisplay(this).GetClientArea()));
}

void OSCWindow::setControlPanelsWhole(bool whole)
{
    for (size_t i = 1; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        for (wxWindow* child : page->GetChildren()) {
            wxScrolledWindow* controls = dynamic_cast<wxScrolledWindow*>(child);
            if (controls && controls->GetSizer())
                controls->SetMinSize(whole ? controls->GetSizer()->GetMinSize() : wxSize(0, 0));
        }
        if (page->GetSizer())
            page->GetSizer()->SetSizeHints(page);
        page->InvalidateBestSize();  // and the tab book's, which holds the page
    }
}

void OSCWindow::parseFileContent(wxString fileContent, wxPanel* panel)
{
    const wxStringCharType* text = fileContent.wx_str();
    const ControlLayout layout = buildControlLayout(std::wstring_view(text, fileContent.length()));

    wxFlexGridSizer* grid = new wxFlexGridSizer(static_cast<int>(layout.columns), 0, 0);
    for (size_t col = 0; col < layout.growableColumns; ++col)
        grid->AddGrowableCol(col);
    if (layout.columns > 0) {
        const size_t rows = (layout.controls.size() + layout.columns - 1) / layout.columns;
        for (size_t row = 0; row < rows; ++row)
            grid->AddGrowableRow(row);
    }
    panel->SetSizer(grid);

    size_t unnumbered = 0;
    for (const ControlDeclaration& control : layout.controls) {
        createControl(panel, grid, control.kind, wxString(control.name), control.index);
        unnumbered += control.index >= OSC_PER_KIND;
    }
    // Nothing else would tell why these controls are greyed.
    if (unnumbered > 0)
        SetStatusText(disabledControlsStatusText(unnumbered), 0);

    grid->Fit(panel);
    grid->SetSizeHints(panel);
}

void OSCWindow::createControl(wxPanel* panel, wxFlexGridSizer* gridSizer, ctrl_type type,
                              wxString name, int nr)
{
    // Past the kind's block there is no number to send with; the next
    // identifier would be another kind's, so such a control gets none.
    const bool numbered = nr < OSC_PER_KIND;
    auto id = [&](int first) { return numbered ? first + nr : wxID_ANY; };
    wxWindow* control = nullptr;
    switch (type) {
    case OSCBUTTON:
        control = new wxButton(panel, id(ID_OSCBUTTON), name);
        gridSizer->Add(control, 0, wxALL, 5);
        break;
    case OSCTOGGLE:
        control = new wxToggleButton(panel, id(ID_OSCTOGGLE), name);
        gridSizer->Add(control, 0, wxALL, 5);
        break;
    case OSCSLIDER: {
        wxFlexGridSizer* cell = new wxFlexGridSizer(2, 1, 0, 0);
        cell->Add(new wxStaticText(panel, -1, name), 0, wxALL, 5);
        control = new wxSlider(panel, id(ID_OSCSLIDER), 0, 0, 1000, wxDefaultPosition,
                               wxSize(200, -1), wxSL_HORIZONTAL);
        control->Bind(wxEVT_MOUSEWHEEL, OnSliderWheel);
        cell->Add(control, 0, wxALL, 5);
        gridSizer->Add(cell, 0, 0, 0);
        break;
    }
    case OSCXYPAD: {
        wxFlexGridSizer* cell = new wxFlexGridSizer(2, 1, 0, 0);
        cell->Add(new wxStaticText(panel, -1, name), 0, wxALL, 5);
        control = new XYPadControl(panel, id(ID_OSCXYPAD), wxDefaultPosition, wxSize(200, 200));
        cell->Add(control, 0, wxALL, 5);
        gridSizer->Add(cell, 0, 0, 0);
        break;
    }
    }
    if (control && !numbered)
        control->Disable();
}

void OSCWindow::OnCloseControl(wxCommandEvent&)
{
    notebook->DeletePage(notebook->GetSelection());
}
