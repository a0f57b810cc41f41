// "exec chuck": the derived paths and names, the interpreter's argument
// vector, and a real ChucK program that receives the controls' values.
#include "tests/support/support.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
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
    // The rows keep the part of chuck_path up to its last slash, append bin/chuck, and add the
    // extension of any name after that slash. For example, /opt/chuck-1.2 gives /opt/ and
    // extension 2, so /opt/bin/chuck.2.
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
    // The argument is the field text unless the interpreter would take it
    // for an option.
    const struct { const char* field; const char* argument; const char* lastFile; const char* tab; } rows[] = {
        { "/home/user/beat.ck", "/home/user/beat.ck", "/home/user/beat.ck", "beat.ck" },
        { "beat.ck", "beat.ck", "beat.ck", "beat.ck" },
        { "songs//beat.ck", "songs//beat.ck", "songs/beat.ck", "beat.ck" },
        { "/home/user/", "/home/user/", "/home/user/", "" },
        { "", "", "", "" },
        { "/home/my user/say \"hi\".ck", "/home/my user/say \"hi\".ck", "/home/my user/say \"hi\".ck", "say \"hi\".ck" },
        { "-x.ck", "./-x.ck", "-x.ck", "-x.ck" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        ChuckRun run = chuckRunFor(r.field);
        EXPECT_EQ(run.argument, wxString(r.argument));
        EXPECT_EQ(run.lastFile, wxString(r.lastFile));
        EXPECT_EQ(run.tabName, wxString(r.tab));
    }
}

namespace {

// Adjacent literals concatenate, so VARDLE_SOURCE_DIR has to expand to a string literal.
const std::string kFixtures = VARDLE_SOURCE_DIR "/tests/fixtures";

bool ProcessEnded(long pid)
{
    // A missing stat file means the process no longer exists.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter sits two characters after the last ')'. rfind is used because a command
    // name can itself hold ')' or blanks. For example, "1234 (chuck) Z": ')' is at 11 and 'Z' at
    // 13. 'Z' means exited but not yet reaped; any other state, or a line too short, counts as
    // running.
    size_t close = s.rfind(')');
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] == 'Z';
}

// Runs "exec chuck" against the fixture interpreter and ends every
// interpreter it started.
class ExecChuckTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        dir = vt::TempDir();
        args = dir + "/args";
        pids = dir + "/pids";
        log = dir + "/log";
        // The fixture interpreter learns from these variables where to write its arguments, its
        // process id and its log. They are set before any run.
        wxSetEnv(wxT("VARDLE_CHUCK_ARGS"), wxString::FromUTF8(args));
        wxSetEnv(wxT("VARDLE_CHUCK_PIDS"), wxString::FromUTF8(pids));
        wxSetEnv(wxT("VARDLE_CHUCK_LOG"), wxString::FromUTF8(log));
        // With the trailing slash, the interpreter path becomes the fixture folder's bin/chuck, as
        // in the path table above.
        OSCWindow::chuck_path = wxString::FromUTF8(kFixtures + "/chuck/");
    }
    void TearDown() override
    {
        // Every interpreter is killed before any is waited for, so the waits overlap. A killed
        // child stays a zombie until it is reaped, which ProcessEnded accepts.
        std::vector<long> started = StartedPids();
        for (long pid : started)
            kill(static_cast<pid_t>(pid), SIGKILL);
        for (long pid : started)
            EXPECT_TRUE(vt::PumpUntil([&] { return ProcessEnded(pid); })) << "interpreter " << pid;
        wxUnsetEnv(wxT("VARDLE_CHUCK_ARGS"));
        wxUnsetEnv(wxT("VARDLE_CHUCK_PIDS"));
        wxUnsetEnv(wxT("VARDLE_CHUCK_LOG"));
        vt::WindowTest::TearDown();
    }

    std::vector<long> StartedPids() const
    {
        std::vector<long> out;
        // A missing file gives an empty list. Reading stops at the first token that is not a
        // number.
        std::ifstream in(pids);
        long pid;
        while (in >> pid)
            out.push_back(pid);
        return out;
    }

    // The arguments of every interpreter started so far, in order.
    std::vector<std::string> Arguments() const
    {
        // Arguments are NUL-terminated. Text after the last NUL belongs to an argument still being
        // written and is dropped. For example, "a\0b c\0" gives {"a", "b c"}.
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
        // Sends the button's command event straight to the window's handler, so the handler runs
        // synchronously without a mouse. The event object names the button as its source.
        wxCommandEvent ev(wxEVT_BUTTON, ID_EXECCHUCK);
        ev.SetEventObject(win->FindWindow(ID_EXECCHUCK));
        win->GetEventHandler()->ProcessEvent(ev);
    }

    std::string dir, args, pids, log;
    vt::SavedSettings saved;
};

}  // namespace

