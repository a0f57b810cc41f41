// "exec chuck": the derived paths and names, the interpreter's argument
// vector, and a real ChucK program that receives the controls' values.
#include "tests/support.h"

#include <signal.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controller/chuckrun.h"
#include "controller/oscwindow.h"
#include "controller/xypad.h"
#include "editor/edit.h"

using vt::Pump;

TEST(ChuckRunTest, InterpreterPathFromChuckPath)
{
    const struct { const char* chuckPath; const char* interpreter; } rows[] = {
        { "/opt/chuck/", "/opt/chuck/bin/chuck" },
        { "/opt/chuck/chuck.exe", "/opt/chuck/bin/chuck.exe" },
        { "/opt/chuck", "/opt/bin/chuck" },
        { "/opt/chuck-1.2", "/opt/bin/chuck.2" },
        { "", "bin/chuck" },
        { "/", "/bin/chuck" },
        { "/opt/my chuck/", "/opt/my chuck/bin/chuck" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(chuckInterpreterPath(r.chuckPath), wxString(r.interpreter)) << "chuck_path " << r.chuckPath;
}

TEST(ChuckRunTest, RecordedFileArgumentAndTabName)
{
    const struct { const char* field; const char* lastFile; const char* tab; } rows[] = {
        { "/home/user/beat.ck", "/home/user/beat.ck", "beat.ck" },
        { "beat.ck", "beat.ck", "beat.ck" },
        { "songs//beat.ck", "songs/beat.ck", "beat.ck" },
        { "/home/user/", "/home/user/", "" },
        { "", "", "" },
        { "/home/my user/say \"hi\".ck", "/home/my user/say \"hi\".ck", "say \"hi\".ck" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        ChuckRun run = chuckRunFor(r.field);
        EXPECT_EQ(run.argument, wxString(r.field));
        EXPECT_EQ(run.lastFile, wxString(r.lastFile));
        EXPECT_EQ(run.tabName, wxString(r.tab));
    }
}

namespace {

const std::string kFixtures = VARDLE_SOURCE_DIR "/tests/fixtures";

bool ProcessEnded(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = s.rfind(')');
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] == 'Z';
}

// Runs "exec chuck" against the fixture interpreter and ends every
// interpreter it started.
class ExecChuckTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        savedPath = OSCWindow::chuck_path;
        savedFile = OSCWindow::last_chuck_file;
        savedHost = OSCWindow::osc_adress;
        savedPort = OSCWindow::osc_port;
        vt::WindowTest::SetUp();
        dir = vt::TempDir();
        args = dir + "/args";
        pids = dir + "/pids";
        log = dir + "/log";
        wxSetEnv(wxT("VARDLE_CHUCK_ARGS"), wxString::FromUTF8(args));
        wxSetEnv(wxT("VARDLE_CHUCK_PIDS"), wxString::FromUTF8(pids));
        wxSetEnv(wxT("VARDLE_CHUCK_LOG"), wxString::FromUTF8(log));
        OSCWindow::chuck_path = wxString::FromUTF8(kFixtures + "/chuck/");
    }
    void TearDown() override
    {
        std::vector<long> started = StartedPids();
        for (long pid : started)
            kill(static_cast<pid_t>(pid), SIGKILL);
        for (long pid : started)
            EXPECT_TRUE(vt::PumpUntil([&] { return ProcessEnded(pid); })) << "interpreter " << pid;
        wxUnsetEnv(wxT("VARDLE_CHUCK_ARGS"));
        wxUnsetEnv(wxT("VARDLE_CHUCK_PIDS"));
        wxUnsetEnv(wxT("VARDLE_CHUCK_LOG"));
        vt::WindowTest::TearDown();
        OSCWindow::chuck_path = savedPath;
        OSCWindow::last_chuck_file = savedFile;
        OSCWindow::osc_adress = savedHost;
        OSCWindow::osc_port = savedPort;
    }

    std::vector<long> StartedPids() const
    {
        std::vector<long> out;
        std::ifstream in(pids);
        long pid;
        while (in >> pid)
            out.push_back(pid);
        return out;
    }

    // The arguments of every interpreter started so far, in order.
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> out;
        std::string all = vt::ReadFile(args), one;
        for (char c : all) {
            if (c == '\0') {
                out.push_back(one);
                one.clear();
            } else {
                one += c;
            }
        }
        return out;
    }

    void PressExec()
    {
        wxCommandEvent ev(wxEVT_BUTTON, ID_EXECCHUCK);
        ev.SetEventObject(win->FindWindow(ID_EXECCHUCK));
        win->GetEventHandler()->ProcessEvent(ev);
    }

    std::string dir, args, pids, log;
    wxString savedPath, savedFile, savedHost;
    long savedPort = 0;
};

}  // namespace

TEST_F(ExecChuckTest, QuotesAndBlanksReachTheInterpreterAsOneArgument)
{
    // The interpreter's own folder has a blank in its name as well.
    std::string home = dir + "/my chuck";
    ASSERT_EQ(std::system(("mkdir -p '" + home + "/bin' && cp '" + kFixtures + "/chuck/bin/chuck' '" + home
                           + "/bin/'").c_str()),
              0);
    OSCWindow::chuck_path = wxString::FromUTF8(home + "/");
    const std::string field = dir + "/say \"hi\" -v x.ck";
    win->GetFileField()->SetValue(wxString::FromUTF8(field));

    PressExec();
    ASSERT_TRUE(vt::PumpUntil([&] { return !StartedPids().empty() && Arguments().size() >= 1; }));
    Pump(100);
    EXPECT_EQ(Arguments(), std::vector<std::string> { field });
    EXPECT_EQ(OSCWindow::last_chuck_file, wxString::FromUTF8(field));
}
