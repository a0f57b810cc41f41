// OSC output of the controls' values.
#include "controller/oscwindow.h"
#include "controller/xypad.h"

void OSCWindow::sendValue(int, float, float) {}
void OSCWindow::OnSlider(wxCommandEvent&) {}
void OSCWindow::OnButton(wxCommandEvent&) {}
void OSCWindow::OnToggle(wxCommandEvent&) {}
void OSCWindow::OnXYPad(XYPadEvent&) {}
