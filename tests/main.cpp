// Starts the real toolkit once for the whole test process.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <dlfcn.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

// The toolkit's SIGCHLD handler wakes its loop through a pipe and asserts
// when two wake-ups meet there: two children that end at once, with the
// handler running on two threads. So every thread but the main one starts
// with SIGCHLD blocked, those of GLib's pools that come and go during the run
// among them, and the main thread alone takes the signal.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*start)(void*), void* arg) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    sigset_t child, was;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &child, &was);
    const int rc = create(thread, attr, start, arg);
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
    return rc;
}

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

// The suite's own count and each skip with its reason, as its last lines:
// to ctest the whole suite is one test, and its log says no more than that.
class Summary : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        std::printf("suite: %d tests, %d passed, %d failed, %d skipped\n", unit.test_to_run_count(),
                    unit.successful_test_count(), unit.failed_test_count(), unit.skipped_test_count());
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite* suite = unit.GetTestSuite(i);
            for (int j = 0; j < suite->total_test_count(); ++j) {
                const ::testing::TestInfo* test = suite->GetTestInfo(j);
                if (test->should_run() && test->result()->Skipped())
                    std::printf("suite skipped %s.%s: %s\n", test->test_suite_name(), test->name(),
                                Reason(*test->result()).c_str());
            }
        }
        std::fflush(stdout);
    }

private:
    // What the skip said, on one line.
    static std::string Reason(const ::testing::TestResult& result)
    {
        std::string why;
        for (int i = 0; i < result.total_part_count(); ++i)
            if (result.GetTestPartResult(i).skipped())
                why += result.GetTestPartResult(i).message();
        for (char& c : why)
            if (c == '\n')
                c = ' ';
        return why.empty() ? "(no reason given)" : why;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Summary);

    // The Inside* suites are the halves that a test runs in a child of its
    // own, in the place it made for them; a run that does not name them
    // leaves them out.
    const std::string filter = GTEST_FLAG_GET(filter);
    const size_t minus = filter.find('-');
    if (filter.substr(0, minus).find("Inside") == std::string::npos)
        GTEST_FLAG_SET(filter, filter + (minus == std::string::npos ? "-" : ":") + "Inside*");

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
        // The editor's last selection is the display's primary selection,
        // held in a data object that the toolkit frees only when another
        // window takes that selection over; its exit clears just the
        // clipboard. Handed back here, while a loop runs, it is freed, so
        // that what the leak check sees does not depend on which test ran last.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->UsePrimarySelection(true);
            wxTheClipboard->Clear();
            wxTheClipboard->UsePrimarySelection(false);
            wxTheClipboard->Close();
        }
    }

    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
