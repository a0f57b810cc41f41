/*
 * A pad window that turns left-button presses and drags into fractions of its client size. It
 * raises these as wxEVT_XYPAD events carrying its own identifier and draws a dot at the last point
 * on white. Report stores the pixel position and the fractions, processes the event before
 * returning, and then asks for a repaint. The drawing goes through a buffered paint DC, and the
 * erase event does nothing.
 */
#include "controller/xypad.h"

#include <wx/dcbuffer.h>

// A new type number is assigned at static initialisation, so the type must be compared through
// this variable, never through a fixed value.
const wxEventType wxEVT_XYPAD = wxNewEventType();

wxIMPLEMENT_DYNAMIC_CLASS(XYPadControl, wxWindow);

wxBEGIN_EVENT_TABLE(XYPadControl, wxWindow)
    EVT_PAINT(XYPadControl::OnPaint)
    EVT_ERASE_BACKGROUND(XYPadControl::OnEraseBackground)
    EVT_LEFT_DOWN(XYPadControl::OnLeftDown)
    EVT_MOTION(XYPadControl::OnMotion)
wxEND_EVENT_TABLE()

XYPadControl::XYPadControl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    // Two-step creation: the base window is default-constructed and then created here with no
    // style.
    wxWindow::Create(parent, id, pos, size, 0, wxT("panel"));
}

XYPadControl::~XYPadControl() = default;

void XYPadControl::Report(wxMouseEvent& event)
{
    // The pixels are kept for drawing the dot, and the fractions are what the event sends. A press
    // at x = 50 on a 200-pixel-wide pad gives xf = 0.25.
    x = event.m_x;
    y = event.m_y;
    // A press implies a pixel of the pad, so the client size is at least 1.
    xf = static_cast<float>(static_cast<double>(x) / GetClientSize().GetWidth());
    yf = static_cast<float>(static_cast<double>(y) / GetClientSize().GetHeight());

    XYPadEvent padEvent(wxEVT_XYPAD, GetId());
    padEvent.SetEventObject(this);
    padEvent.SetValues(xf, yf);
    // The event is handled before the repaint is requested.
    GetEventHandler()->ProcessEvent(padEvent);

    Refresh(true);
    // Skipping lets the toolkit's own handling of the press or drag go on.
    event.Skip();
}

void XYPadControl::OnLeftDown(wxMouseEvent& event)
{
    Report(event);
}

void XYPadControl::OnMotion(wxMouseEvent& event)
{
    // Motion with the left button up is passed on without a report.
    if (event.LeftIsDown())
        Report(event);
    else
        event.Skip();
}

void XYPadControl::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    PrepareDC(dc);
    PaintBackground(dc);
    dc.SetBrush(wxBrush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID));
    // A filled 6 by 6 circle centred on the last reported pixel.
    dc.DrawEllipse(x - 3, y - 3, 6, 6);
}

void XYPadControl::OnEraseBackground(wxEraseEvent&)
{
    // Every pixel is drawn by OnPaint.
}

void XYPadControl::PaintBackground(wxDC& dc)
{
    dc.SetBrush(wxBrush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID));
    wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
}
