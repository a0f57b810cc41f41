// The File menu's open, save, save as and close, driven as menu commands
// with their dialogs answered as the user would.
#include "tests/support/support.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/oscwindow.h"
#include "editor/edit.h"

using vt::Pump;

namespace {

const long kOpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
const long kSaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

vt::ExpectBox AskSave(int answer)
{
    return vt::ExpectBox(wxT("Text is not saved, save before closing?"), wxT("Close"),
                         wxYES_NO | wxICON_QUESTION, answer);
}

vt::ExpectBox CloseAbort()
{
    return vt::ExpectBox(wxT("Text could not be saved!"), wxT("Close abort"),
                         wxOK | wxICON_EXCLAMATION, wxID_OK);
}

// Any dialog outside a wxTEST_DIALOG block is a failure, not a hang.
class NoOtherDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dlg) override
    {
        ADD_FAILURE() << "unexpected dialog: " << dlg->GetTitle().utf8_str().data();
        return wxID_CANCEL;
    }
};

// Lets every dialog show and tells which one is up.
class DialogWatch : public wxModalDialogHook {
public:
    wxDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dlg) override
    {
        shown = dlg;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// The native window of a modal dialog once it is up and has a widget with
// the focus: GTK then hands it every key typed in the program.
GtkWindow* ReadyWindow(wxDialog* dlg)
{
    GtkWidget* w = dlg ? dlg->GetHandle() : nullptr;
    if (!w || !GTK_IS_WINDOW(w) || !gtk_widget_get_mapped(w) || !gtk_window_get_modal(GTK_WINDOW(w))
        || !gtk_window_get_focus(GTK_WINDOW(w)))
        return nullptr;
    return GTK_WINDOW(w);
}

// The text field that has the focus in a ready dialog.
GtkEntry* FocusedEntry(wxDialog* dlg)
{
    GtkWindow* w = ReadyWindow(dlg);
    GtkWidget* focus = w ? gtk_window_get_focus(w) : nullptr;
    return focus && GTK_IS_ENTRY(focus) ? GTK_ENTRY(focus) : nullptr;
}

// Whether a ready dialog's button that accepts it can be pressed.
bool AcceptEnabled(wxDialog* dlg)
{
    GtkWindow* w = ReadyWindow(dlg);
    GtkWidget* accept =
        w && GTK_IS_DIALOG(w) ? gtk_dialog_get_widget_for_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT) : nullptr;
    return accept && gtk_widget_is_sensitive(accept);
}

// The process acts as `user` for this scope: its effective ids decide, and
// root's capabilities go with them. All threads switch, so that none that
// the toolkit starts meanwhile stays behind as that user.
class ActAs {
public:
    explicit ActAs(const vt::User& user) : m_uid(geteuid()), m_gid(getegid())
    {
        m_active = setegid(user.gid) == 0 && seteuid(user.uid) == 0;
    }
    ~ActAs()
    {
        if (seteuid(m_uid) != 0 || setegid(m_gid) != 0)
            ADD_FAILURE() << "cannot return to uid " << m_uid;
    }
    bool active() const { return m_active; }

private:
    uid_t m_uid;
    gid_t m_gid;
    bool m_active = false;
};

class FileCommandsTest : public vt::WindowTest {
protected:
    void SetUp() override
    {
        vt::WindowTest::SetUp();
        ed = win->GetEditor();
        field = win->GetFileField();
        dir = vt::TempDir();
        guard.Register();
    }
    void TearDown() override
    {
        guard.Unregister();
        vt::WindowTest::TearDown();
    }

    // One piece of real input, given once the dialog is `ready` for it.
    struct Step {
        std::function<bool(wxDialog*)> ready;
        std::function<void(wxUIActionSimulator&)> input;
    };

