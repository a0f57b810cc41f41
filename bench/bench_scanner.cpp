// The declaration scanner over a large ChucK text, and building controller
// tabs, which the user waits for at every "exec chuck".
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/notebook.h>

#include <string>

#include "controller/declarations.h"
#include "controller/oscwindow.h"

namespace {

// About `bytes` of ChucK code with a declaration every few lines.
std::wstring ChuckText(size_t bytes)
{
    // Each chunk mixes declarations in trailing line comments with harder text: a "//" inside a
    // string, a block comment holding an apostrophe, and escaped quotes.
    static const wchar_t* chunk =
        L"SinOsc s => ADSR e => JCRev r => dac; // @slider \"freq\"\n"
        L"0.2 => r.mix; 1/2 => float half; \"a//b\" => string path;\n"
        L"/* envelope: don't click */ e.set(10::ms, 8::ms, .5, 500::ms);\n"
        L"fun void play(float f) { f => s.freq; e.keyOn(); 300::ms => now; }\n"
        L"// @xypad \"pos\"\n"
        L"while (true) { play(Math.random2f(200, 800)); } // @button \"go\"\n"
        L"<<< \"value:\", half, \"\\\"quoted\\\"\" >>>; // @toggle \"hold\"\n";
    std::wstring text;
    // One chunk is well under 512 characters, and the last append passes `bytes` by less than one
    // chunk, so the string never reallocates.
    text.reserve(bytes + 512);
    // Only whole chunks are appended, so the text holds at least `bytes` characters and ends on a
    // line end.
    while (text.size() < bytes)
        text += chunk;
    return text;
}

wxString Declarations(int n)
{
    // The index modulo 4 spreads declarations evenly over the kinds: 16 gives four of each, 64
    // gives sixteen.
    static const wxChar* kinds[] = {wxT("slider"), wxT("button"), wxT("toggle"), wxT("xypad")};
    wxString text;
    for (int i = 0; i < n; ++i)
        text += wxString::Format(wxT("// @%s \"c%d\"\n"), kinds[i % 4], i);
    return text;
}

}  // namespace

static void BM_ScanChuckText(benchmark::State& state)
{
    // The text is built once, outside the loop, so only the scan is timed.
    const std::wstring text = ChuckText(1024 * 1024);
    size_t controls = 0;
    for (auto _ : state) {
        ControlLayout layout = buildControlLayout(text);
        controls = layout.controls.size();
        benchmark::DoNotOptimize(layout);
    }
    // Bytes of text as a user counts them: one per character.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // The control count comes from the last scan, since every iteration scans the same text.
    state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_ScanChuckText)->Unit(benchmark::kMillisecond);

static void BM_BuildControllerTab(benchmark::State& state)
{
    OSCWindow* win = new OSCWindow();
    win->Show(true);
    wxNotebook* book = win->GetNotebook();
    const wxString text = Declarations(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The timed call covers the tab, its controls and the frame's resizing to fit them.
        win->createControllerTabs(wxT("bench.ck"), text);
        state.PauseTiming();
        // The new tab is added last, so deleting the last page removes it. Timing is paused, and
        // every iteration starts with the same set of pages.
        book->DeletePage(book->GetPageCount() - 1);
        state.ResumeTiming();
    }
    win->Destroy();
    // A frame's Destroy defers the deletion to idle time, so idle processing runs here to finish
    // it before the next benchmark.
    wxTheApp->ProcessIdle();
}
BENCHMARK(BM_BuildControllerTab)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
