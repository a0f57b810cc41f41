#include "controller/oscpacket.h"

#include <arpa/inet.h>

#include <iomanip>
#include <locale>
#include <sstream>

void writeValuePacket(osc::OutboundPacketStream& p, int number, float val1, float val2)
{
    p << osc::BeginBundleImmediate << osc::BeginMessage("/val") << static_cast<osc::int32>(number)
      << val1 << val2 << osc::EndMessage << osc::EndBundle;
}

wxString valueStatusText(int number, float val1, float val2)
{
    // printf's %f follows the user's locale and could show a comma.
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "OSC message: /val " << number << ',' << std::fixed << std::setprecision(6) << val1 << ','
      << val2;
    return wxString::FromUTF8(s.str());
}

wxString notSentStatusText(int number, const wxString& why)
{
    return wxString::Format(wxT("OSC message /val %d not sent: %s"), number, why);
}

wxString oscDestination(const wxString& host, long port, IpEndpointName* endpoint)
{
    // Checked before the library sees it: the library keeps only the low 16
    // bits, which would send the value to a port the user never named, and it
    // takes port 0 (and -1) as any port.
    if (port < 1 || port > 65535)
        return wxString::Format(wxT("port %ld is outside 1-65535"), port);
    const wxScopedCharBuffer name = host.utf8_str();
    *endpoint = IpEndpointName(name.data(), static_cast<int>(port));
    in_addr literal;
    if (endpoint->address == 0 && !(inet_aton(name.data(), &literal) && literal.s_addr == 0))
        return wxString::Format(wxT("unknown host \"%s\""), host);
    return wxString();
}
