// The built program itself, started on the test display with a prepared HOME,
// driven with real input and ended through File "E&xit".
#include "tests/support/support.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "controller/oscwindow.h"

using vt::Pump;
using vt::PumpUntil;

namespace {

class Child : public wxProcess {
public:
    void OnTerminate(int, int status) override
    {
        ended = true;
        code = status;
    }
    bool ended = false;
    int code = -1;
};

std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// One run of the program with HOME set to `home` and its standard error in
// `errFile`; `setup` runs first in the same shell, in a private mount
// namespace when `privateMounts` is set; `wrapper` is a command line that
// the program's own is appended to; `args` follow the program's name. The
// run leads a process group of its own, so that ending it ends whatever it
// started.
class ProgramRun {
public:
    ProgramRun(const std::string& home, const std::string& errFile, const std::string& setup = "",
               bool privateMounts = false, const std::string& wrapper = "", const std::string& args = "")
    {
        child = new Child;
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env[wxT("HOME")] = wxString::FromUTF8(home);
        std::string cmd = setup + "exec " + wrapper + Quote(VARDLE_BINARY) + args + " 2>" + Quote(errFile);
        std::vector<const char*> argv;
        if (privateMounts) {
            argv.push_back("unshare");
            argv.push_back("-m");
        }
        argv.insert(argv.end(), {"/bin/sh", "-c", cmd.c_str(), nullptr});
        pid = wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, child, &env);
    }
    ~ProgramRun()
    {
        if (pid > 0 && !child->ended) {
            wxProcess::Kill(pid, wxSIGKILL, wxKILL_CHILDREN);
            PumpUntil([&] { return child->ended; }, 5000);
        }
        if (child->ended || pid <= 0)
            delete child;  // else the toolkit still refers to it
    }
    bool WaitEnd(int ms) { return PumpUntil([&] { return child->ended; }, ms); }

    long pid = 0;
    Child* child = nullptr;
};

// Geometry of the program's main window on the display, from the window tree:
// the program's windows have the class name "vardle" (ours: "vardle_tests").
bool FindProgramWindow(wxRect& rect, const std::string& title = "Vardle")
{
    wxArrayString out, err;
    if (wxExecute(wxT("xwininfo -root -tree"), out, err, wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
        return false;
    std::regex re("\"" + title + "\": \\(\"vardle\" \"Vardle\"\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)");
    for (const wxString& l : out) {
        std::smatch m;
        std::string s = l.utf8_string();
        if (std::regex_search(s, m, re)) {
            rect = wxRect(std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2]));
            return rect.width > 50 && rect.height > 50;
        }
    }
    return false;
}

// Where the file field lies inside the main window, measured on a main window
// of this process built from the same settings.
wxPoint FieldOffset(const wxString& lastFile)
{
    const vt::ScopedValue<wxString> set(OSCWindow::last_chuck_file, lastFile);
    OSCWindow* win = new OSCWindow();
    win->Show(true);
    PumpUntil([&] { return win->GetFileField()->IsShownOnScreen() && win->GetFileField()->GetSize().x > 0; });
    wxRect field = win->GetFileField()->GetScreenRect();
    wxPoint offset = field.GetPosition() - win->GetScreenPosition() + wxPoint(20, field.height / 2);
    vt::DestroyWindow(win);
    Pump(200);
    return offset;
}

// File "E&xit" chosen with its shortcut, Alt+X. The display has no window
// manager: the keys go to the window under the pointer, and the program
// sees the pointer come in before them.
void ChooseFileExit(const wxRect& window)
{
    wxUIActionSimulator sim;
    EXPECT_TRUE(vt::MovePointer(sim, window.GetPosition() + wxPoint(window.width / 2, window.height / 2)));
    sim.Char('x', wxMOD_ALT);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = vt::TempDir();
        home = dir + "/home";
        mkdir(home.c_str(), 0755);
        err = dir + "/stderr";
    }
    // Whatever the outcome: a program left behind an error box would
    // answer the next test's input on this display.
    void TearDown() override
    {
        EndPrograms();
        wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
    }

    // Starts a run that the fixture ends.
    ProgramRun& Start(const std::string& runHome, const std::string& setup = "",
                      bool privateMounts = false, const std::string& wrapper = "",
                      const std::string& args = "")
    {
        runs.push_back(std::make_unique<ProgramRun>(runHome, err, setup, privateMounts, wrapper, args));
        return *runs.back();
    }
    void EndPrograms() { runs.clear(); }

    // Waits for the run's window, chooses File Exit and waits for the end.
    void ExitWhenShown(ProgramRun& run)
    {
        wxRect window;
        ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);
        ChooseFileExit(window);
        ASSERT_TRUE(run.WaitEnd(15000)) << vt::ReadFile(err);
        EXPECT_EQ(run.child->code, 0);
    }

    std::string dir, home, err;
    std::vector<std::unique_ptr<ProgramRun>> runs;
};

}  // namespace

