// The suite's own ground: the display the typing tests rely on, and the
// process that runs the tests.
#include "tests/support/support.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "controller/oscwindow.h"

using TestDisplay = vt::WindowTest;

// A key that is down while the test process stalls, as a busy machine stops
// it between a press and its release, types one character: the display
// repeats no key by itself.
TEST_F(TestDisplay, AKeyHeldDownTypesOneCharacter)
{
    wxTextCtrl* field = win->GetFileField();
    field->Clear();
    win->Raise();
    field->SetFocus();
    ASSERT_TRUE(vt::PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    bool released = false;
    field->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& event) {
        released = true;
        event.Skip();
    });

    wxUIActionSimulator sim;
    sim.KeyDown('7');
    std::this_thread::sleep_for(std::chrono::seconds(2));
    sim.KeyUp('7');
    // Whatever the display typed meanwhile came before the release.
    ASSERT_TRUE(vt::PumpUntil([&] { return released; }));
    EXPECT_EQ(field->GetValue().ToStdString(), "7");
}

namespace {

bool ChildSignalBlocked()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGCHLD) == 1;
}

void NoteChildSignalBlocked(gpointer, gpointer blocked)
{
    *static_cast<int*>(blocked) = ChildSignalBlocked();
}

// Threads that start and end one after another while this lives.
class ThreadChurn {
public:
    ThreadChurn()
        : m_thread([this] {
              while (!m_stop)
                  std::thread([] {}).join();
          })
    {
    }
    ~ThreadChurn()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

}  // namespace

// A run and the poll for its window can end at the same moment. The toolkit's
// handler of their SIGCHLD then runs on the main thread alone, or it asserts:
// every other thread blocks the signal, one that a GLib pool starts now as
// much as those already running.
TEST(TestProcess, OnlyTheMainThreadTakesChildSignals)
{
    EXPECT_FALSE(ChildSignalBlocked());
    int blocked = -1;
    GThreadPool* pool = g_thread_pool_new(NoteChildSignalBlocked, &blocked, 1, FALSE, nullptr);
    ASSERT_NE(pool, nullptr);
    g_thread_pool_push(pool, GINT_TO_POINTER(1), nullptr);
    g_thread_pool_free(pool, FALSE, TRUE);
    EXPECT_EQ(blocked, 1);

    // Threads come and go while the list is read, as those of GLib's pools
    // do: one may end between the listing and the read of its status.
    ThreadChurn churn;
    const std::string self = std::to_string(getpid());
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            if (task.path().filename() == self)
                continue;
            // One that has ended since the listing is gone, or its status
            // no longer has its signals: it shows no thread in its group and
            // an empty mask.
            const std::string status = vt::ReadFile(task.path() / "status");
            std::error_code error;
            if (status.empty() ? !std::filesystem::exists(task.path(), error)
                               : status.find("\nThreads:\t0\n") != std::string::npos)
                continue;
            const size_t at = status.find("SigBlk:");
            if (at == std::string::npos) {
                ADD_FAILURE() << task.path() << ": " << status;
                break;
            }
            const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
            EXPECT_TRUE(mask & (1ull << (SIGCHLD - 1))) << status;
        }
    }
}

