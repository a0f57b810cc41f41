// OSC output as a receiver on 127.0.0.1 sees it: the datagram of each kind of
// control, the status line, the destination read at every send, failures.
#include "tests/support/support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <climits>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "controller/controllertabs.h"
#include "controller/oschost.h"
#include "controller/oscpacket.h"
#include "controller/oscwindow.h"
#include "controller/xypad.h"

using vt::Pump;

namespace {

using Receiver = vt::UdpReceiver;

// Whether some socket of this machine is bound to UDP `port`.
bool UdpPortInUse(int port)
{
    char hex[8];
    snprintf(hex, sizeof hex, ":%04X ", port);
    for (const char* table : { "/proc/net/udp", "/proc/net/udp6" }) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            // "  sl  local_address rem_address ...": the local port ends the second field.
            std::istringstream fields(line);
            std::string sl, local;
            fields >> sl >> local;
            if ((local + " ").find(hex) != std::string::npos)
                return true;
        }
    }
    return false;
}

std::string Bytes(std::initializer_list<unsigned> b)
{
    std::string s;
    for (unsigned c : b)
        s.push_back(static_cast<char>(c));
    return s;
}

// The 36 bytes that every datagram starts with.
const std::string kHead = Bytes({ 0x23, 0x62, 0x75, 0x6e, 0x64, 0x6c, 0x65, 0x00, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
    0, 0x1c, 0x2f, 0x76, 0x61, 0x6c, 0, 0, 0, 0, 0x2c, 0x69, 0x66, 0x66, 0, 0, 0, 0 });

std::string Text(const wxString& s)
{
    return s.utf8_string();
}

std::string Hex(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty())
            out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

void AppendLabels(GtkWidget* w, std::string* out)
{
    if (GTK_IS_LABEL(w))
        *out += gtk_label_get_text(GTK_LABEL(w));
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c; c = c->next)
            AppendLabels(GTK_WIDGET(c->data), out);
        g_list_free(children);
    }
}

// The text of the tooltip that GTK shows, or "".
std::string ShownTooltip()
{
    std::string text;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
            std::string(G_OBJECT_TYPE_NAME(w->data)) == "GtkTooltipWindow")
            AppendLabels(GTK_WIDGET(w->data), &text);
    g_list_free(windows);
    return text;
}

// The numbers of the C library follow the locale `name` for one scope.
struct NumericLocale {
    explicit NumericLocale(const char* name) : was(std::setlocale(LC_NUMERIC, nullptr))
    {
        set = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, was.c_str()); }
    std::string was;
    bool set = false;
};

class OscOutputTest : public vt::SendingWindowTest {
protected:
    void SetUp() override
    {
        vt::SendingWindowTest::SetUp();
        panel = new wxPanel(win, wxID_ANY, wxPoint(0, 0), wxSize(400, 400));
    }

    std::string Status() const { return Text(win->GetStatusBar()->GetStatusText(0)); }

    // A slider update from a real slider at `position`, as the toolkit sends it.
    void MoveSlider(int id, int position)
    {
        wxSlider* slider = new wxSlider(panel, id, 0, 0, 1000, wxDefaultPosition, wxSize(200, -1));
        slider->SetValue(position);
        wxCommandEvent ev(wxEVT_SLIDER, id);
        ev.SetEventObject(slider);
        ev.SetInt(position);
        slider->GetEventHandler()->ProcessEvent(ev);
    }

    void Toggle(wxToggleButton* toggle, bool in)
    {
        toggle->SetValue(in);
        wxCommandEvent ev(wxEVT_TOGGLEBUTTON, toggle->GetId());
        ev.SetEventObject(toggle);
        ev.SetInt(in ? 1 : 0);
        toggle->GetEventHandler()->ProcessEvent(ev);
    }

    wxPanel* panel = nullptr;
};

}  // namespace