TEST_F(ProgramTest, StartsWithStoredSettingsAndWritesThemAtExit)
{
    std::string prog = vt::WriteFile(dir + "/tune.ck", "// @slider \"freq\"\nSinOsc s => dac;\n");
    // The interpreter is the fixture, which ends at once on a missing file.
    const std::string chuckPath = std::string(VARDLE_SOURCE_DIR) + "/tests/fixtures/chuck/x";
    vt::WriteFile(home + "/.Vardle", "[OSCWindow]\nosc_adress=127.0.0.2\nosc_port=7001\n"
                                     "chuck_path=" + chuckPath + "\nlast_chuck_file=" + prog + "\n");
    wxPoint fieldOffset = FieldOffset(wxString::FromUTF8(prog));

    // The interpreter notes its arguments, which tells when "exec chuck" ran.
    const std::string chuckArgs = dir + "/chuck-args";
    wxSetEnv(wxT("VARDLE_CHUCK_ARGS"), wxString::FromUTF8(chuckArgs));
    ProgramRun& run = Start(home);
    wxUnsetEnv(wxT("VARDLE_CHUCK_ARGS"));
    ASSERT_GT(run.pid, 0);
    wxRect window;
    ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);

    // The field holds the stored file, and the editor that file's text: each
    // is selected and copied with the keys, then read from the clipboard.
    wxUIActionSimulator sim;
    auto CopyFrom = [&](const wxPoint& at, const wxString& want) {
        vt::ClickAt(window.GetPosition() + at);
        Pump(200);
        sim.Char('a', wxMOD_CONTROL);
        Pump(100);
        sim.Char('c', wxMOD_CONTROL);
        wxString got;
        // One read at a time, with the program's answer awaited in between.
        PumpUntil([&] {
            Pump(200);
            return (got = vt::ClipboardText()) == want;
        }, 5000);
        return got;
    };
    EXPECT_EQ(CopyFrom(fieldOffset, wxString::FromUTF8(prog)), wxString::FromUTF8(prog));
    wxPoint editorAt(window.width / 2, window.height / 2);
    EXPECT_EQ(CopyFrom(editorAt, wxString::FromUTF8(vt::ReadFile(prog))),
              wxString::FromUTF8(vt::ReadFile(prog)));

    // A new name in the field and Enter ("exec chuck") change a setting, which
    // only the save at exit can bring into the file.
    vt::ClickAt(window.GetPosition() + fieldOffset);
    Pump(200);
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("second.ck");
    Pump(200);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return vt::ReadFile(chuckArgs).find("second.ck") != std::string::npos; }, 15000));

    ChooseFileExit(window);
    ASSERT_TRUE(run.WaitEnd(15000)) << vt::ReadFile(err);
    EXPECT_EQ(run.child->code, 0);
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_adress=127.0.0.2\nosc_port=7001\nchuck_path=" + chuckPath + "\n"
              "last_chuck_file=second.ck\n");
    EXPECT_EQ(vt::ReadFile(err).find("assert"), std::string::npos) << vt::ReadFile(err);
}

TEST_F(ProgramTest, FirstRunWritesAllFourDefaults)
{
    ProgramRun& run = Start(home);
    ASSERT_NO_FATAL_FAILURE(ExitWhenShown(run));
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_adress=127.0.0.1\nosc_port=7000\nchuck_path=\nlast_chuck_file=\n");
}

// Arguments are accepted and ignored: a file name and option words start
// the program as none would, with nothing said about them.
TEST_F(ProgramTest, ArgumentsAreIgnored)
{
    ProgramRun& run = Start(home, "", false, "", " tune.ck --verbose -x");
    ASSERT_NO_FATAL_FAILURE(ExitWhenShown(run));
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_adress=127.0.0.1\nosc_port=7000\nchuck_path=\nlast_chuck_file=\n");
    const std::string said = vt::ReadFile(err);
    for (const char* word : {"tune.ck", "verbose", "Usage"})
        EXPECT_EQ(said.find(word), std::string::npos) << said;
}

// A per-user file that cannot be written, or not even read: the program runs
// on, the toolkit's log says why once, and the program ends cleanly.
TEST_F(ProgramTest, UnusablePerUserFileStillEndsCleanly)
{
    std::string plain = vt::WriteFile(dir + "/plain", "x");
    mkdir((home + "/.Vardle").c_str(), 0755);
    struct Case {
        std::string home;
        bool saidAtStart;  // the file cannot be read: said at once, never written
    } cases[] = {{plain + "/home", false}, {home, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        ProgramRun& run = Start(c.home);
        wxRect window;
        ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000));
        auto AnswerErrorBox = [&] {
            wxRect box;
            ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(box, "Vardle Error"); }, 10000));
            wxUIActionSimulator sim;
            EXPECT_TRUE(vt::MovePointer(sim, box.GetPosition() + wxPoint(box.width / 2, box.height / 2)));
            sim.Char(WXK_RETURN);
            ASSERT_TRUE(PumpUntil([&] { return !FindProgramWindow(box, "Vardle Error"); }, 10000));
        };
        if (c.saidAtStart)
            AnswerErrorBox();
        Pump(300);
        ChooseFileExit(window);
        // A second box at exit would hold the program open.
        if (!c.saidAtStart)
            AnswerErrorBox();
        ASSERT_TRUE(run.WaitEnd(15000)) << vt::ReadFile(err);
        EXPECT_EQ(run.child->code, 0);
        EXPECT_EQ(vt::ReadFile(err).find("assert"), std::string::npos) << vt::ReadFile(err);
    }
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(home + "/.Vardle")));
}