    // Runs `command`, which shows a real modal dialog, and answers that
    // dialog with real input, each step once the dialog is ready for it. A
    // dialog that is not ready in time is cancelled.
    void AnswerTheRealDialog(const std::function<void()>& command, const std::vector<Step>& steps)
    {
        guard.Unregister();
        DialogWatch watch;
        watch.Register();
        wxUIActionSimulator sim;
        wxTimer timer;
        size_t next = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (next < steps.size() && steps[next].ready(watch.shown)) {
                steps[next++].input(sim);
            } else if (std::chrono::steady_clock::now() > deadline) {
                timer.Stop();
                if (next < steps.size())
                    ADD_FAILURE() << "the dialog was not ready for step " << next + 1 << " in time";
                else
                    ADD_FAILURE() << "the dialog stayed up after its last step";
                if (watch.shown && watch.shown->IsModal())
                    watch.shown->EndModal(wxID_CANCEL);
            }
        });
        timer.Start(20);
        command();
        timer.Stop();
        watch.Unregister();
        guard.Register();
    }

    // The editor holding `content` loaded from a file, then changed by typing.
    std::string LoadAndChange(const std::string& name, const std::string& content)
    {
        const std::string path = vt::WriteFile(dir + "/" + name, content);
        win->FileOpen(path);
        ed->AppendText(wxT("+"));
        EXPECT_TRUE(ed->Modified());
        return path;
    }

    Edit* ed = nullptr;
    wxTextCtrl* field = nullptr;
    std::string dir;
    NoOtherDialogs guard;
};

}  // namespace

TEST_F(FileCommandsTest, OpenReplacesUnsavedTextAndShowsTheFullPath)
{
    vt::WriteFile(dir + "/a.ck", "SinOsc s => dac;\n");
    ed->SetText(wxT("unsaved"));
    field->SetValue(wxT("old.ck"));

    // Cancelled: nothing changes.
    wxTEST_DIALOG(vt::SendMenu(win, wxID_OPEN),
                  vt::ExpectFile(wxT("Open file"), kOpenStyle, wxEmptyString, wxID_CANCEL));
    EXPECT_EQ(ed->GetText(), wxT("unsaved"));
    EXPECT_EQ(ed->GetFilename(), wxEmptyString);
    EXPECT_EQ(field->GetValue(), wxT("old.ck"));

    // Confirmed: no question about the unsaved text, and the field gets the
    // full path.
    wxTEST_DIALOG(vt::SendMenu(win, wxID_OPEN),
                  vt::ExpectFile(wxT("Open file"), kOpenStyle, wxString(dir + "/a.ck")));
    EXPECT_EQ(ed->GetText(), wxT("SinOsc s => dac;\n"));
    EXPECT_EQ(ed->GetFilename(), wxString(dir + "/a.ck"));
    EXPECT_EQ(field->GetValue(), wxString(dir + "/a.ck"));
    EXPECT_FALSE(ed->Modified());
}

// A '$' is part of a file's name: the file chosen is the one loaded, saved
// and, as the last file run, loaded at the next start, never the file that
// its name would name with an environment variable put in.
TEST_F(FileCommandsTest, ANameWithADollarSignOpensThatFile)
{
    const vt::ScopedEnv lang("LANG", "C.UTF-8");
    const std::string chosen = vt::WriteFile(dir + "/riff$LANG.ck", "// chosen\n");
    const std::string other = vt::WriteFile(dir + "/riffC.UTF-8.ck", "// other\n");

    wxTEST_DIALOG(vt::SendMenu(win, wxID_OPEN),
                  vt::ExpectFile(wxT("Open file"), kOpenStyle, wxString::FromUTF8(chosen)));
    EXPECT_EQ(ed->GetText(), wxT("// chosen\n"));
    EXPECT_EQ(ed->GetFilename(), wxString::FromUTF8(chosen));
    EXPECT_EQ(field->GetValue(), wxString::FromUTF8(chosen));
    ed->AppendText(wxT("+"));
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_EQ(vt::ReadFile(chosen), "// chosen\n+");
    EXPECT_EQ(vt::ReadFile(other), "// other\n");

    const vt::ScopedValue<wxString> last(OSCWindow::last_chuck_file, wxString::FromUTF8(chosen));
    OSCWindow* next = new OSCWindow();
    EXPECT_EQ(next->GetEditor()->GetFilename(), wxString::FromUTF8(chosen));
    EXPECT_EQ(next->GetEditor()->GetText(), wxT("// chosen\n+"));
    vt::DestroyWindow(next);
}

