// Starts the real toolkit once for the whole test process.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A toolkit assertion is a failed test, not a dialog that waits forever.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << " " << msg.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    const char* home = std::getenv("HOME");
    if (!home || std::string(home).find("vardle-home") == std::string::npos) {
        fprintf(stderr, "refusing to run: HOME must be a fresh test folder (use run-suite.sh)\n");
        return 2;
    }

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    // Toolkit log messages go to stderr, never into a modal box.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();

    int rc;
    {
        // An active loop, so that pumping and modal dialogs work as in the program.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }

    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
