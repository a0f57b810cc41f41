// Two-axis pad: a white square with a black dot that follows the left
// mouse button and reports the position as fractions of its client size.
#pragma once

#include <wx/window.h>
#include <wx/event.h>
#include <wx/dc.h>

class XYPadEvent : public wxNotifyEvent {
public:
    XYPadEvent(wxEventType commandType = wxEVT_NULL, int id = 0)
        : wxNotifyEvent(commandType, id) {}

    float GetX() const { return x; }
    float GetY() const { return y; }
    void SetValues(float nx, float ny) { x = nx; y = ny; }

    wxEvent* Clone() const override { return new XYPadEvent(*this); }

private:
    float x = 0.0f;
    float y = 0.0f;
};

extern const wxEventType wxEVT_XYPAD;

typedef void (wxEvtHandler::*XYPadEventFunction)(XYPadEvent&);
#define XYPadEventHandler(func) wxEVENT_HANDLER_CAST(XYPadEventFunction, func)
#define EVT_XYPAD(id, fn) wx__DECLARE_EVT1(wxEVT_XYPAD, id, XYPadEventHandler(fn))

class XYPadControl : public wxWindow {
public:
    XYPadControl() = default;
    XYPadControl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);
    ~XYPadControl() override;

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void PaintBackground(wxDC& dc);

protected:
    // Before the first press the dot sits at the centre of a 200 x 200 pad,
    // so the user sees at once that the square is a pad.
    int x = 100;
    int y = 100;
    float xf = 0.5f;
    float yf = 0.5f;

private:
    void Report(wxMouseEvent& event);

    wxDECLARE_DYNAMIC_CLASS(XYPadControl);
    wxDECLARE_EVENT_TABLE();
};
