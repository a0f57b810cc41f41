// Loading and saving a 20 MB ChucK text through the editor and the careful
// writer (by rename and in place), beside a plain read and write of the same
// bytes (the floor), a plain write with one sync (what a save that survives
// a crash cannot go below), and the bare steps of each way the writer goes.
// The in-place write is measured on the run's HOME and, when the run may
// mount, on fresh ext4 and btrfs images, where it first checks the free room.
#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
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

std::string Home()
{
    const char* home = std::getenv("HOME");
    return home ? home : "/tmp";
}

// The file in the run's HOME, written once.
const std::string& Path()
{
    static const std::string path = [] {
        std::string p = Home() + "/bench-20mb.ck";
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

// A fresh disk of the file system `type`: an image in the run's HOME, made
// and mounted once in a mount namespace of the benchmarks' own thread, and
// gone with the run. Empty, with `why`, where that cannot be done.
class ImageDisk {
public:
    static const ImageDisk& Get(const std::string& type)
    {
        static std::map<std::string, std::unique_ptr<ImageDisk>> disks;
        std::unique_ptr<ImageDisk>& disk = disks[type];
        if (!disk)
            disk.reset(new ImageDisk(type));
        return *disk;
    }
    ImageDisk(const ImageDisk&) = delete;
    ImageDisk& operator=(const ImageDisk&) = delete;
    ~ImageDisk()
    {
        if (!folder.empty())
            ::umount2(folder.c_str(), MNT_DETACH);
        ::unlink(m_image.c_str());
        ::rmdir(m_mountPoint.c_str());
    }
    std::string folder, why;

private:
    explicit ImageDisk(const std::string& type)
        : m_image(Home() + "/bench-" + type + ".img"), m_mountPoint(Home() + "/bench-" + type)
    {
        // The namespace keeps the mount from the rest of the system; only
        // this thread, which runs the benchmarks, and its children see it.
        static const bool own = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!own) {
            why = "mounting an image needs root and a mount namespace of its own";
            return;
        }
        ::mkdir(m_mountPoint.c_str(), 0755);
        const std::string force = type == "btrfs" ? "-f" : "-F";
        const std::string command = "truncate -s 256M '" + m_image + "' && mkfs." + type + " -q " + force +
            " '" + m_image + "' >/dev/null 2>&1 && mount -o loop '" + m_image + "' '" + m_mountPoint + "'";
        if (m_image.find('\'') != std::string::npos || std::system(command.c_str()) != 0)
            why = "cannot make and mount a " + type + " image (mkfs." + type + " and a loop device)";
        else
            folder = m_mountPoint;
    }
    std::string m_image, m_mountPoint;
};

// The folder of the disk `where` names: "home" or a file system's type.
std::string Folder(const std::string& where, benchmark::State& state)
{
    if (where == "home")
        return Home();
    const ImageDisk& disk = ImageDisk::Get(where);
    if (disk.folder.empty())
        state.SkipWithError(disk.why.c_str());
    return disk.folder;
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

// The bare steps of a save that replaces the file: a new file written and
// synced, renamed over the old one, and the folder synced.
static void BM_BareReplace(benchmark::State& state)
{
    const std::string& text = Text();
    const std::string tmp = Path() + ".tmp";
    const std::string folder = Home();
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok && ::rename(tmp.c_str(), Path().c_str()) == 0;
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ok = ok && ::fsync(dir) == 0;
        ::close(dir);
        if (!ok)
            state.SkipWithError("bare replace failed");
    }
    ::unlink(tmp.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareReplace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare steps of a save in place: the old file overwritten, cut to the
// new length and synced.
static void BM_BareOverwrite(benchmark::State& state, const std::string& where)
{
    const std::string& text = Text();
    const std::string folder = Folder(where, state);
    const std::string path = folder + "/bench-overwrite.ck";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            state.SkipWithError("bare overwrite failed");
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_BareOverwrite, home, "home")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareOverwrite, ext4, "ext4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BareOverwrite, btrfs, "btrfs")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text saved over a file with a second name, which a rename would
// part from it: the careful write then writes in place, after it reserved
// room (on btrfs: synced the disk and checked the free room). With
// `waiting`, another file's 20 MB still wait to be written at each save,
// which that sync puts on the disk first.
static void BM_WriteFileBytesInPlace(benchmark::State& state, const std::string& where, bool waiting)
{
    const std::string& text = Text();
    const std::string folder = Folder(where, state);
    const std::string linked = folder + "/bench-linked.ck";
    const std::string second = folder + "/bench-second.ck";
    const std::string other = folder + "/bench-other.ck";
    ::unlink(second.c_str());
    if (!folder.empty() && (!WriteFileBytes(wxString(linked), text.data(), text.size()) ||
                            ::link(linked.c_str(), second.c_str()) != 0))
        state.SkipWithError("cannot make a file with two names");
    for (auto _ : state) {
        if (waiting) {
            state.PauseTiming();
            const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                state.SkipWithError("cannot write the other file");
            ::close(fd);
            state.ResumeTiming();
        }
        if (!WriteFileBytes(wxString(linked), text.data(), text.size()))
            state.SkipWithError("careful write failed");
    }
    ::unlink(other.c_str());
    ::unlink(second.c_str());
    ::unlink(linked.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_WriteFileBytesInPlace, home, "home", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFileBytesInPlace, ext4, "ext4", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFileBytesInPlace, btrfs, "btrfs", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFileBytesInPlace, ext4_others_waiting, "ext4", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteFileBytesInPlace, btrfs_others_waiting, "btrfs", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