// The toolkit's own dialog moves the working directory to the chosen file's
// folder, so this one is answered by typing into the real dialog.
TEST_F(FileCommandsTest, OpenThroughTheRealDialogMovesTheWorkingDirectory)
{
    wxFileName::Mkdir(dir + "/songs");
    const std::string path = vt::WriteFile(dir + "/songs/tune.ck", "// tune\n");
    const wxString before = wxGetCwd();
    // The path goes into the dialog's location field.
    AnswerTheRealDialog(
        [&] { vt::SendMenu(win, wxID_OPEN); },
        {{[](wxDialog* d) { return ReadyWindow(d) != nullptr; },
          [](wxUIActionSimulator& sim) { sim.Char('l', wxMOD_CONTROL); }},
         {[](wxDialog* d) { return FocusedEntry(d) != nullptr; },
          [&](wxUIActionSimulator& sim) { sim.Text(path.c_str()); }},
         // The chooser enables its Open button a while after the name is in.
         {[&](wxDialog* d) {
              return FocusedEntry(d) && gtk_entry_get_text(FocusedEntry(d)) == path && AcceptEnabled(d);
          },
          [](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); }}});

    EXPECT_EQ(ed->GetFilename(), wxString(path));
    EXPECT_EQ(ed->GetText(), wxT("// tune\n"));
    EXPECT_EQ(field->GetValue(), wxString(path));
    EXPECT_EQ(wxGetCwd(), wxString(dir + "/songs"));
    wxSetWorkingDirectory(before);
}

// A file that cannot be read changes nothing: the editor keeps its text,
// its name, its modified state and its language, the field keeps its text,
// the log says why, and the next Save writes the text where it belongs.
TEST_F(FileCommandsTest, AFailedOpenChangesNothing)
{
    // Root reads any file, so as root the open runs as another user.
    const bool root = geteuid() == 0;
    const vt::User user {1001, 1001, {}};
    // The toolkit's file dialog wants this folder and would fail to make it.
    wxFileName::Mkdir(wxGetHomeDir() + "/.local/share", 0755, wxPATH_MKDIR_FULL);
    const std::string shared = vt::SharedDir();
    const std::string locked = vt::WriteFile(shared + "/locked.py", "# not for your eyes\n");
    if (root) {
        ASSERT_EQ(chown(locked.c_str(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0222), 0);
    // Sparse: its size says too large before anything is read.
    const std::string huge = shared + "/huge.cpp";
    ASSERT_EQ(truncate(vt::WriteFile(huge, "").c_str(), off_t(INT_MAX) + 1), 0);

    struct Case {
        const char* what;
        std::string path;
        const char* said;
    };
    const Case cases[] = {
        {"a write-only file of the user's", locked, "Permission denied"},
        {"a file too large to edit", huge, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mine = LoadAndChange("mine.ck", "// my song");
        field->SetValue(wxT("field"));
        const LanguageInfo* language = ed->GetLanguageInfo();
        ASSERT_STREQ(language->name, wxT("ChucK"));
        vt::LogCapture log(wxLOG_Max);
        {
            std::optional<ActAs> asUser;
            if (root) {
                asUser.emplace(user);
                ASSERT_TRUE(asUser->active());
            }
            ASSERT_LT(open(locked.c_str(), O_RDONLY), 0) << "the file must be unreadable";
            wxTEST_DIALOG(vt::SendMenu(win, wxID_OPEN), vt::ExpectFile(wxT("Open file"), kOpenStyle, wxString(c.path)));
        }
        EXPECT_NE(log.text.utf8_string().find(c.path), std::string::npos) << log.text;
        EXPECT_NE(log.text.utf8_string().find(c.said), std::string::npos) << log.text;
        EXPECT_EQ(ed->GetText(), wxT("// my song+"));
        EXPECT_EQ(ed->GetFilename(), wxString(mine));
        EXPECT_TRUE(ed->Modified());
        EXPECT_EQ(ed->GetLanguageInfo(), language);
        EXPECT_EQ(field->GetValue(), wxT("field"));

        vt::SendMenu(win, wxID_SAVE);
        EXPECT_EQ(vt::ReadFile(mine), "// my song+");
    }
    ASSERT_EQ(chmod(locked.c_str(), 0644), 0);  // to read it back
    EXPECT_EQ(vt::ReadFile(locked), "# not for your eyes\n");
    struct stat st;
    ASSERT_EQ(stat(huge.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t(INT_MAX) + 1);
    EXPECT_EQ(st.st_blocks, 0);
}

TEST_F(FileCommandsTest, SaveWritesOnlyAModifiedText)
{
    // Not modified, without a file name: no dialog, nothing written.
    vt::SendMenu(win, wxID_SAVE);

    // Not modified, with a file name: the file keeps its bytes.
    const std::string path = vt::WriteFile(dir + "/s.ck", "on disk");
    win->FileOpen(path);
    vt::WriteFile(path, "changed outside");
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_EQ(vt::ReadFile(path), "changed outside");

    // Changed, then read-only: read-only mode locks editing, not saving, so
    // the change is written and the text counts as saved.
    ed->AppendText(wxT("!"));
    vt::SendMenu(win, ID_READONLY);
    EXPECT_TRUE(ed->Modified());
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_EQ(vt::ReadFile(path), "on disk!");
    EXPECT_FALSE(ed->Modified());
    EXPECT_TRUE(ed->GetReadOnly());
}

// Ctrl+S on a text that has its name writes that file and leaves the file
// field as the user typed it: "exec chuck" runs what the field names.
TEST_F(FileCommandsTest, SaveOfANamedTextLeavesTheFieldAlone)
{
    const std::string path = LoadAndChange("a.ck", "// a\n");
    field->SetValue(wxT("b.ck"));
    win->Raise();
    ed->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == ed; }));
    wxUIActionSimulator sim;
    vt::KeyReleases keysUp;
    vt::TypeKey(sim, keysUp, 's', wxMOD_CONTROL);
    EXPECT_TRUE(vt::PumpUntil([&] { return !ed->Modified(); }));
    EXPECT_EQ(vt::ReadFile(path), "// a\n+");
    EXPECT_EQ(field->GetValue(), wxT("b.ck"));
}

// Whatever bytes a file holds come back from File > Save as they were, with
// only what was typed added.
TEST_F(FileCommandsTest, LoadTypeAndSaveKeepEveryByte)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"NUL bytes", "SinOsc s => dac; // tone\0 after the NUL\n\0\0end\n"s},
        {"stray 0xFF in UTF-8", "// caf\xc3\xa9 \xff caf\xc3\xa9\n"s},
        {"Latin-1", "// caf\xe9, na\xefve \xe0 la carte\n"s},
        {"valid UTF-8", "// caf\xc3\xa9 \xe2\x99\xaa \xf0\x9d\x84\x9e\n"s},
        {"CR LF line ends", "1 => int a;\r\n2 => int b;\r\n"s},
        {"CR line ends", "1 => int a;\r2 => int b;\r"s},
        {"empty", ""s},
    };
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = vt::WriteFile(dir + "/bytes.ck", c.bytes);
        win->FileOpen(path);
        const wxCharBuffer loaded = ed->GetTextRaw();
        EXPECT_EQ(std::string(loaded.data(), loaded.length()), c.bytes);

        win->Raise();
        ed->SetFocus();
        Pump(80);
        sim.Char('x');
        ASSERT_TRUE(vt::PumpUntil([&] { return ed->Modified(); }, 2000));
        vt::SendMenu(win, wxID_SAVE);
        EXPECT_FALSE(ed->Modified());
        EXPECT_EQ(vt::ReadFile(path), "x" + c.bytes);
    }
}