TEST_F(ExecChuckTest, QuotesAndBlanksReachTheInterpreterAsOneArgument)
{
    // The interpreter's own folder has a blank in its name as well.
    std::string home = dir + "/my chuck";
    // Paths are single-quoted for the shell, so the blank in "my chuck" stays inside one word.
    ASSERT_EQ(std::system(("mkdir -p '" + home + "/bin' && cp '" + kFixtures + "/chuck/bin/chuck' '" + home
                           + "/bin/'").c_str()),
              0);
    OSCWindow::chuck_path = wxString::FromUTF8(home + "/");
    // Quotes, blanks and an option-like " -v " all have to reach the interpreter as a single
    // argument.
    const std::string field = dir + "/say \"hi\" -v x.ck";
    win->GetFileField()->SetValue(wxString::FromUTF8(field));

    PressExec();
    // The interpreter notes its arguments before its process id.
    ASSERT_TRUE(vt::PumpUntil([&] { return !StartedPids().empty(); }));
    EXPECT_EQ(Arguments(), std::vector<std::string> { field });
    EXPECT_EQ(OSCWindow::last_chuck_file, wxString::FromUTF8(field));
}

namespace {

// One parsed "val" line: the control's number followed by its two values as printed text.
struct Received {
    int number;
    std::string val1, val2;
};

// The "val" lines that the receiver program printed so far.
std::vector<Received> ReceivedValues(const std::string& log)
{
    std::vector<Received> out;
    std::istringstream in(vt::ReadFile(log));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        Received r;
        // Only lines whose first word is "val" and that have three more fields count. "ready"
        // lines and a half-written last line are skipped.
        if (words >> tag >> r.number >> r.val1 >> r.val2 && tag == "val")
            out.push_back(r);
    }
    return out;
}

void Drag(wxUIActionSimulator& sim, wxWindow* w, wxPoint from, wxPoint to)
{
    EXPECT_TRUE(vt::MovePointer(sim, w->ClientToScreen(from)));
    sim.MouseDown();
    Pump(50);
    for (int step = 1; step <= 10; ++step) {
        // Ten evenly spaced points with integer division. For example, x from 4 to 120 at step 5
        // gives 4 + 116 * 5 / 10 = 62. Pumping after each point delivers each one as its own
        // motion event.
        wxPoint p(from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10);
        sim.MouseMove(w->ClientToScreen(p));
        Pump(20);
    }
    sim.MouseUp();
    Pump(50);
}

}  // namespace

