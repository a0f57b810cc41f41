// Printing a long text onto a memory device context, driven as wxGTK's
// printer drives a printout: it asks for the page information again before
// every page it draws. The time per page must not grow with the text.
#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "editor/edit.h"
#include "editor/editprint.h"

namespace {

class LongText : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        edit = new Edit(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400));
        wxString text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text += wxString::Format("SinOsc s%lld => dac; 220 * %lld => s.freq; 10::ms => now;\n",
                                     static_cast<long long>(i), static_cast<long long>(i % 12));
        edit->SetText(text);
        // One A4 page at 96 dpi, so one logical unit is one pixel.
        page = new wxBitmap(793, 1122, 24);
        dc = new wxMemoryDC(*page);
    }
    void TearDown(const benchmark::State&) override
    {
        delete dc;
        delete page;
        delete frame;
    }

    // The fixture is built before the toolkit starts, so its windows and
    // device context wait for SetUp.
    wxFrame* frame = nullptr;
    Edit* edit = nullptr;
    wxBitmap* page = nullptr;
    wxMemoryDC* dc = nullptr;
};

}  // namespace

BENCHMARK_DEFINE_F(LongText, BM_PrintPages)(benchmark::State& state)
{
    int64_t pages = 0;
    for (auto _ : state) {
        EditPrint printout(edit, "");
        printout.SetDC(dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        printout.SetPageSizePixels(793, 1122);
        printout.OnPreparePrinting();
        int minPage, maxPage, from, to;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        printout.OnBeginPrinting();
        if (!printout.OnBeginDocument(from, to)) {
            state.SkipWithError("document did not begin");
            break;
        }
        for (int p = from; p <= to; ++p) {
            printout.GetPageInfo(&minPage, &maxPage, &from, &to);
            if (!printout.HasPage(p) || !printout.OnPrintPage(p)) {
                state.SkipWithError("page not printed");
                break;
            }
            ++pages;
        }
        printout.OnEndDocument();
        printout.OnEndPrinting();
    }
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages) / state.iterations());
    state.counters["per_page"] = benchmark::Counter(static_cast<double>(pages),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Two lengths, the second ten times the first: 30 and 300 pages or so.
BENCHMARK_REGISTER_F(LongText, BM_PrintPages)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
