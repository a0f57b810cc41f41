// The one OSC datagram of the program: a bundle with the immediate time tag
// holding one "/val" message with a control number and two values.
#pragma once

#include <ip/IpEndpointName.h>
#include <osc/OscOutboundPacketStream.h>
#include <wx/string.h>

// Appends the bundle to `p` (48 bytes).
void writeValuePacket(osc::OutboundPacketStream& p, int number, float val1, float val2);

// "OSC message: /val %d,%f,%f", always with a point and six decimals.
wxString valueStatusText(int number, float val1, float val2);

// "OSC message /val %d not sent: " and the reason.
wxString notSentStatusText(int number, const wxString& why);

// Fills `endpoint` with the receiver that `host` and `port` name, the host
// looked up by the packet library. Returns why no datagram can go there
// (naming the host or the port), or an empty text. A port outside 1-65535
// names no receiver. The library gives an unknown host the address 0.0.0.0,
// which the system delivers to this machine, not to the receiver the user
// named.
wxString oscDestination(const wxString& host, long port, IpEndpointName* endpoint);
