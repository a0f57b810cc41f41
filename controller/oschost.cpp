#include "controller/oschost.h"

#include <arpa/inet.h>

namespace {

unsigned long LibraryLookup(const char* name)
{
    return IpEndpointName(name).address;
}

}  // namespace

unsigned long (*OscHost::lookup)(const char* name) = LibraryLookup;

wxString OscHost::destination(const wxString& host, long port, IpEndpointName* endpoint)
{
    // Checked before the library sees it: the library keeps only the low 16
    // bits, which would send the value to a port the user never named, and it
    // takes port 0 (and -1) as any port.
    if (port < 1 || port > 65535)
        return wxString::Format(wxT("port %ld is outside 1-65535"), port);

    wxString name = host;
    name.Trim(true).Trim(false);
    if (!known_ || name != name_) {
        const wxScopedCharBuffer text = name.utf8_str();
        address_ = lookup(text.data());
        in_addr literal;
        if (address_ == 0 && !(inet_aton(text.data(), &literal) && literal.s_addr == 0)) {
            // The library gives an unknown host the address 0.0.0.0, which
            // the system delivers to this machine, not to the receiver the
            // user named.
            why_ = wxString::Format(wxT("unknown host \"%s\""), name);
        } else if (address_ == IpEndpointName::ANY_ADDRESS) {
            // The library's mark for any address: the socket would be
            // connected to this machine.
            why_ = wxT("broadcast address 255.255.255.255 is not supported");
        } else {
            why_.clear();
        }
        name_ = name;
        known_ = true;
    }
    if (!why_.empty())
        return why_;
    *endpoint = IpEndpointName(address_, static_cast<int>(port));
    return wxString();
}