// The global file is read first and the per-user file wins. The global file
// lies in /etc, so the run gets a private /etc overlay that vanishes with it.
TEST_F(ProgramTest, PerUserEntryOverridesGlobalFile)
{
    std::string upper = dir + "/etc-upper", work = dir + "/etc-work";
    mkdir(upper.c_str(), 0755);
    mkdir(work.c_str(), 0755);
    vt::WriteFile(upper + "/Vardle.conf",
                  "[OSCWindow]\nosc_port=1111\nchuck_path=${HOME}/from-global\n");
    vt::WriteFile(home + "/.Vardle", "[OSCWindow]\nosc_port=7002\n");

    wxArrayString out, errs;
    if (wxExecute(wxT("unshare -m true"), out, errs, wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -m is not permitted)";
    ProgramRun& run = Start(home,
                            "mount -t overlay overlay -o lowerdir=/etc,upperdir=" + upper +
                                ",workdir=" + work + " /etc && ",
                            true);
    ASSERT_NO_FATAL_FAILURE(ExitWhenShown(run));
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_port=7002\nosc_adress=127.0.0.1\nchuck_path=" + home +
                  "/from-global\nlast_chuck_file=\n");
    EXPECT_FALSE(wxFileExists(wxT("/etc/Vardle.conf")));
    // The toolkit writes an entry to the per-user file only where its value
    // differs from the global one: the expanded text does, the raw one would not.
}

// The exit's write replaces the settings file only with a new one that is
// already on the disk: at no moment is there no settings file, which a second
// program starting then would take for a first run.
TEST_F(ProgramTest, ExitReplacesTheSettingsFileWithASyncedOne)
{
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string file = vt::WriteFile(home + "/.Vardle", "[Other]\nkeep=1\n[OSCWindow]\nosc_port=7001\n");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);

    const std::string trace = dir + "/trace";
    // A sanitized build's leak check cannot run under a tracer.
    ProgramRun& run = Start(home, "", false,
                            "env ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq --seccomp-bpf "
                            "-e trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat -o " +
                                Quote(trace) + " ");
    ASSERT_NO_FATAL_FAILURE(ExitWhenShown(run));
    EXPECT_EQ(vt::ReadFile(file), "[Other]\nkeep=1\n[OSCWindow]\nosc_port=7001\nosc_adress=127.0.0.1\n"
                                  "chuck_path=\nlast_chuck_file=\n");

    // What happened to the name .Vardle in HOME.
    std::vector<uint32_t> events;
    alignas(inotify_event) char buf[65536];
    ssize_t n;
    while ((n = read(watch, buf, sizeof buf)) > 0) {
        for (char* at = buf; at < buf + n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(at);
            if (e->len > 0 && std::string(e->name) == ".Vardle")
                events.push_back(e->mask);
            at += sizeof(inotify_event) + e->len;
        }
    }
    close(watch);
    EXPECT_EQ(events, std::vector<uint32_t> {IN_MOVED_TO});

    // The new file reached the disk before it took the old one's name, and
    // the new name reached it with the folder after that.
    std::istringstream lines(vt::ReadFile(trace));
    const std::regex renameRe("rename(?:at2?)?\\((?:[^,]*, )?\"([^\"]+)\", (?:[^,]*, )?\"" + file + "\"");
    std::vector<std::string> synced;  // in the order of the syncs
    size_t syncedBeforeRename = 0;
    std::string line, replacedBy;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, std::regex("f(?:data)?sync\\(\\d+<([^>]+)>\\) = 0"))) {
            synced.push_back(m[1]);
        } else if (std::regex_search(line, m, renameRe) && line.find(" = 0") != std::string::npos) {
            replacedBy = m[1];
            syncedBeforeRename = synced.size();
        }
    }
    ASSERT_NE(replacedBy, "") << vt::ReadFile(trace);
    const auto renamed = synced.begin() + static_cast<std::ptrdiff_t>(syncedBeforeRename);
    EXPECT_NE(std::find(synced.begin(), renamed, replacedBy), renamed)
        << replacedBy << " was not synced before the rename:\n" << vt::ReadFile(trace);
    char* folder = realpath(home.c_str(), nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(std::find(renamed, synced.end(), std::string(folder)), synced.end())
        << folder << " was not synced after the rename:\n" << vt::ReadFile(trace);
    std::free(folder);
}

// A run that a test leaves behind is ended with the test.
TEST_F(ProgramTest, ProgramLeftRunningEndsWithTheTest)
{
    ProgramRun& run = Start(home);
    wxRect window;
    ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);
    const long pid = run.pid;
    EndPrograms();
    EXPECT_TRUE(PumpUntil([&] { return !FindProgramWindow(window); }, 5000));
    EXPECT_NE(kill(static_cast<pid_t>(pid), 0), 0);
}
