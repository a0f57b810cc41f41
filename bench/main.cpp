// Starts the toolkit once, then runs every registered benchmark.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The instance is set before wxEntryStart, so the toolkit starts with this application object.
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    // Sends log messages to stderr rather than to dialogs. The returned previous target is
    // deleted.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    {
        // An active event loop for the benchmarks' windows, ended before shutdown.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