// A text without a file name: the editor's save and File > Save ask for
// one. A name that the text is written under becomes its file name, and
// File > Save shows it in the file field, so that "exec chuck" runs what
// was saved; a cancel or a failed write changes neither.
TEST_F(FileCommandsTest, SaveWithoutANameAsksForOneAndKeepsIt)
{
    struct Way {
        const char* how;
        std::function<std::optional<bool>()> save;  // its result, where it gives one
        bool showsName;
    };
    const Way ways[] = {
        {"Edit::SaveFile", [&]() -> std::optional<bool> { return ed->SaveFile(); }, false},
        {"File > Save", [&]() -> std::optional<bool> {
             vt::SendMenu(win, wxID_SAVE);
             return std::nullopt;
         }, true},
    };
    const wxString path = wxString(dir + "/named.ck");
    const struct Answer {
        const char* what;
        wxString path;  // empty: cancelled
        bool saved;
    } answers[] = {
        {"cancelled", wxString(), false},
        {"named", path, true},
        {"named, write fails", wxT("/dev/full"), false},
    };
    for (const Way& way : ways) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(way.how) + ", " + a.what);
            std::remove(path.utf8_str());
            ed->SetFilename(wxEmptyString);
            ed->SetText(wxT("fresh"));
            field->SetValue(wxT("field"));
            std::optional<bool> result;
            const vt::ExpectFile answer(wxT("Save file"), kSaveStyle, a.path,
                                    a.path.empty() ? wxID_CANCEL : wxID_OK);
            {
                vt::LogCapture log;
                wxTEST_DIALOG(result = way.save(), answer);
                // A write that fails says why.
                EXPECT_EQ(log.text.empty(), a.saved || a.path.empty()) << log.text;
            }
            if (result) {
                EXPECT_EQ(*result, a.saved);
            }
            EXPECT_EQ(ed->GetFilename(), a.saved ? path : wxString());
            EXPECT_EQ(ed->Modified(), !a.saved);
            EXPECT_EQ(vt::ReadFile(path.ToStdString()), a.saved ? "fresh" : "");
            EXPECT_EQ(field->GetValue(), a.saved && way.showsName ? path : wxString(wxT("field")));
        }
    }
}