// A ChucK program started by "exec chuck" declares its controls and prints
// what the controls of its tab send it.
TEST_F(ExecChuckTest, ChuckReceivesTheValuesOfItsControllerTab)
{
    const int port = vt::FreeUdpPort();
    OSCWindow::osc_adress = wxT("127.0.0.1");
    // The address and port are set before the run, so the new tab's controls send to the port the
    // receiver listens on.
    OSCWindow::osc_port = port;
    const std::string program = kFixtures + "/osc_receiver.ck";
    win->FileOpen(wxString::FromUTF8(program));
    // The port goes after a colon as the program's argument. The tab name below keeps this ":port"
    // suffix.
    const std::string field = program + ":" + std::to_string(port);
    win->GetFileField()->SetValue(wxString::FromUTF8(field));

    wxUIActionSimulator sim;
    vt::Click(win->FindWindow(ID_EXECCHUCK));
    // Up to 10000 ms for the receiver to log "ready"; the log is printed on failure.
    ASSERT_TRUE(vt::PumpUntil([&] { return vt::ReadFile(log).find("ready") != std::string::npos; }, 10000))
        << vt::ReadFile(log);
    EXPECT_EQ(Arguments(), std::vector<std::string> { field });
    EXPECT_EQ(OSCWindow::last_chuck_file, wxString::FromUTF8(field));

    wxNotebook* book = win->GetNotebook();
    // The editor's page plus the one tab that this run added.
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(1), wxString::FromUTF8("ctrl \"osc_receiver.ck:" + std::to_string(port) + "\""));
    wxWindow* page = book->GetCurrentPage();
    wxWindow* button = page->FindWindow(ID_OSCBUTTON);
    wxWindow* toggle = page->FindWindow(ID_OSCTOGGLE);
    wxSlider* slider = wxDynamicCast(page->FindWindow(ID_OSCSLIDER), wxSlider);
    wxWindow* pad = page->FindWindow(ID_OSCXYPAD);
    ASSERT_TRUE(button && toggle && slider && pad);
    // Lets the new page lay out before the simulated clicks aim at it.
    Pump(100);

    auto waitFor = [&](size_t n) {
        return vt::PumpUntil([&] { return ReceivedValues(log).size() >= n; }, 3000);
    };

    vt::Click(button);
    ASSERT_TRUE(waitFor(1)) << vt::ReadFile(log);
    vt::Click(toggle);
    ASSERT_TRUE(waitFor(2)) << vt::ReadFile(log);
    vt::Click(toggle);
    ASSERT_TRUE(waitFor(3)) << vt::ReadFile(log);
    std::vector<Received> got = ReceivedValues(log);
    // Expected: the button sends 0 with 1, and the toggle sends 200 with 1 and then 0. Every
    // second value is 0.
    EXPECT_EQ(got[0].number, 0);
    EXPECT_EQ(got[0].val1, "1.000000");
    EXPECT_EQ(got[1].number, 200);
    EXPECT_EQ(got[1].val1, "1.000000");
    EXPECT_EQ(got[2].number, 200);
    EXPECT_EQ(got[2].val1, "0.000000");
    for (const Received& r : got)
        EXPECT_EQ(r.val2, "0.000000");

    // Drag the slider's knob from its left end to beyond its right end.
    const wxSize size = slider->GetClientSize();
    // Dragging past the right end pins the slider at 1000. The receiver must then see number 100
    // with value 1.000000.
    Drag(sim, slider, wxPoint(4, size.y / 2), wxPoint(size.x + 20, size.y / 2));
    ASSERT_EQ(slider->GetValue(), 1000);
    ASSERT_TRUE(vt::PumpUntil([&] {
        got = ReceivedValues(log);
        return got.back().number == 100 && got.back().val1 == "1.000000";
    }, 3000)) << vt::ReadFile(log);
    size_t sliderValues = 0;
    for (const Received& r : got)
        sliderValues += r.number == 100;
    // More than one slider value shows that positions were sent while the knob moved, not only on
    // release.
    EXPECT_GE(sliderValues, 2u) << "a drag sends the positions on the way";

    // Drag across the pad: the first value is the press, the last the release point.
    const size_t before = got.size();
    Drag(sim, pad, wxPoint(50, 150), wxPoint(150, 50));
    ASSERT_TRUE(vt::PumpUntil([&] {
        got = ReceivedValues(log);
        return got.size() > before && got.back().number == 300 && got.back().val1 == "0.750000";
    }, 3000)) << vt::ReadFile(log);
    // Pressed at (50,150) expects 0.25, 0.75; released at (150,50) expects 0.75, 0.25. Both
    // coordinates follow the pixels in the same direction.
    EXPECT_EQ(got[before].number, 300);
    EXPECT_EQ(got[before].val1, "0.250000");
    EXPECT_EQ(got[before].val2, "0.750000");
    EXPECT_EQ(got.back().val2, "0.250000");
}

