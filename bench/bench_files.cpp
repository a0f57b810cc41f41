// Loading and saving a 20 MB ChucK text through the editor and the careful
// writer (by rename and in place), beside a plain read and write of the same
// bytes (the floor) and a plain write with one sync (what a save that
// survives a crash cannot go below).
#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/edit.h"
#include "files/filebytes.h"

namespace {

const std::string& Text()
{
    static const std::string text = [] {
        std::string t;
        t.reserve((20u << 20) + 100);
        for (int i = 0; t.size() < (20u << 20); ++i)
            t += "SinOsc s" + std::to_string(i) + " => dac; 220 * " + std::to_string(i % 12)
                + " => s.freq; 10::ms => now; // @slider \"freq\"\n";
        return t;
    }();
    return text;
}

// The file in the run's HOME, written once.
const std::string& Path()
{
    static const std::string path = [] {
        const char* home = std::getenv("HOME");
        std::string p = std::string(home ? home : "/tmp") + "/bench-20mb.ck";
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            if (::write(fd, Text().data(), Text().size()) != static_cast<ssize_t>(Text().size()))
                p.clear();
            ::close(fd);
        }
        return p;
    }();
    return path;
}

void PlainWrite(benchmark::State& state, bool sync)
{
    const std::string& text = Text();
    for (auto _ : state) {
        const int fd = ::open(Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (sync)
            ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            state.SkipWithError("plain write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

class EditorFile : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        edit = new Edit(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400));
    }
    void TearDown(const benchmark::State&) override { delete frame; }

    wxFrame* frame = nullptr;
    Edit* edit = nullptr;
};

}  // namespace

static void BM_PlainRead(benchmark::State& state)
{
    std::string buffer(Text().size(), '\0');
    for (auto _ : state) {
        const int fd = ::open(Path().c_str(), O_RDONLY);
        const ssize_t n = fd >= 0 ? ::read(fd, &buffer[0], buffer.size()) : -1;
        ::close(fd);
        if (n != static_cast<ssize_t>(buffer.size()))
            state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_DEFINE_F(EditorFile, BM_EditLoad)(benchmark::State& state)
{
    for (auto _ : state) {
        edit->LoadFile(wxString(Path()));
        if (edit->GetLength() != static_cast<int>(Text().size()))
            state.SkipWithError("load incomplete");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}
BENCHMARK_REGISTER_F(EditorFile, BM_EditLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainWrite(benchmark::State& state)
{
    PlainWrite(state, false);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainWriteAndSync(benchmark::State& state)
{
    PlainWrite(state, true);
}
BENCHMARK(BM_PlainWriteAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// The careful write alone, without the editor.
static void BM_WriteFileBytes(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state)
        if (!WriteFileBytes(wxString(Path()), text.data(), text.size()))
            state.SkipWithError("careful write failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text saved over a file with a second name, which a rename would
// part from it: the careful write then writes in place.
static void BM_WriteFileBytesInPlace(benchmark::State& state)
{
    const std::string& text = Text();
    const std::string linked = Path() + ".linked";
    const std::string second = Path() + ".second";
    ::unlink(second.c_str());
    if (!WriteFileBytes(wxString(linked), text.data(), text.size()) ||
        ::link(linked.c_str(), second.c_str()) != 0)
        state.SkipWithError("cannot make a file with two names");
    for (auto _ : state)
        if (!WriteFileBytes(wxString(linked), text.data(), text.size()))
            state.SkipWithError("careful write failed");
    ::unlink(second.c_str());
    ::unlink(linked.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WriteFileBytesInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_DEFINE_F(EditorFile, BM_EditSave)(benchmark::State& state)
{
    edit->LoadFile(wxString(Path()));
    for (auto _ : state) {
        // A character typed in the middle, as before a real save: the text
        // is then not one piece in the control's buffer.
        state.PauseTiming();
        edit->InsertText(edit->GetLength() / 2, wxT("x"));
        edit->DeleteRange(edit->GetLength() / 2, 1);
        state.ResumeTiming();
        if (!edit->SaveFile(wxString(Path())))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}
BENCHMARK_REGISTER_F(EditorFile, BM_EditSave)->Unit(benchmark::kMillisecond)->UseRealTime();
