/*
 * Helpers shared by the suite's tests. Pump and PumpUntil drive the active event loop and the
 * pending and idle events. The helpers that wait, for a file dialog's path, a datagram, key
 * releases or the pointer, poll through PumpUntil rather than block, so the program keeps handling
 * events meanwhile. The fixtures create and show the windows under test and destroy them
 * afterwards. The scoped classes put process-wide state back when destroyed: static settings and
 * environment variables. RunAs forks a child that drops credentials and sends its log back through
 * a pipe.
 */
#include "tests/support/support.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "controller/oscwindow.h"
#include "editor/edit.h"

namespace vt {

// Runs at least one round, even for 0 ms. Each round yields to the active loop for all event
// categories (when a loop is active), handles pending and idle events, and sleeps 2 ms so the wait
// does not spin.
void Pump(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop)
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

// done is tested before each pump, so a condition that already holds returns at once without
// pumping. The timeout is checked only between 10 ms pumps, so a wait can run over by about one
// pump.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Pump(10);
    }
    return true;
}

int ExpectFile::OnInvoked(wxFileDialog* dlg) const
{
    if (m_shown) {
        EXPECT_EQ(dlg->GetMessage(), m_shown->message);
        EXPECT_EQ(dlg->GetWildcard(), wxT("Any file (*)|*"));
        // The mask includes wxFD_MULTIPLE, so an unexpected multiple-selection flag fails the
        // check while other extra flags pass. For example, expecting wxFD_OPEN fails on
        // wxFD_OPEN|wxFD_MULTIPLE but passes on wxFD_OPEN|wxFD_FILE_MUST_EXIST.
        EXPECT_EQ(dlg->GetWindowStyle() & (m_shown->style | wxFD_MULTIPLE), m_shown->style);
    }
    if (m_answer == wxID_OK) {
        // The chooser takes the path later, so the answer waits up to 3 s for GetPath to read it
        // back. The answer is returned even if that wait fails, with the failure recorded.
        dlg->SetPath(m_path);
        EXPECT_TRUE(PumpUntil([&] { return dlg->GetPath() == m_path; }, 3000))
            << "dialog path " << dlg->GetPath().utf8_str().data();
    }
    return m_answer;
}

int ExpectBox::OnInvoked(wxMessageDialog* dlg) const
{
    // The constructor used decides which runs: recording the box, or checking it. The style check
    // needs at least the wanted flags.
    if (m_seen) {
        m_seen->message = dlg->GetMessage();
        m_seen->caption = dlg->GetTitle();
        m_seen->style = dlg->GetMessageDialogStyle();
        m_seen->parent = dlg->GetParent();
    }
    if (m_wanted) {
        EXPECT_EQ(dlg->GetMessage(), m_wanted->message);
        EXPECT_EQ(dlg->GetCaption(), m_wanted->caption);
        EXPECT_EQ(dlg->GetMessageDialogStyle() & m_wanted->style, m_wanted->style);
    }
    return m_answer;
}

// For port 0 the system picks the port, and getsockname reads back the one actually bound so that
// port() reports it. bound_ records only whether bind succeeded.
UdpReceiver::UdpReceiver(int port, const char* host)
{
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host, &a.sin_addr);
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

UdpReceiver::~UdpReceiver()
{
    close(fd_);
}

std::optional<std::string> UdpReceiver::Receive(int timeoutMs)
{
    pollfd p {fd_, POLLIN, 0};
    // poll with a zero timeout only checks for data, so the wait itself happens in PumpUntil and
    // the toolkit keeps running. recv then truncates a datagram longer than the 2048-byte buffer.
    if (!PumpUntil([&] { return poll(&p, 1, 0) > 0; }, timeoutMs))
        return std::nullopt;
    char buf[2048];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n < 0)
        return std::nullopt;
    return std::string(buf, static_cast<size_t>(n));
}

void DestroyWindow(wxWindow* w)
{
    if (!w)
        return;
    // For a top-level window, Destroy only schedules the deletion for idle time; the 20 ms pump
    // lets it run before the caller goes on.
    w->Destroy();
    Pump(20);
}

