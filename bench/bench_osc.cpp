// The cost of one OSC value beside its floor and a peer library, and how many
// slider updates a loopback receiver gets with none lost.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/panel.h>
#include <wx/slider.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "controller/oscpacket.h"
#include "controller/oscwindow.h"

#ifdef VARDLE_HAVE_LIBLO
#include <lo/lo.h>
#endif

namespace {

// A receiver on 127.0.0.1 that drains and counts datagrams on a thread.
class CountingReceiver {
public:
    CountingReceiver()
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        int big = 8 << 20;
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        timeval tv { 0, 100000 };
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            char buf[2048];
            while (!stop_)
                if (recv(fd_, buf, sizeof buf, 0) > 0)
                    ++count_;
        });
    }
    ~CountingReceiver()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    long count() const { return count_; }

    // Waits until `expected` datagrams have arrived or a second passes.
    long WaitFor(long expected) const
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (count_ < expected && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return count_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::atomic<long> count_ { 0 };
    std::thread thread_;
};

// A window whose values go to `rx`.
struct Window {
    OSCWindow* win;
    wxSlider* slider;
    explicit Window(const CountingReceiver& rx)
    {
        OSCWindow::osc_adress = wxT("127.0.0.1");
        OSCWindow::osc_port = rx.port();
        win = new OSCWindow();
        wxPanel* panel = new wxPanel(win);
        slider = new wxSlider(panel, ID_OSCSLIDER + 3, 0, 0, 1000, wxDefaultPosition, wxSize(200, -1));
    }
    ~Window() { delete win; }
};

void Lost(benchmark::State& state, const CountingReceiver& rx, long before, long sent)
{
    long got = rx.WaitFor(before + sent) - before;
    state.counters["lost"] = static_cast<double>(sent - got);
}

}  // namespace

// Lookup, socket, connect, bundle, status text, send and close.
static void BM_SendValue(benchmark::State& state)
{
    CountingReceiver rx;
    Window w(rx);
    long sent = 0;
    for (auto _ : state) {
        w.win->sendValue(ID_OSCSLIDER + 3, 0.5f, 0.0f);
        ++sent;
    }
    state.SetItemsProcessed(sent);
    Lost(state, rx, 0, sent);
}
BENCHMARK(BM_SendValue)->Unit(benchmark::kMicrosecond);

// The floor: the same 48 bytes on a socket that is already connected.
static void BM_BareSend(benchmark::State& state)
{
    CountingReceiver rx;
    char buffer[1024];
    osc::OutboundPacketStream p(buffer, sizeof buffer);
    writeValuePacket(p, 103, 0.5f, 0.0f);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(rx.port()));
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    long sent = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(send(fd, p.Data(), p.Size(), 0));
        ++sent;
    }
    close(fd);
    state.SetItemsProcessed(sent);
    Lost(state, rx, 0, sent);
}
BENCHMARK(BM_BareSend)->Unit(benchmark::kMicrosecond);

#ifdef VARDLE_HAVE_LIBLO
// liblo builds the same message (without the bundle) and keeps its socket.
static void BM_LoSend(benchmark::State& state)
{
    CountingReceiver rx;
    lo_address to = lo_address_new("127.0.0.1", std::to_string(rx.port()).c_str());
    long sent = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lo_send(to, "/val", "iff", 103, 0.5f, 0.0f));
        ++sent;
    }
    lo_address_free(to);
    state.SetItemsProcessed(sent);
    Lost(state, rx, 0, sent);
}
BENCHMARK(BM_LoSend)->Unit(benchmark::kMicrosecond);
#endif

// Slider updates from a real slider through the frame's event table, as a
// drag delivers them; items per second is the update rate, "lost" what the
// receiver did not get.
static void BM_SliderUpdates(benchmark::State& state)
{
    CountingReceiver rx;
    Window w(rx);
    long sent = 0;
    for (auto _ : state) {
        int position = static_cast<int>(sent % 1001);
        w.slider->SetValue(position);
        wxCommandEvent ev(wxEVT_SLIDER, w.slider->GetId());
        ev.SetEventObject(w.slider);
        ev.SetInt(position);
        w.slider->GetEventHandler()->ProcessEvent(ev);
        ++sent;
    }
    state.SetItemsProcessed(sent);
    Lost(state, rx, 0, sent);
}
BENCHMARK(BM_SliderUpdates)->Unit(benchmark::kMicrosecond);
