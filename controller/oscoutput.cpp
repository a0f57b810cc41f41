// OSC output of the controls' values.
#include "controller/oscwindow.h"

#include <ip/IpEndpointName.h>
#include <ip/UdpSocket.h>
#include <wx/slider.h>
#include <wx/tglbtn.h>

#include <exception>

#include "controller/oscpacket.h"
#include "controller/xypad.h"

void OSCWindow::sendValue(int ctrlnum, float val1, float val2)
{
    const int number = ctrlnum - ID_OSCBUTTON;
    // The packet library throws when it cannot create or connect the socket;
    // escaping the event handler would end the program and lose the text.
    try {
        // Both settings are read at every send, so a change applies to the
        // next value; a socket of its own is opened for each.
        IpEndpointName endpoint;
        const wxString why = oscHost.destination(osc_adress, osc_port, &endpoint);
        if (!why.IsEmpty()) {
            SetStatusText(notSentStatusText(number, why), 0);
            return;
        }
        UdpTransmitSocket transmitSocket(endpoint);

        char buffer[1024];
        osc::OutboundPacketStream p(buffer, sizeof buffer);
        writeValuePacket(p, number, val1, val2);

        SetStatusText(valueStatusText(number, val1, val2), 0);
        transmitSocket.Send(p.Data(), p.Size());
    } catch (const std::exception& e) {
        wxString why = wxString::FromUTF8(e.what());
        why.Trim(true).Trim(false);
        SetStatusText(notSentStatusText(number, why), 0);
    }
}

void OSCWindow::OnSlider(wxCommandEvent& event)
{
    wxSlider* slider = wxDynamicCast(event.GetEventObject(), wxSlider);
    const int position = slider ? slider->GetValue() : event.GetInt();
    sendValue(event.GetId(), position / 1000.0f, 0.0f);
}

void OSCWindow::OnButton(wxCommandEvent& event)
{
    sendValue(event.GetId(), 1.0f, 0.0f);
}

void OSCWindow::OnToggle(wxCommandEvent& event)
{
    wxToggleButton* toggle = wxDynamicCast(event.GetEventObject(), wxToggleButton);
    const bool pressed = toggle ? toggle->GetValue() : event.IsChecked();
    sendValue(event.GetId(), pressed ? 1.0f : 0.0f, 0.0f);
}

void OSCWindow::OnXYPad(XYPadEvent& event)
{
    sendValue(event.GetId(), event.GetX(), event.GetY());
}