KeyReleases::KeyReleases()
{
    // Registered as a global filter for this object's whole life. FilterEvent returns Event_Skip,
    // so every event still reaches its usual handlers.
    wxEvtHandler::AddFilter(this);
}

KeyReleases::~KeyReleases()
{
    wxEvtHandler::RemoveFilter(this);
}

int KeyReleases::FilterEvent(wxEvent& e)
{
    if (e.GetEventType() == wxEVT_KEY_UP) {
        const int key = static_cast<wxKeyEvent&>(e).GetKeyCode();
        ++count;
        // count takes every release and keys only those of non-modifier keys.
        keys += key != WXK_CONTROL && key != WXK_SHIFT && key != WXK_ALT;
    }
    return Event_Skip;
}

bool TypeKey(wxUIActionSimulator& sim, KeyReleases& releases, int code, int modifiers, int timeoutMs)
{
    // Waits for one release for the key plus one per modifier bit, counted on from the current
    // total. With count 4 and Ctrl|Shift, it waits until count reaches 7.
    const int released = releases.count + 1 + __builtin_popcount(unsigned(modifiers));
    sim.Char(code, modifiers);
    return PumpUntil([&] { return releases.count >= released; }, timeoutMs);
}

// If the ASSERT below fails, gtest skips the test body but still runs TearDown, which destroys the
// window.
void WindowTest::SetUp()
{
    win = new OSCWindow();
    win->Show(true);
    win->Raise();
    // Focused, so mapped and laid out: ready for the keys and clicks.
    ASSERT_TRUE(PumpUntil([&] { return win->IsActive(); })) << "the main window did not get the focus";
}

void WindowTest::TearDown()
{
    DestroyWindow(win);
    win = nullptr;
}

void SendingWindowTest::SetUp()
{
    // The saved member was constructed with the fixture, before these writes, so it holds the
    // earlier host and port and puts them back when the fixture is destroyed.
    WindowTest::SetUp();
    ASSERT_TRUE(rx.bound());
    OSCWindow::osc_adress = wxT("127.0.0.1");
    OSCWindow::osc_port = rx.port();
}

void EditorTest::SetUp()
{
    frame = new wxFrame(nullptr, wxID_ANY, "editor test");
    edit = new Edit(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    // Empty if the folder could not be made.
    dir = TempDir();
}

void EditorTest::TearDown()
{
    DestroyWindow(frame);
    frame = nullptr;
}

// Falls back to /tmp when HOME is unset. mkdtemp replaces the six X's in place, which is why it
// works on a writable copy. Returns empty on failure.
std::string TempDir()
{
    const char* home = std::getenv("HOME");
    std::string tmpl = std::string(home ? home : "/tmp") + "/t.XXXXXX";
    std::string buf = tmpl;
    char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

std::string UserFile()
{
    // Relies on HOME being set; main refuses to run without it.
    return std::string(std::getenv("HOME")) + "/.Vardle";
}

int FreeUdpPort()
{
    UdpReceiver probe;  // closed again, so that the receiver can bind it
    return probe.port();
}

// mkdtemp makes the folder mode 0700; 0755 lets other users enter and read it, such as those that
// RunAs drops to.
std::string SharedDir()
{
    const std::string dir = TempDir();
    chmod(dir.c_str(), 0755);
    return dir;
}

bool RunAs(const User& user, const std::function<bool()>& work, std::string* log)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    // Flushing every stdio buffer before fork keeps buffered output from being written twice, once
    // by each process.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        close(out[0]);
        FILE* to = fdopen(out[1], "w");
        // The child's toolkit log is written into the pipe, which the parent collects into log.
        // O_CLOEXEC closes the pipe only on exec, not across fork.
        wxLog::SetActiveTarget(new wxLogStderr(to));
        // Groups first: only root may set them. Any other user can only be
        // itself, and stays so.
        const bool itself = geteuid() != 0 && user.uid == geteuid() && user.gid == getegid();
        // The groups and the gid are set before the uid, because a process that has given up root
        // can no longer change its groups.
        const bool dropped = itself || (setgroups(user.groups.size(), user.groups.data()) == 0 &&
                                        setresgid(user.gid, user.gid, user.gid) == 0 &&
                                        setresuid(user.uid, user.uid, user.uid) == 0);
        if (!dropped)
            fprintf(to, "cannot drop to uid %u gid %u\n", unsigned(user.uid), unsigned(user.gid));
        const bool ok = dropped && work();
        fflush(to);
        _exit(ok ? 0 : 1);  // no exit handlers of the parent's toolkit
    }
    close(out[1]);
    char buf[4096];
    ssize_t n;
    // Reads until end of file, which comes once the child's write end closes when it exits, and
    // retries on EINTR. Draining before waitpid means a child that fills the pipe is not left
    // blocked forever.
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0 && log)
            log->append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Retries on EINTR. A child that dies from a signal does not count as exited, so it counts as
    // a failure.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The optional tells an unset variable from an empty one, so the destructor either restores the
