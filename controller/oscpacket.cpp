#include "controller/oscpacket.h"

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
    // printf's %f follows the user's locale and could show a comma; so does
    // wxString::FromCDouble of wxWidgets 3.2, under that numeric locale.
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
