// Shared helpers of the test suite: the toolkit runs once per process.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/string.h>
#include <wx/window.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

class Edit;
class OSCWindow;
class wxFrame;

// Runs code that must show no modal dialog: one that appears fails the test,
// and is cancelled rather than shown.
#define VT_NO_DIALOG(code)                                                   \
    {                                                                        \
        vt::NoDialogHook vt_hook(__FILE__, __LINE__, __WXFUNCTION__);        \
        code;                                                                \
        vt_hook.CheckUnmetExpectations();                                    \
    }

namespace vt {

// Fails the test on a modal dialog that it expects none of, as its base
// does, and answers that dialog with Cancel: shown, it would wait for input
// that no test gives.
class NoDialogHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dlg) override
    {
        const int answer = wxTestingModalHook::Enter(dlg);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
};

// Answers a file dialog with `answer`, and with `path` when that is wxID_OK.
// Given the dialog's message and style, it checks them and that the dialog
// offers any file first. GTK's file chooser takes a path asynchronously, so
// the answer waits until the dialog has it.
class ExpectFile : public wxExpectModalBase<wxFileDialog, ExpectFile> {
public:
    explicit ExpectFile(const wxString& path, int answer = wxID_OK) : m_path(path), m_answer(answer) {}
    ExpectFile(const wxString& message, long style, const wxString& path, int answer = wxID_OK)
        : m_shown(Shown {message, style}), m_path(path), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override;

private:
    struct Shown {
        wxString message;
        long style;
    };
    std::optional<Shown> m_shown;
    wxString m_path;
    int m_answer;
};

// Lets the toolkit handle pending events for about `ms` milliseconds.
void Pump(int ms = 50);

// Pumps events until `done` returns true or `timeoutMs` passes.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Counts the key releases that reach the program while it lives.
struct KeyReleases : wxEventFilter {
    KeyReleases();
    ~KeyReleases() override;
    int FilterEvent(wxEvent& e) override;
    int count = 0;
    int keys = 0;  // those of keys other than Shift, Ctrl and Alt
};

// Types `code` with `modifiers` through `sim` and waits until the key and
// each of its modifiers are released: by then the key has been handled.
bool TypeKey(wxUIActionSimulator& sim, KeyReleases& releases, int code, int modifiers = 0,
             int timeoutMs = 2000);

// A shown main window, destroyed with the fixture.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    OSCWindow* win = nullptr;
};

// A shown frame holding one editor, and a fresh folder for its files.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    wxFrame* frame = nullptr;
    Edit* edit = nullptr;
    std::string dir;
};

// Destroys a top-level window and lets the toolkit finish the deletion.
void DestroyWindow(wxWindow* w);

// A message box as it was shown, recorded by ExpectBox.
struct SeenBox {
    wxString message, caption;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers a message box with `answer`, and records it in `seen` or checks
// its texts and that it has at least the flags of `style`.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    explicit ExpectBox(SeenBox* seen, int answer = wxID_OK) : m_seen(seen), m_answer(answer) {}
    ExpectBox(const wxString& message, const wxString& caption, long style, int answer)
        : m_wanted(SeenBox {message, caption, style}), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override;

private:
    SeenBox* m_seen = nullptr;
    std::optional<SeenBox> m_wanted;
    int m_answer;
};

// A UDP socket bound on a loopback address, on `port` or one of the system's
// choice when it is 0.
class UdpReceiver {
public:
    explicit UdpReceiver(int port = 0, const char* host = "127.0.0.1");
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    bool bound() const { return bound_; }
    int port() const { return port_; }

    // The next datagram, or nothing after `timeoutMs`; the toolkit goes on
    // handling events meanwhile.
    std::optional<std::string> Receive(int timeoutMs = 2000);

private:
    int fd_ = -1;
    int port_ = 0;
    bool bound_ = false;
};

// Keeps the main window's four settings, the OSC host and port, the
// interpreter's path and the last file, and puts them back at the end of
// its scope: also when an assertion ends the test early.
class SavedSettings {
public:
    SavedSettings();
    ~SavedSettings();
    SavedSettings(const SavedSettings&) = delete;
    SavedSettings& operator=(const SavedSettings&) = delete;

private:
    wxString m_host, m_path, m_file;
    long m_port;
};

// The main window with its OSC values sent to a receiver of the test's own;
// the settings are put back afterwards.
class SendingWindowTest : public WindowTest {
protected:
    void SetUp() override;
    UdpReceiver rx;

private:
    SavedSettings saved;
};

// The per-user settings file in the test HOME.
std::string UserFile();

// A port on 127.0.0.1 that no UDP socket has bound, for a receiver to bind.
int FreeUdpPort();

// A fresh empty folder under the test HOME, removed by the caller or at exit.
std::string TempDir();

// A fresh empty folder under the test HOME that other users may enter.
std::string SharedDir();

// A user of the system for tests that run as root: ids that need no entry
// in the user database.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // supplementary groups
};

// Runs `work` in a child process that drops from root to the credentials of
// `user` (or, not as root, runs as the process's own user when that is
// `user`), and returns what it returned (false also when the drop failed).
// What the toolkit's log says in the child is appended to `log`. `work` runs
// without the window system and must not use the test macros.
bool RunAs(const User& user, const std::function<bool()>& work, std::string* log = nullptr);

// What the toolkit's log says at error level (or up to `upTo`) while this
// lives: all of it, how many messages and the last one.
class LogCapture : public wxLog {
public:
    explicit LogCapture(wxLogLevel upTo = wxLOG_Error)
        : m_upTo(upTo), m_previous(wxLog::SetActiveTarget(this))
    {
    }
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    wxString text;
    int count = 0;
    wxString last;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level > m_upTo)
            return;
        text += msg + "\n";
        ++count;
        last = msg;
    }

private:
    wxLogLevel m_upTo;
    wxLog* m_previous;
};

// Sets a variable for one scope, or only keeps its value, and puts that
// value back at the end: also when an assertion ends the test early.
template <class T>
class ScopedValue {
public:
    explicit ScopedValue(T& var) : m_var(var), m_old(var) {}
    ScopedValue(T& var, T value) : m_var(var), m_old(var) { m_var = std::move(value); }
    ~ScopedValue() { m_var = m_old; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_var;
    T m_old;
};

// Sets the environment variable `name` for one scope, and puts back what it
// was, or unsets it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Moves the pointer to `screen` and waits until the display has it there
// (or at the edge of the screen, which holds it in), so that a click or a
// key after it goes where it was aimed.
bool MovePointer(wxUIActionSimulator& sim, const wxPoint& screen, int timeoutMs = 2000);

// Clicks at `screen` once the pointer is there; a pointer that does not get
// there fails the test. The callers wait for what the click does.
void ClickAt(const wxPoint& screen);

// Clicks the centre of `w` so.
void Click(wxWindow* w);

// Writes `content` to `path`; returns the path.
std::string WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

// As a container mounts a file into its read-only root: makes `folder`, a
// read-only tmpfs holding `name`, and binds the file `source` over that
// name. Returns the bound path, or empty with `why` said. Needs root in a
// mount namespace of its own.
std::string BindIntoReadOnlyFolder(const std::string& source, const std::string& folder,
                                   const std::string& name, std::string& why);

// Sends a menu command to the main window as a menu choice would.
void SendMenu(wxWindow* win, int id);

// The clipboard's text, or "" when it holds none.
wxString ClipboardText();
void SetClipboardText(const wxString& text);

// Centre of a window in screen coordinates.
wxPoint ScreenCentre(wxWindow* w);

}  // namespace vt