// Saving under another name, by the editor's save with a name or by
// File > Save as: written whether or not the text is modified, also in
// read-only mode. The editor then edits the new file, and the field shows
// it after Save as: the next change and Save go to the new file, and the
// original keeps what it had. A cancelled Save as changes neither.
TEST_F(FileCommandsTest, SaveAsThenSaveWritesTheNewFile)
{
    struct Case {
        const char* what;
        bool menu, change, readOnly, cancel;
    };
    const Case cases[] = {
        {"Edit::SaveFile(name), changed", false, true, false, false},
        {"Edit::SaveFile(name), unchanged", false, false, false, false},
        {"Edit::SaveFile(name), read-only", false, true, true, false},
        {"File > Save as, changed", true, true, false, false},
        {"File > Save as, unchanged", true, false, false, false},
        {"File > Save as, read-only", true, true, true, false},
        {"File > Save as, cancelled", true, true, false, true},
    };
    const std::string copy = dir + "/copy.ck";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(copy.c_str());
        const std::string old = vt::WriteFile(dir + "/old.ck", "text");
        win->FileOpen(old);
        field->SetValue(wxT("field"));
        if (c.change)
            ed->AppendText(wxT(" x"));
        if (c.readOnly)
            vt::SendMenu(win, ID_READONLY);
        const std::string text = c.change ? "text x" : "text";

        if (!c.menu)
            EXPECT_TRUE(ed->SaveFile(wxString(copy)));
        else
            wxTEST_DIALOG(vt::SendMenu(win, wxID_SAVEAS),
                          vt::ExpectFile(wxT("Save file"), kSaveStyle, c.cancel ? wxString() : wxString(copy),
                                     c.cancel ? wxID_CANCEL : wxID_OK));
        if (c.readOnly)
            vt::SendMenu(win, ID_READONLY);
        const bool saved = !c.cancel;
        EXPECT_EQ(vt::ReadFile(copy), saved ? text : "");
        EXPECT_EQ(ed->GetFilename(), wxString(saved ? copy : old));
        EXPECT_EQ(field->GetValue(), c.menu && saved ? wxString(copy) : wxString(wxT("field")));
        EXPECT_EQ(ed->Modified(), c.cancel && c.change);

        // The next change and Save go to the editor's file.
        ed->AppendText(wxT(" y"));
        vt::SendMenu(win, wxID_SAVE);
        EXPECT_EQ(vt::ReadFile(saved ? copy : old), text + " y");
        EXPECT_EQ(vt::ReadFile(saved ? old : copy), saved ? "text" : "");
    }
}

// The close question, answered every way, with the editor editable and in
// read-only mode (which hides no change from it): Yes saves and closes, No
// closes, and anything else (the close box, Escape) leaves the text, its
// name and its modified state as they were. A closed text comes back with
// Undo, without a name; the file field keeps its text throughout.
TEST_F(FileCommandsTest, CloseQuestionAnswers)
{
    enum Answer { YES, NO, CLOSE_BOX, ESCAPE_KEY };
    struct Case {
        const char* what;
        Answer answer;
        bool closed;
        const char* onDisk;
    };
    const Case cases[] = {
        {"Yes", YES, true, "abc+"},
        {"No", NO, true, "abc"},
        {"close box", CLOSE_BOX, false, "abc"},
        {"Escape key", ESCAPE_KEY, false, "abc"},
    };
    for (const bool readOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (readOnly ? ", read-only" : ""));
            const std::string path = LoadAndChange("q.ck", "abc");
            field->SetValue(wxString(path));
            if (readOnly)
                vt::SendMenu(win, ID_READONLY);
            EXPECT_TRUE(ed->Modified());

            if (c.answer == ESCAPE_KEY)
                AnswerTheRealDialog([&] { vt::SendMenu(win, wxID_CLOSE); },
                                    {{[](wxDialog* d) { return ReadyWindow(d) != nullptr; },
                                      [](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); }}});
            else
                wxTEST_DIALOG(vt::SendMenu(win, wxID_CLOSE),
                              AskSave(c.answer == YES ? wxID_YES : c.answer == NO ? wxID_NO : wxID_CANCEL));
            EXPECT_EQ(vt::ReadFile(path), c.onDisk);
            EXPECT_EQ(ed->GetText(), c.closed ? wxString() : wxString(wxT("abc+")));
            EXPECT_EQ(ed->GetFilename(), c.closed ? wxString() : wxString(path));
            EXPECT_EQ(ed->Modified(), !c.closed);
            EXPECT_EQ(ed->GetReadOnly(), readOnly);
            EXPECT_EQ(field->GetValue(), wxString(path));

            ed->SetReadOnly(false);
            if (c.closed) {
                vt::SendMenu(win, wxID_UNDO);
                EXPECT_EQ(ed->GetText(), wxT("abc+"));
                EXPECT_TRUE(ed->Modified());
                EXPECT_EQ(ed->GetFilename(), wxEmptyString);
            }
        }
    }

    // An unmodified text closes without a question, also in read-only mode.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "unmodified, read-only" : "unmodified");
        win->FileOpen(vt::WriteFile(dir + "/u.ck", "abc"));
        ed->SetReadOnly(readOnly);
        vt::SendMenu(win, wxID_CLOSE);
        EXPECT_EQ(ed->GetText(), wxEmptyString);
        EXPECT_EQ(ed->GetFilename(), wxEmptyString);
        ed->SetReadOnly(false);
    }
}