TEST_F(OscOutputTest, SliderSendsTheWholeBundleAndShowsIt)
{
    MoveSlider(15103, 500);
    auto got = rx.Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(Hex(*got),
              "23 62 75 6e 64 6c 65 00 00 00 00 00 00 00 00 01 00 00 00 1c 2f 76 61 6c 00 00 00 00 "
              "2c 69 66 66 00 00 00 00 00 00 00 67 3f 00 00 00 00 00 00 00");
    EXPECT_EQ(Status(), "OSC message: /val 103,0.500000,0.000000");
}

TEST_F(OscOutputTest, SliderPositionsBecomeNearestFloats)
{
    struct Case { int position; std::string tail; const char* status; };
    const Case cases[] = {
        { 333, Bytes({ 0, 0, 0, 0x64, 0x3e, 0xaa, 0x7e, 0xfa, 0, 0, 0, 0 }), "OSC message: /val 100,0.333000,0.000000" },
        { 0, Bytes({ 0, 0, 0, 0x64, 0, 0, 0, 0, 0, 0, 0, 0 }), "OSC message: /val 100,0.000000,0.000000" },
        { 1000, Bytes({ 0, 0, 0, 0x64, 0x3f, 0x80, 0, 0, 0, 0, 0, 0 }), "OSC message: /val 100,1.000000,0.000000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        MoveSlider(15100, c.position);
        auto got = rx.Receive();
        ASSERT_TRUE(got);
        EXPECT_EQ(Hex(*got), Hex(kHead + c.tail));
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(OscOutputTest, ButtonClickSendsOneValuePerClick)
{
    wxButton* button = new wxButton(panel, 15000, wxT("go"), wxPoint(10, 10));
    Pump(100);
    for (int click = 0; click < 2; ++click) {
        vt::Click(button);
        auto got = rx.Receive();
        ASSERT_TRUE(got) << "click " << click;
        EXPECT_EQ(Hex(*got), Hex(kHead + Bytes({ 0, 0, 0, 0, 0x3f, 0x80, 0, 0, 0, 0, 0, 0 })));
        Pump(100);
        EXPECT_FALSE(rx.Receive(200)) << "a click sends exactly one value";
    }
    EXPECT_EQ(Status(), "OSC message: /val 0,1.000000,0.000000");
}

TEST_F(OscOutputTest, ToggleSendsItsStateAfterTheClick)
{
    wxToggleButton* toggle = new wxToggleButton(panel, 15205, wxT("on"), wxPoint(10, 10));
    Toggle(toggle, true);
    auto in = rx.Receive();
    ASSERT_TRUE(in);
    EXPECT_EQ(Hex(*in), Hex(kHead + Bytes({ 0, 0, 0, 0xcd, 0x3f, 0x80, 0, 0, 0, 0, 0, 0 })));
    Toggle(toggle, false);
    auto out = rx.Receive();
    ASSERT_TRUE(out);
    EXPECT_EQ(Hex(*out), Hex(kHead + Bytes({ 0, 0, 0, 0xcd, 0, 0, 0, 0, 0, 0, 0, 0 })));
    EXPECT_EQ(Status(), "OSC message: /val 205,0.000000,0.000000");
}

TEST_F(OscOutputTest, PadPressSendsItsFractions)
{
    XYPadControl* pad = new XYPadControl(panel, 15300, wxPoint(0, 0), wxSize(200, 200));
    // Mapped, so that the press reaches it.
    ASSERT_TRUE(vt::PumpUntil([&] { return gtk_widget_get_mapped(pad->GetHandle()); }));
    ASSERT_EQ(pad->GetClientSize(), wxSize(200, 200));
    wxUIActionSimulator sim;
    EXPECT_TRUE(vt::MovePointer(sim, pad->ClientToScreen(wxPoint(100, 100))));
    sim.MouseDown();
    auto got = rx.Receive();
    sim.MouseUp();
    Pump(50);
    ASSERT_TRUE(got);
    EXPECT_EQ(Hex(*got), Hex(kHead + Bytes({ 0, 0, 1, 0x2c, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0 })));
    EXPECT_EQ(Status(), "OSC message: /val 300,0.500000,0.500000");
}

TEST_F(OscOutputTest, HostAndPortAreReadAtEverySend)
{
    Receiver other;
    ASSERT_TRUE(other.bound());
    MoveSlider(15100, 100);
    EXPECT_TRUE(rx.Receive());

    OSCWindow::osc_port = other.port();
    MoveSlider(15100, 200);
    EXPECT_TRUE(other.Receive());
    EXPECT_FALSE(rx.Receive(200));

    // Same port on another loopback address.
    Receiver second(rx.port(), "127.0.0.2");
    ASSERT_TRUE(second.bound());
    OSCWindow::osc_port = rx.port();
    OSCWindow::osc_adress = wxT("127.0.0.2");
    MoveSlider(15100, 300);
    EXPECT_TRUE(second.Receive());
    EXPECT_FALSE(rx.Receive(200));
}

TEST_F(OscOutputTest, SocketFailureIsShownAndTheProgramGoesOn)
{
    // Connecting a UDP socket to a broadcast address is refused without
    // SO_BROADCAST, so the packet library throws.
    OSCWindow::osc_adress = wxT("127.255.255.255");
    MoveSlider(15103, 500);
    EXPECT_EQ(Status(), "OSC message /val 103 not sent: unable to connect udp socket");

    OSCWindow::osc_adress = wxT("127.0.0.1");
    while (rx.Receive(100)) {
    }
    MoveSlider(15102, 750);
    EXPECT_TRUE(rx.Receive());
    EXPECT_EQ(Status(), "OSC message: /val 102,0.750000,0.000000");
}

// A destination that the packet library would quietly turn into another one
// (address 0.0.0.0, 255.255.255.255 that it takes as any address, a port cut
// to its low 16 bits or taken as any port) gets no datagram, and the status
// line says why. The receiver listens on every address of the machine, and
// the cut ports would land on its own port, so a datagram that arrives by any
// route is caught. Blanks around a host are no part of its name.
TEST_F(OscOutputTest, ValueThatCannotReachItsReceiverIsNotReportedAsSent)
{
    Receiver any(0, "0.0.0.0");
    ASSERT_TRUE(any.bound());
    const long own = any.port();
    auto outside = [](long port) {
        return "OSC message /val 101 not sent: port " + std::to_string(port) + " is outside 1-65535";
    };
    const std::string broadcast =
        "OSC message /val 101 not sent: broadcast address 255.255.255.255 is not supported";
    struct Row {
        const char* host;
        long port;
        std::string status;
        bool arrives;
    } rows[] = {
        {"no-such-host.invalid", own, "OSC message /val 101 not sent: unknown host \"no-such-host.invalid\"", false},
        {"", own, "OSC message /val 101 not sent: unknown host \"\"", false},
        {"127.0.0.1", own + 65536, outside(own + 65536), false},
        {"127.0.0.1", own + (1L << 32), outside(own + (1L << 32)), false},
        {"127.0.0.1", own - 65536, outside(own - 65536), false},
        {"127.0.0.1", 0, outside(0), false},
        {"127.0.0.1", -1, outside(-1), false},
        {"255.255.255.255", own, broadcast, false},
        {"4294967295", own, broadcast, false},
        {"127.0.0.1 ", own, "OSC message: /val 101,0.250000,0.000000", true},
        {" \t127.0.0.1\t ", own, "OSC message: /val 101,0.250000,0.000000", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        OSCWindow::osc_adress = wxString::FromUTF8(r.host);
        OSCWindow::osc_port = r.port;
        MoveSlider(15101, 250);
        EXPECT_EQ(Status(), r.status);
        EXPECT_EQ(any.Receive(300).has_value(), r.arrives);
        EXPECT_EQ(Text(OSCWindow::osc_adress), r.host);

        // The next value to a good host and port goes out as usual.
        OSCWindow::osc_adress = wxT("127.0.0.1");
        OSCWindow::osc_port = own;
        MoveSlider(15102, 750);
        std::optional<std::string> got = any.Receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(Hex(got->substr(36)), "00 00 00 66 3f 40 00 00 00 00 00 00");
        EXPECT_EQ(Status(), "OSC message: /val 102,0.750000,0.000000");
    }
}

// A control value never waits for the name server once per value: the host
// is looked up once for each host text, and again only when the setting
// changes or a new controller tab is built. The lookup is the test's own, so
// that no query leaves the machine.
TEST_F(OscOutputTest, HostIsLookedUpOnceForEachHostText)
{
    static std::vector<std::string> asked;
    asked.clear();
    struct LookupScope {
        unsigned long (*was)(const char*) = OscHost::lookup;
        ~LookupScope() { OscHost::lookup = was; }
    } scope;
    OscHost::lookup = [](const char* name) -> unsigned long {
        asked.push_back(name);
        return std::string(name) == "receiver.test" ? INADDR_LOOPBACK : 0;
    };

    OSCWindow::osc_adress = wxT("receiver.test");
    for (int i = 1; i <= 5; ++i) {
        MoveSlider(15100, i * 100);
        EXPECT_TRUE(rx.Receive()) << "value " << i;
    }
    EXPECT_EQ(asked, std::vector<std::string>{"receiver.test"});

    // A name that the lookup cannot resolve: no value goes, each says why,
    // and the name is asked for once.
    OSCWindow::osc_adress = wxT("gone.test");
    for (int i = 1; i <= 5; ++i) {
        MoveSlider(15100, i * 100);
        EXPECT_EQ(Status(), "OSC message /val 100 not sent: unknown host \"gone.test\"");
    }
    EXPECT_FALSE(rx.Receive(200));
    EXPECT_EQ(asked.size(), 2u);

    // The setting changed back, then a new tab: each looks the host up anew.
    OSCWindow::osc_adress = wxT("receiver.test");
    MoveSlider(15100, 100);
    EXPECT_TRUE(rx.Receive());
    win->createControllerTabs(wxT("tune.ck"), wxT("// @slider \"a\"\n"));
    MoveSlider(15100, 200);
    MoveSlider(15100, 300);
    EXPECT_TRUE(rx.Receive());
    EXPECT_TRUE(rx.Receive());
    EXPECT_EQ(asked, (std::vector<std::string>{"receiver.test", "gone.test", "receiver.test", "receiver.test"}));
}

using StatusLineTest = vt::SendingWindowTest;

// At the window's first size the longest text of each kind that the program
// puts in the status line shows whole in field 0, measured with the status
// line's own font. Only a host name the user typed can make a text longer;
// the reason stands before it and the cut end shows an ellipsis.
TEST_F(StatusLineTest, LongestTextOfEachKindShowsWhole)
{
    ASSERT_EQ(win->GetSize(), win->GetMinSize());
    wxStatusBar* bar = win->GetStatusBar();
    std::vector<wxString> texts{bar->GetStatusText(0)};
    auto send = [&](const wxString& host, long port) {
        OSCWindow::osc_adress = host;
        OSCWindow::osc_port = port;
        // The last pad, dragged far outside itself.
        win->sendValue(ID_OSCXYPAD + 15, -99.999f, -99.999f);
        texts.push_back(bar->GetStatusText(0));
    };
    send(wxT("127.0.0.1"), rx.port());
    send(wxT("127.0.0.1"), LONG_MIN);
    send(wxT("127.255.255.255"), rx.port());  // the socket cannot connect
    send(wxT(""), rx.port());                 // unknown host: all but the name
    send(wxT("255.255.255.255"), rx.port());
    texts.push_back(disabledControlsStatusText(SIZE_MAX));

    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    for (const wxString& text : texts)
        EXPECT_LE(dc.GetTextExtent(text).x + 2 * bar->GetBorderX(), field.width) << Text(text);

    // The pointer over the field shows the whole text.
    send(wxString(wxT('h'), 120) + wxT(".invalid"), rx.port());
    EXPECT_TRUE(texts.back().StartsWith(wxT("OSC message /val 315 not sent: unknown host \"h")));
    ASSERT_TRUE(vt::PumpUntil([&] { return bar->GetField(0).IsEllipsized(); }));
    wxUIActionSimulator sim;
    sim.MouseMove(field.GetLeftTop() + bar->GetScreenPosition() + wxPoint(20, 0));
    Pump(20);
    sim.MouseMove(vt::ScreenCentre(bar));
    EXPECT_TRUE(vt::PumpUntil([&] { return ShownTooltip() == Text(texts.back()); }))
        << ShownTooltip();
    EXPECT_EQ(bar->GetFieldsCount(), 2);
    EXPECT_EQ(bar->GetStatusText(1), wxT(""));
}

TEST(OscDestinationTest, OnlyPorts1To65535NameAReceiver)
{
    const struct {
        long port;
        const char* why;
    } rows[] = {
        {1, ""},
        {65535, ""},
        {70000, "port 70000 is outside 1-65535"},
        {4294967297, "port 4294967297 is outside 1-65535"},
        {-2, "port -2 is outside 1-65535"},
        {65536, "port 65536 is outside 1-65535"},
        {LONG_MIN, "port -9223372036854775808 is outside 1-65535"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.port);
        IpEndpointName endpoint;
        EXPECT_EQ(Text(OscHost().destination(wxT("127.0.0.1"), r.port, &endpoint)), r.why);
        if (!*r.why) {
            EXPECT_EQ(endpoint.port, r.port);
        }
    }
}

TEST_F(OscOutputTest, StatusUsesAPointInAnyLocale)
{
    std::string dir = vt::TempDir();
    // Built here from the locale sources, whatever locales the machine has.
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 (is the package locales installed?)";
    std::string status;
    {
        const vt::ScopedEnv locpath("LOCPATH", dir);
        const NumericLocale german("de_DE.UTF-8");
        ASSERT_TRUE(german.set);
        ASSERT_EQ(wxString::Format(wxT("%f"), 0.5), wxT("0,500000"));
        MoveSlider(15103, 500);
        status = Status();
    }
    EXPECT_EQ(status, "OSC message: /val 103,0.500000,0.000000");
    EXPECT_TRUE(rx.Receive());
}

// liblo's dump tool, a receiver no one here wrote, decodes the datagram.
TEST_F(OscOutputTest, OscdumpDecodesTheValue)
{
    wxPathList path;
    path.AddEnvList(wxT("PATH"));
    const std::string oscdump = Text(path.FindAbsoluteValidPath(wxT("oscdump")));
    if (oscdump.empty() || access(oscdump.c_str(), X_OK) != 0)
        GTEST_SKIP() << "oscdump is not installed";
    const int port = vt::FreeUdpPort();  // for oscdump
    std::string out = vt::TempDir() + "/oscdump.txt";
    std::string portText = std::to_string(port);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        execl(oscdump.c_str(), "oscdump", "-L", portText.c_str(), (char*)nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // oscdump says nothing when it listens: wait until its port is bound.
    bool listening = vt::PumpUntil([&] { return UdpPortInUse(port); });
    OSCWindow::osc_port = port;
    if (listening)
        MoveSlider(15103, 500);
    bool seen = vt::PumpUntil([&] { return vt::ReadFile(out).find('\n') != std::string::npos; }, 3000);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(listening);
    ASSERT_TRUE(seen);
    std::string line = vt::ReadFile(out);
    line = line.substr(0, line.find('\n'));
    // A bundle's line starts with its time tag.
    const std::string expected = "/val iff 103 0.500000 0.000000";
    ASSERT_GE(line.size(), expected.size()) << line;
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected) << line;
}
