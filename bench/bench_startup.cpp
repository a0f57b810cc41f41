// Building the main window, which the user waits for at every start.
#include <benchmark/benchmark.h>

#include "controller/oscwindow.h"

static void BM_MainWindowBuild(benchmark::State& state)
{
    for (auto _ : state) {
        OSCWindow* win = new OSCWindow();
        delete win;
    }
}
BENCHMARK(BM_MainWindowBuild)->Unit(benchmark::kMillisecond);