// Close, Yes on a text without a name: a cancelled name keeps the text; a
// name chosen is where the text went, and the field shows it.
TEST_F(FileCommandsTest, CloseYesOnATextWithoutAName)
{
    field->SetValue(wxT("field"));
    ed->SetText(wxT("no name yet"));
    wxTEST_DIALOG(vt::SendMenu(win, wxID_CLOSE), AskSave(wxID_YES),
                  vt::ExpectFile(wxT("Save file"), kSaveStyle, wxEmptyString, wxID_CANCEL),
                  CloseAbort());
    EXPECT_EQ(ed->GetText(), wxT("no name yet"));
    EXPECT_EQ(ed->GetFilename(), wxEmptyString);
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(field->GetValue(), wxT("field"));

    const std::string path = dir + "/closed.ck";
    wxTEST_DIALOG(vt::SendMenu(win, wxID_CLOSE), AskSave(wxID_YES),
                  vt::ExpectFile(wxT("Save file"), kSaveStyle, wxString(path)));
    EXPECT_EQ(vt::ReadFile(path), "no name yet");
    EXPECT_EQ(ed->GetText(), wxEmptyString);
    EXPECT_EQ(field->GetValue(), wxString(path));
}

// Targets that cannot take the text: the save fails, the text stays
// modified, and Close answered Yes keeps it.
TEST_F(FileCommandsTest, AFailedWriteLosesNothing)
{
    const std::string plain = vt::WriteFile(dir + "/plain", "x");
    wxFileName::Mkdir(dir + "/folder");
    ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0);
    const std::string targets[] = {"/dev/full", plain + "/under", dir + "/folder", dir + "/loop"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        ed->SetText(wxT("precious"));
        ed->SetFilename(wxString(target));
        EXPECT_FALSE(ed->SaveFile());
        EXPECT_TRUE(ed->Modified());
        EXPECT_EQ(ed->GetText(), wxT("precious"));
        EXPECT_EQ(ed->GetFilename(), wxString(target));

        vt::SendMenu(win, wxID_SAVE);
        EXPECT_TRUE(ed->Modified());

        wxTEST_DIALOG(vt::SendMenu(win, wxID_CLOSE), AskSave(wxID_YES), CloseAbort());
        EXPECT_EQ(ed->GetText(), wxT("precious"));
        EXPECT_EQ(ed->GetFilename(), wxString(target));
        EXPECT_TRUE(ed->Modified());

        EXPECT_FALSE(ed->SaveFile(wxString(target)));
        EXPECT_TRUE(ed->Modified());
    }
    EXPECT_EQ(vt::ReadFile(plain), "x");

    // Save as to a target that fails leaves the text modified too, under
    // its old name, and the field as it was.
    ed->SetFilename(wxString(dir + "/fine.ck"));
    field->SetValue(wxT("field"));
    wxTEST_DIALOG(vt::SendMenu(win, wxID_SAVEAS),
                  vt::ExpectFile(wxT("Save file"), kSaveStyle, wxT("/dev/full")));
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(ed->GetFilename(), wxString(dir + "/fine.ck"));
    EXPECT_EQ(field->GetValue(), wxT("field"));
}
