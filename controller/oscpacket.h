// The one OSC datagram of the program: a bundle with the immediate time tag
// holding one "/val" message with a control number and two values.
#pragma once

#include <osc/OscOutboundPacketStream.h>
#include <wx/string.h>

// Appends the bundle to `p` (48 bytes).
void writeValuePacket(osc::OutboundPacketStream& p, int number, float val1, float val2);

// "OSC message: /val %d,%f,%f", always with a point and six decimals.
wxString valueStatusText(int number, float val1, float val2);

// "OSC message /val %d not sent: " and the reason.
wxString notSentStatusText(int number, const wxString& why);