// old value or unsets the variable.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// Copies the four static settings; the destructor writes them back.
SavedSettings::SavedSettings()
    : m_host(OSCWindow::osc_adress), m_path(OSCWindow::chuck_path), m_file(OSCWindow::last_chuck_file),
      m_port(OSCWindow::osc_port)
{
}

SavedSettings::~SavedSettings()
{
    OSCWindow::osc_adress = m_host;
    OSCWindow::osc_port = m_port;
    OSCWindow::chuck_path = m_path;
    OSCWindow::last_chuck_file = m_file;
}

bool MovePointer(wxUIActionSimulator& sim, const wxPoint& screen, int timeoutMs)
{
    sim.MouseMove(screen);
    const wxSize size = wxGetDisplaySize();
    // The display keeps the pointer on screen, so the target is clamped before comparing. Aimed at
    // (-5, 2000) on a 1920×1080 display, it waits for (0, 1079).
    const wxPoint held(std::clamp(screen.x, 0, size.x - 1), std::clamp(screen.y, 0, size.y - 1));
    return PumpUntil([&] { return wxGetMousePosition() == held; }, timeoutMs);
}

void ClickAt(const wxPoint& screen)
{
    wxUIActionSimulator sim;
    // The click still happens after a missed move; only the failure is recorded.
    if (!MovePointer(sim, screen))
        ADD_FAILURE() << "the pointer did not get to " << screen.x << "," << screen.y;
    sim.MouseClick();
}

void Click(wxWindow* w)
{
    ClickAt(ScreenCentre(w));
}

std::string WriteFile(const std::string& path, const std::string& content)
{
    // Binary mode writes the content byte for byte. The path is returned whether or not the write
    // succeeded.
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

std::string BindIntoReadOnlyFolder(const std::string& source, const std::string& folder,
                                   const std::string& name, std::string& why)
{
    // Each failing step returns empty and puts the step's name and errno's text into why.
    const std::string target = folder + "/" + name;
    const auto failed = [&why](const char* step) {
        why = std::string(step) + ": " + std::strerror(errno);
        return std::string();
    };
    if (mkdir(folder.c_str(), 0755) != 0)
        return failed("mkdir");
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return failed("mount tmpfs");
    // The order matters. The empty placeholder is written while the tmpfs is still writable,
    // because a bind needs an existing target file; then the folder goes read-only; then the
    // source is bound over the placeholder.
    WriteFile(target, "");
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return failed("remount read-only");
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return failed("bind");
    return target;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void SendMenu(wxWindow* win, int id)
{
    // Processed at once by the window's handler, not queued, so its effects are done when this
    // returns.
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, id);
    event.SetEventObject(win);
    win->GetEventHandler()->ProcessEvent(event);
}

// Also empty when the clipboard cannot be opened or holds no text.
wxString ClipboardText()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

void SetClipboardText(const wxString& text)
{
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

wxPoint ScreenCentre(wxWindow* w)
{
    wxRect r = w->GetScreenRect();
    // Integer division rounds down: a window at x 100 that is 301 wide has its centre at x 250.
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

}  // namespace vt
