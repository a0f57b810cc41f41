// Where the OSC values go: the receiver that the host and port settings name.
#pragma once

#include <ip/IpEndpointName.h>
#include <wx/string.h>

// The host's address, looked up once for each host text: a name server that
// is slow or does not answer would otherwise hold the window at every value.
class OscHost {
public:
    // Fills `endpoint` with the receiver that `host` and `port` name and
    // returns an empty text, or returns why no datagram can go there (naming
    // the host or the port). Blanks around the host are no part of its name.
    // A port outside 1-65535 names no receiver. The host is looked up only
    // when its name differs from the last one's or after forget(); a lookup
    // that failed counts as done, too.
    wxString destination(const wxString& host, long port, IpEndpointName* endpoint);

    // The next value looks its host up again.
    void forget() { known_ = false; }

    // How a host name becomes an IPv4 address in host byte order, 0 when it
    // cannot be resolved: the packet library's lookup. Tests put their own here.
    static unsigned long (*lookup)(const char* name);

private:
    bool known_ = false;
    wxString name_;
    unsigned long address_ = 0;
    wxString why_;  // why `name_` gets no value, or empty
};
