// The built program itself, started on the test display with a prepared HOME,
// driven with real input and ended through File "E&xit".
#include "tests/support.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <regex>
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
// namespace when `privateMounts` is set.
class ProgramRun {
public:
    ProgramRun(const std::string& home, const std::string& errFile, const std::string& setup = "",
               bool privateMounts = false)
    {
        child = new Child;
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env[wxT("HOME")] = wxString::FromUTF8(home);
        std::string cmd = setup + "exec " + Quote(VARDLE_BINARY) + " 2>" + Quote(errFile);
        std::vector<const char*> argv;
        if (privateMounts) {
            argv.push_back("unshare");
            argv.push_back("-m");
        }
        argv.insert(argv.end(), {"/bin/sh", "-c", cmd.c_str(), nullptr});
        pid = wxExecute(argv.data(), wxEXEC_ASYNC, child, &env);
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
    wxString was = OSCWindow::last_chuck_file;
    OSCWindow::last_chuck_file = lastFile;
    OSCWindow* win = new OSCWindow();
    win->Show(true);
    Pump(200);
    wxRect field = win->GetFileField()->GetScreenRect();
    wxPoint offset = field.GetPosition() - win->GetScreenPosition() + wxPoint(20, field.height / 2);
    vt::DestroyWindow(win);
    Pump(200);
    OSCWindow::last_chuck_file = was;
    return offset;
}

// File "E&xit" chosen with its shortcut, Alt+X.
void ChooseFileExit(const wxRect& window)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window.GetPosition() + wxPoint(window.width / 2, window.height / 2));
    Pump(100);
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
    void TearDown() override { wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE); }
    std::string dir, home, err;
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

    ProgramRun run(home, err);
    ASSERT_GT(run.pid, 0);
    wxRect window;
    ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);
    Pump(500);

    // The field holds the stored file, and the editor that file's text: each
    // is selected and copied with the keys, then read from the clipboard.
    wxUIActionSimulator sim;
    auto CopyFrom = [&](const wxPoint& at, const wxString& want) {
        sim.MouseMove(window.GetPosition() + at);
        Pump(100);
        sim.MouseClick();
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
    sim.MouseMove(window.GetPosition() + fieldOffset);
    Pump(100);
    sim.MouseClick();
    Pump(200);
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("second.ck");
    Pump(200);
    sim.Char(WXK_RETURN);
    Pump(1000);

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
    ProgramRun run(home, err);
    wxRect window;
    ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);
    Pump(300);
    ChooseFileExit(window);
    ASSERT_TRUE(run.WaitEnd(15000));
    EXPECT_EQ(run.child->code, 0);
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_adress=127.0.0.1\nosc_port=7000\nchuck_path=\nlast_chuck_file=\n");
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
        ProgramRun run(c.home, err);
        wxRect window;
        ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000));
        auto AnswerErrorBox = [&] {
            wxRect box;
            ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(box, "Vardle Error"); }, 10000));
            wxUIActionSimulator sim;
            sim.MouseMove(box.GetPosition() + wxPoint(box.width / 2, box.height / 2));
            Pump(200);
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
        GTEST_SKIP() << "no private mount namespace here";
    ProgramRun run(home, err,
                   "mount -t overlay overlay -o lowerdir=/etc,upperdir=" + upper + ",workdir=" + work +
                       " /etc && ",
                   true);
    wxRect window;
    ASSERT_TRUE(PumpUntil([&] { return FindProgramWindow(window); }, 15000)) << vt::ReadFile(err);
    Pump(300);
    ChooseFileExit(window);
    ASSERT_TRUE(run.WaitEnd(15000)) << vt::ReadFile(err);
    EXPECT_EQ(run.child->code, 0);
    EXPECT_EQ(vt::ReadFile(home + "/.Vardle"),
              "[OSCWindow]\nosc_port=7002\nosc_adress=127.0.0.1\nchuck_path=" + home +
                  "/from-global\nlast_chuck_file=\n");
    EXPECT_FALSE(wxFileExists(wxT("/etc/Vardle.conf")));
    // The toolkit writes an entry to the per-user file only where its value
    // differs from the global one: the expanded text does, the raw one would not.
}