// An interpreter path that names no executable regular file is told in a box
// that names the path and the reason; nothing is started, and the run is
// recorded and the tab built all the same.
TEST_F(ExecChuckTest, InterpreterThatCannotStartIsToldAndTheTabIsBuilt)
{
    const std::string plain = dir + "/plain", folder = dir + "/folder", fifo = dir + "/fifo";
    // Three failing bin/chuck cases: a plain file, a folder, and a fifo.
    ASSERT_EQ(std::system(("mkdir -p '" + plain + "/bin' '" + folder + "/bin/chuck' '" + fifo + "/bin' && mkfifo '"
                           + fifo + "/bin/chuck'").c_str()),
              0);
    const std::string script = vt::WriteFile(plain + "/bin/chuck", vt::ReadFile(kFixtures + "/chuck/bin/chuck"));
    // 0644 strips every execute bit from the copied script.
    ASSERT_EQ(chmod(script.c_str(), 0644), 0);
    // The program's own log target, which shows an error in a box.
    wxLogGui gui;
    // The destructor restores the working folder and the previous log target even when an ASSERT
    // leaves early. SetActiveTarget returns that previous target.
    struct Restore {
        wxString cwd;
        wxLog* log;
        ~Restore()
        {
            wxSetWorkingDirectory(cwd);
            wxLog::SetActiveTarget(log);
        }
    } restore { wxGetCwd(), wxLog::SetActiveTarget(&gui) };
    // An empty chuck_path leads to bin/chuck in the current folder.
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(vt::TempDir())));
    const std::string current = wxGetCwd().utf8_string();
    const struct {
        std::string chuckPath, shown, why;
    } rows[] = {
        {"/nonexistent/", "/nonexistent/bin/chuck", "there is no such file"},
        {plain + "/", plain + "/bin/chuck", "it is not executable"},
        {folder + "/", folder + "/bin/chuck", "it is a folder"},
        {fifo + "/", fifo + "/bin/chuck", "it is not a regular file"},
        {"", current + "/bin/chuck", "there is no such file"},
    };
    // One button declaration, so every tab built here should hold a button.
    win->GetEditor()->SetText(wxT("// @button \"go\"\n"));
    wxNotebook* book = win->GetNotebook();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        OSCWindow::chuck_path = wxString::FromUTF8(r.chuckPath);
        // Cleared for each row, so each row shows the run being recorded again. "songs//beat.ck"
        // is recorded as "songs/beat.ck".
        OSCWindow::last_chuck_file = wxEmptyString;
        win->GetFileField()->SetValue(wxT("songs//beat.ck"));
        const size_t pages = book->GetPageCount();
        vt::SeenBox seen;
        // wxLogGui holds messages until they are flushed. Flushing inside the block makes the
        // error box appear where wxTEST_DIALOG answers it.
        wxTEST_DIALOG((PressExec(), wxLog::FlushActive()), vt::ExpectBox(&seen));
        EXPECT_EQ(seen.message.utf8_string(),
                  "The ChucK interpreter \"" + r.shown + "\" was not started: " + r.why + ".\n"
                  "Set \"chuck path\" in the preferences to the folder above bin/chuck, with a final "
                  "slash (for Debian's chuck package: /usr/).");
        EXPECT_TRUE(seen.style & wxICON_ERROR);
        EXPECT_EQ(OSCWindow::last_chuck_file, wxT("songs/beat.ck"));
        // Each press adds exactly one tab even though nothing started.
        ASSERT_EQ(book->GetPageCount(), pages + 1);
        EXPECT_EQ(book->GetPageText(pages), wxT("ctrl \"beat.ck\""));
        EXPECT_NE(book->GetPage(pages)->FindWindow(ID_OSCBUTTON), nullptr);
    }
    // What is checked is that nothing starts: an interpreter would have
    // noted its process id within this while.
    Pump(200);
    EXPECT_TRUE(StartedPids().empty());
}

// Declarations after a NUL or a byte that is not UTF-8 still give their
// controls: the tab is built from the whole text as loaded.
TEST_F(ExecChuckTest, DeclarationsAfterOddBytesGiveTheirControls)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the embedded NUL in the string.
    const std::string cases[] = {
        "<<< \"\xff\" >>>;\n// @slider \"freq\"\n"s,
        "1 => int a;\0\n// @slider \"freq\"\n"s,
        "// caf\xe9\n// @slider \"freq\"\n"s,
    };
    wxNotebook* book = win->GetNotebook();
    for (const std::string& text : cases) {
        // Prints the case with its odd bytes escaped.
        SCOPED_TRACE(::testing::PrintToString(text));
        // The same file is overwritten for each case. Each press adds a new tab, checked as the
        // last page.
        const std::string path = vt::WriteFile(dir + "/odd.ck", text);
        win->FileOpen(wxString::FromUTF8(path));
        win->GetFileField()->SetValue(wxString::FromUTF8(path));
        PressExec();
        ASSERT_EQ(book->GetPageText(book->GetPageCount() - 1), wxT("ctrl \"odd.ck\""));
        wxWindow* page = book->GetPage(book->GetPageCount() - 1);
        wxSlider* slider = wxDynamicCast(page->FindWindow(ID_OSCSLIDER), wxSlider);
        ASSERT_NE(slider, nullptr);
        bool labelled = false;
        // The "freq" label is looked for among the slider's siblings under the same parent.
        for (wxWindow* w : slider->GetParent()->GetChildren())
            if (wxStaticText* label = dynamic_cast<wxStaticText*>(w))
                labelled = labelled || label->GetLabel() == wxT("freq");
        EXPECT_TRUE(labelled);
    }
}
