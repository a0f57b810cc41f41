// Saving replaces a file only with its complete new content: a full disk,
// links, modes, owners and folders that take no new file.
#include "tests/support/support.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <linux/capability.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "controller/oscwindow.h"
#include "editor/edit.h"
#include "files/filebytes.h"

namespace {

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

std::string LinkText(const std::string& path)
{
    char buf[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// Root as a user meets the file system: without the capabilities that pass
// over permission bits, for the calling thread and this scope only.
class WithoutOverride {
public:
    WithoutOverride()
    {
        if (geteuid() != 0)
            return;  // permission bits already apply
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool active() const { return geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

// The small tmpfs of a private mount namespace that MountNamespace.Saves
// below starts the tests of InsideMountNamespace in; empty elsewhere.
std::string NamespaceDisk()
{
    const char* disk = std::getenv("VARDLE_DISK");
    return disk ? disk : "";
}

// Every extended attribute of `path` with its value: an access list is one.
std::map<std::string, std::string> Attributes(const std::string& path)
{
    std::map<std::string, std::string> out;
    char names[65536];
    const ssize_t len = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < len; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
        char value[65536];
        const ssize_t n = getxattr(path.c_str(), names + at, value, sizeof value);
        out[names + at] = n < 0 ? "(unreadable)" : std::string(value, static_cast<size_t>(n));
    }
    return out;
}

// A ChucK text of `size` bytes.
std::string Song(size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "SinOsc s => dac; 440 => s.freq; 1::second => now; // tone\n";
    text.resize(size);
    return text;
}

// The free room of the disk that holds `dir`, once what was written is on it.
uint64_t FreeBytes(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(syncfs(fd), 0);
    close(fd);
    struct statvfs fs {};
    EXPECT_EQ(statvfs(dir.c_str(), &fs), 0);
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// Whether the disk at `dir` is of the file system `magic`.
bool DiskIs(const std::string& dir, unsigned long magic)
{
    struct statfs fs {};
    return statfs(dir.c_str(), &fs) == 0 && static_cast<uint32_t>(fs.f_type) == static_cast<uint32_t>(magic);
}

// `size` bytes that no compression makes smaller.
std::string Noise(size_t size)
{
    static std::mt19937_64 random {7};
    std::string bytes(size, '\0');
    for (size_t at = 0; at < size; at += 8) {
        const uint64_t word = random();
        memcpy(&bytes[at], &word, std::min<size_t>(8, size - at));
    }
    return bytes;
}

// Fills the disk that holds `dir`, or all of it but about `leave` bytes;
// returns the filler's path.
std::string FillDisk(const std::string& dir, uint64_t leave = 0)
{
    const std::string filler = dir + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    if (leave == 0) {
        while (write(fd, Noise(4096).data(), 4096) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
    } else {
        for (uint64_t left = FreeBytes(dir) - leave; left >= 4096; left -= 4096)
            if (write(fd, Noise(4096).data(), 4096) != 4096)
                break;
    }
    close(fd);
    // On the disk, so that the free room the system reports counts it: btrfs
    // counts what waits to be written only once it is placed.
    FreeBytes(dir);
    return filler;
}

class SaveFileTest : public vt::EditorTest {
protected:
    // Loads `path`, adds "// " at the start and saves under the editor's name.
    bool LoadChangeSave(const std::string& path)
    {
        edit->LoadFile(wxString(path));
        edit->AddText("// ");
        return edit->SaveFile();
    }
};

}  // namespace

// A link stays a link, also in a chain and when relative to its own folder,
// and the file it ends at takes the text; a link to no file yet creates it.
TEST_F(SaveFileTest, ALinkStaysALinkAndItsTargetIsWritten)
{
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    vt::WriteFile(dir + "/real.ck", "real\n");
    vt::WriteFile(dir + "/sub/deep.ck", "deep\n");
    struct Link {
        std::string name, text;
    };
    const Link links[] = {
        {dir + "/rel.ck", "real.ck"},
        {dir + "/abs.ck", dir + "/real.ck"},
        {dir + "/chain.ck", "rel.ck"},
        {dir + "/down.ck", "sub/deep.ck"},
        {dir + "/sub/up.ck", "../real.ck"},
        {dir + "/sub/hop.ck", "../down.ck"},
        {dir + "/dangling.ck", "sub/new.ck"},
    };
    for (const Link& l : links)
        ASSERT_EQ(symlink(l.text.c_str(), l.name.c_str()), 0) << l.name;

    struct Case {
        std::string through, target, before;
    };
    const Case cases[] = {
        {dir + "/rel.ck", dir + "/real.ck", "real\n"},
        {dir + "/abs.ck", dir + "/real.ck", "// real\n"},
        {dir + "/chain.ck", dir + "/real.ck", "// // real\n"},
        {dir + "/sub/up.ck", dir + "/real.ck", "// // // real\n"},
        {dir + "/sub/hop.ck", dir + "/sub/deep.ck", "deep\n"},
        {dir + "/dangling.ck", dir + "/sub/new.ck", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.through);
        struct stat before {};
        stat(c.target.c_str(), &before);
        EXPECT_TRUE(LoadChangeSave(c.through));
        EXPECT_EQ(vt::ReadFile(c.target), "// " + c.before);
        EXPECT_NE(Stat(c.target).st_ino, before.st_ino);  // a new file, renamed over the old one
        EXPECT_FALSE(edit->Modified());
        for (const Link& l : links)
            EXPECT_EQ(LinkText(l.name), l.text) << l.name;
    }
    EXPECT_EQ(Entries(dir), (std::vector<std::string> {"abs.ck", "chain.ck", "dangling.ck", "down.ck",
                                                        "real.ck", "rel.ck", "sub"}));
    EXPECT_EQ(Entries(dir + "/sub"), (std::vector<std::string> {"deep.ck", "hop.ck", "new.ck", "up.ck"}));
}

// A chain of links is followed as far as the system follows one, 40 links
// in a row. One more is refused, and no link of it becomes a file.
TEST_F(SaveFileTest, AChainOfLinksEndsWhereTheSystemStops)
{
    vt::WriteFile(dir + "/end.ck", "old\n");
    struct Row {
        const char* what;
        std::string name;  // the links are name0, name1, ...
        int links;
        std::string end;
        bool saved;
    } rows[] = {
        {"40 links to a file", "a", 40, "end.ck", true},
        {"41 links to a file", "b", 41, "end.ck", false},
        {"41 links to no file", "c", 41, "new.ck", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto to = [&](int i) { return i + 1 < r.links ? r.name + std::to_string(i + 1) : r.end; };
        for (int i = 0; i < r.links; ++i)
            ASSERT_EQ(symlink(to(i).c_str(), (dir + "/" + r.name + std::to_string(i)).c_str()), 0);
        const std::vector<std::string> names = Entries(dir);
        const std::string before = vt::ReadFile(dir + "/end.ck"), text = std::string(r.what) + "\n";
        bool saved;
        wxString log;
        {
            vt::LogCapture capture;
            saved = WriteFileBytes(wxString(dir + "/" + r.name + "0"), text.data(), text.size());
            log = capture.text;
        }
        EXPECT_EQ(saved, r.saved) << log;
        EXPECT_EQ(vt::ReadFile(dir + "/end.ck"), r.saved ? text : before);
        if (!r.saved) {
            EXPECT_TRUE(log.Contains("can't write '" + dir + "/" + r.name + "40', where")) << log;
            EXPECT_TRUE(log.Contains("it is link 41 in a row, and the system follows 40 at most")) << log;
        }
        EXPECT_EQ(Entries(dir), names);
        for (int i = 0; i < r.links; ++i)
            EXPECT_EQ(LinkText(dir + "/" + r.name + std::to_string(i)), to(i)) << i;
    }
}

// In a sticky folder that everyone may write into, a link leads a save only
// where the system's own open would go: another user's link there is not
// followed, on any hop of a chain, whatever the machine's setting. One that
// only its group may write into is no such folder.
TEST(SaveFile, ALinkInASharedStickyFolderLeadsOnlyWhereTheSystemWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs root";
    const vt::User saver {1001, 1001, {}};
    const uid_t other = 1002, dropOwner = 1003;
    const std::string root = vt::SharedDir();
    const std::string home = root + "/home", drop = root + "/drop", plain = root + "/plain",
                      team = root + "/team";
    for (const auto& [folder, owner, mode] : {std::tuple {home, saver.uid, 0755}, {drop, dropOwner, 01777},
                                              {plain, other, 0755}, {team, dropOwner, 01775}}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    auto link = [](const std::string& to, const std::string& name, uid_t owner) {
        EXPECT_EQ(symlink(to.c_str(), name.c_str()), 0) << name;
        EXPECT_EQ(lchown(name.c_str(), owner, owner), 0) << name;
    };

    struct Row {
        const char* what;
        std::string through, target;  // every target but new.ck exists
        vt::User saver;
        std::string refused;  // the hop the save names as refused; empty: followed
    } rows[] = {
        {"another user's link to the saver's file", drop + "/planted.ck", home + "/rc.ck", saver,
         drop + "/planted.ck"},
        {"another user's dangling link", drop + "/dangling.ck", home + "/new.ck", saver, drop + "/dangling.ck"},
        {"the same link, root saving", drop + "/planted.ck", home + "/rc.ck", {0, 0, {}}, drop + "/planted.ck"},
        {"another user's link as the second hop", home + "/hop.ck", home + "/hopped.ck", saver,
         drop + "/second-hop.ck"},
        {"the saver's own link", drop + "/mine.ck", home + "/mine.ck", saver, ""},
        {"a link of the folder's owner", drop + "/owners.ck", home + "/owners.ck", saver, ""},
        {"another user's link in an ordinary folder", plain + "/theirs.ck", home + "/theirs.ck", saver, ""},
        {"another user's link in a sticky folder of a group", team + "/theirs.ck", home + "/grouped.ck", saver,
         ""},
    };
    for (const char* name : {"rc.ck", "hopped.ck", "mine.ck", "owners.ck", "theirs.ck", "grouped.ck"}) {
        vt::WriteFile(home + "/" + name, "old\n");
        ASSERT_EQ(chown((home + "/" + name).c_str(), saver.uid, saver.gid), 0);
    }
    link(home + "/rc.ck", drop + "/planted.ck", other);
    link(home + "/new.ck", drop + "/dangling.ck", other);
    link(home + "/hopped.ck", drop + "/second-hop.ck", other);
    link("../drop/second-hop.ck", home + "/hop.ck", saver.uid);
    link(home + "/mine.ck", drop + "/mine.ck", saver.uid);
    link(home + "/owners.ck", drop + "/owners.ck", dropOwner);
    link(home + "/theirs.ck", plain + "/theirs.ck", other);
    link(home + "/grouped.ck", team + "/theirs.ck", other);
    const std::vector<std::string> homeNames = Entries(home), dropNames = Entries(drop);

    const std::string text = "// new\n";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string before = vt::ReadFile(r.target);
        const std::string linkText = LinkText(r.through);
        std::string log;
        const bool saved = vt::RunAs(
            r.saver, [&] { return WriteFileBytes(wxString(r.through), text.data(), text.size()); }, &log);
        const bool followed = r.refused.empty();
        EXPECT_EQ(saved, followed) << log;
        EXPECT_EQ(vt::ReadFile(r.target), followed ? text : before);
        if (followed) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(log.find("can't write '" + r.refused + "'"), std::string::npos) << log;
            EXPECT_NE(log.find("it is a link of another user in a folder that everyone may write into"),
                      std::string::npos)
                << log;
        }
        EXPECT_EQ(LinkText(r.through), linkText);
        EXPECT_EQ(Entries(home), homeNames);
        EXPECT_EQ(Entries(drop), dropNames);
    }
}

// The saved file keeps its permission bits and, as root, its owner; a new
// file gets the mode that the umask leaves of 0666.
TEST_F(SaveFileTest, SaveKeepsModeAndOwner)
{
    const mode_t modes[] = {0640, 0600, 0755, 0444, 02750};
    std::string skipped;
    for (mode_t mode : modes) {
        SCOPED_TRACE(mode);
        if ((mode & 0200) == 0 && geteuid() != 0) {
            // A user may not write that file at all.
            char octal[16];
            snprintf(octal, sizeof octal, "%04o", unsigned(mode));
            skipped += std::string(skipped.empty() ? "" : ", ") + octal;
            continue;
        }
        const std::string path = vt::WriteFile(dir + "/m.ck", "text\n");
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        const ino_t inode = Stat(path).st_ino;
        EXPECT_TRUE(LoadChangeSave(path));
        EXPECT_EQ(vt::ReadFile(path), "// text\n");
        const struct stat st = Stat(path);
        EXPECT_NE(st.st_ino, inode);  // renamed over the old file
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (geteuid() == 0) {
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
        unlink(path.c_str());
    }

    const mode_t mask = umask(027);
    const std::string fresh = dir + "/fresh.ck";
    edit->SetFilename(wxString(fresh));
    edit->SetText("new\n");
    EXPECT_TRUE(edit->SaveFile());
    umask(mask);
    EXPECT_EQ(Stat(fresh).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir), std::vector<std::string> {"fresh.ck"});
    if (!skipped.empty())
        GTEST_SKIP() << "without root, skipped the read-only mode " << skipped << " (only root may write that file)";
}

// Permissions as a user has them: a folder that takes no new file still
// lets its writable files be saved (in place); a file the user may not
// write is not replaced through its writable folder.
TEST_F(SaveFileTest, PermissionsOfTheFileDecide)
{
    const std::string locked = dir + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string inLocked = vt::WriteFile(locked + "/song.ck", "old\n");
    const std::string readOnly = vt::WriteFile(dir + "/ro.ck", "keep\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    const ino_t inode = Stat(inLocked).st_ino;

    struct Case {
        std::string path;
        bool saved;
        std::string after;
    };
    const Case cases[] = {
        {inLocked, true, "// old\n"},
        {locked + "/new.ck", false, ""},
        {readOnly, false, "keep\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        edit->LoadFile(wxString(c.path));
        edit->AddText("// ");
        bool saved;
        {
            WithoutOverride asUser;
            ASSERT_TRUE(asUser.active()) << "cannot drop root's override of permission bits";
            saved = edit->SaveFile();
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(edit->Modified(), !c.saved);
        EXPECT_EQ(vt::ReadFile(c.path), c.after);
    }
    EXPECT_EQ(Stat(inLocked).st_ino, inode);
    EXPECT_EQ(Entries(locked), std::vector<std::string> {"song.ck"});
    EXPECT_EQ(Entries(dir), (std::vector<std::string> {"locked", "ro.ck"}));
    chmod(locked.c_str(), 0755);
}

// A loaded file that has since become something else: the save never waits
// on it. A FIFO with no reader is refused at once with a message and keeps
// waiting for nothing; a device such as /dev/null takes the text.
TEST_F(SaveFileTest, ASaveNeverWaitsOnItsTarget)
{
    struct Row {
        const char* what;
        std::string path;
        bool fifo;
        bool saved;
    } rows[] = {
        {"a FIFO", dir + "/song.ck", true, false},
        {"/dev/null", "/dev/null", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.fifo)
            vt::WriteFile(r.path, "SinOsc s => dac;\n");
        edit->LoadFile(wxString(r.path));
        edit->AddText("// ");
        if (r.fifo) {
            ASSERT_EQ(unlink(r.path.c_str()), 0);
            ASSERT_EQ(mkfifo(r.path.c_str(), 0644), 0);
        }
        // A writer that waits for a reader is let go after a while, so that
        // the fault shows as a slow save rather than a hung suite.
        std::atomic<bool> done {false};
        std::thread reader([&] {
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (r.fifo && !done) {
                const int fd = open(r.path.c_str(), O_RDONLY | O_NONBLOCK);
                while (!done)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                close(fd);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        bool saved;
        wxString log;
        {
            vt::LogCapture capture;
            saved = edit->SaveFile();
            log = capture.text;
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        done = true;
        reader.join();
        EXPECT_LT(took.count(), 1000);
        EXPECT_EQ(saved, r.saved) << log;
        EXPECT_EQ(edit->Modified(), !r.saved);
        if (r.fifo) {
            EXPECT_TRUE(log.Contains(wxString(r.path))) << log;
            EXPECT_TRUE(log.Contains("not a regular file")) << log;
            EXPECT_TRUE(S_ISFIFO(Stat(r.path).st_mode));
            EXPECT_EQ(Entries(dir), std::vector<std::string> {"song.ck"});
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// Users as they share files: each save runs with the saver's own
// credentials and changes the file's content and nothing else about it.
TEST_F(SaveFileTest, OnlyTheContentChangesWhoeverSaves)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs root";
    const uid_t owner = 1001;
    const gid_t shared = 1500;
    const vt::User theOwner {owner, owner, {}};
    const vt::User member {1002, 1002, {shared}};
    const vt::User stranger {1003, 1003, {}};
    const vt::User admitted {1004, 1004, {}};
    const bool haveAcl = std::system("command -v setfacl >/dev/null 2>&1") == 0;

    // Each row names the way the save goes: by a new file renamed over the
    // old one, or in place.
    struct Row {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        gid_t fileGroup;
        mode_t fileMode;
        const char* attribute;   // a user attribute set on the file
        const char* acl;         // an access list entry for setfacl
        const char* defaultAcl;  // the folder's default list, set after the file was made
        bool secondName;         // the file has a hard link
        bool throughEditor;      // saved by the editor, as root
        vt::User saver;
        bool renamed;
    } rows[] = {
        {"a second name", 0755, owner, owner, 0644, nullptr, nullptr, nullptr, true, false, theOwner, false},
        {"a second name, the editor's save", 0755, owner, owner, 0644, nullptr, nullptr, nullptr, true, true,
         theOwner, false},
        {"another user's group-writable file", 02775, owner, shared, 0664, nullptr, nullptr, nullptr, false,
         false, member, false},
        {"another user's file, saver outside its group", 0777, owner, shared, 0666, nullptr, nullptr, nullptr,
         false, false, stranger, false},
        {"a folder with the sticky bit", 01777, 0, shared, 0664, nullptr, nullptr, nullptr, false, false,
         member, false},
        {"a user attribute", 0755, owner, owner, 0644, "user.vardle.colour", nullptr, nullptr, false, false,
         theOwner, true},
        {"an access list", 0755, owner, owner, 0640, nullptr, "u:1004:rw", nullptr, false, false, theOwner,
         true},
        {"a folder's default access list", 0755, owner, owner, 0640, nullptr, nullptr, "d:u:1004:rw", false,
         false, theOwner, true},
        {"a set-user-ID program", 0755, owner, owner, 04755, nullptr, nullptr, nullptr, false, false,
         theOwner, true},
        {"a set-ID program with a second name", 0755, owner, owner, 06755, nullptr, nullptr, nullptr, true,
         false, theOwner, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if ((r.acl || r.defaultAcl) && !haveAcl) {
            ADD_FAILURE() << "setfacl is missing (package acl)";
            continue;
        }
        const std::string folder = vt::SharedDir() + "/songs";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), r.folderOwner, shared), 0);
        ASSERT_EQ(chmod(folder.c_str(), r.folderMode), 0);
        const std::string path = vt::WriteFile(folder + "/song.ck", "SinOsc s => dac;\n");
        ASSERT_EQ(chown(path.c_str(), owner, r.fileGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), r.fileMode), 0);
        const std::string second = folder + "/second.ck";
        if (r.secondName) {
            ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
        }
        if (r.attribute) {
            ASSERT_EQ(setxattr(path.c_str(), r.attribute, "blue", 4, 0), 0) << strerror(errno);
        }
        if (r.acl) {
            ASSERT_EQ(std::system(("setfacl -m " + std::string(r.acl) + " '" + path + "'").c_str()), 0);
        }
        if (r.defaultAcl) {
            ASSERT_EQ(std::system(("setfacl -m " + std::string(r.defaultAcl) + " '" + folder + "'").c_str()), 0);
        }
        const struct stat before = Stat(path);
        const auto attributes = Attributes(path);
        const std::string text = "// SinOsc s => dac;\n";

        bool saved;
        if (r.throughEditor) {
            saved = LoadChangeSave(path);
        } else {
            std::string log;
            saved = vt::RunAs(r.saver, [&] { return WriteFileBytes(wxString(path), text.data(), text.size()); },
                              &log);
            EXPECT_EQ(log, "");
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(vt::ReadFile(path), text);
        if (r.secondName) {
            EXPECT_EQ(vt::ReadFile(second), text);
        }
        const struct stat after = Stat(path);
        EXPECT_EQ(after.st_ino != before.st_ino, r.renamed);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(Attributes(path), attributes);
        if (r.attribute) {
            EXPECT_EQ(Attributes(path).count(r.attribute), 1u);
        }
        if (r.acl || r.defaultAcl) {
            EXPECT_EQ(Attributes(path).count("system.posix_acl_access"), r.acl ? 1u : 0u);
            // Only the user whom the file's own list admits may open it.
            EXPECT_EQ(vt::RunAs(admitted, [&] {
                          const int fd = open(path.c_str(), O_RDWR);
                          return fd >= 0 && close(fd) == 0;
                      }),
                      r.acl != nullptr);
        }
        const std::vector<std::string> names = r.secondName
            ? std::vector<std::string> {"second.ck", "song.ck"}
            : std::vector<std::string> {"song.ck"};
        EXPECT_EQ(Entries(folder), names);
    }
}

// While the new text is written to the file that will replace the old one,
// no one but the old file's readers may open it. The writer is held inside
// its write: the last page of the text it writes from is not there until
// the check below has looked at the temporary file.
TEST(SaveFile, NoOneElseOpensTheNewTextBeforeItReplacesTheOld)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs root";
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pages = 4, size = pages * static_cast<size_t>(page);
    const int uffd = static_cast<int>(syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK));
    if (uffd < 0)
        GTEST_SKIP() << "no userfaultfd here to hold the writer: " << strerror(errno);
    uffdio_api api {UFFD_API, 0, 0};
    ASSERT_EQ(ioctl(uffd, UFFDIO_API, &api), 0) << strerror(errno);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const text = static_cast<char*>(mapped);
    const std::string song = Song(size);
    const size_t held = size - static_cast<size_t>(page);
    memcpy(text, song.data(), held);
    uffdio_register reg {{reinterpret_cast<uintptr_t>(text + held), static_cast<uint64_t>(page)},
                         UFFDIO_REGISTER_MODE_MISSING, 0};
    ASSERT_EQ(ioctl(uffd, UFFDIO_REGISTER, &reg), 0) << strerror(errno);

    const vt::User owner {1001, 1001, {}}, stranger {1003, 1003, {}};
    const std::string folder = vt::SharedDir();
    const std::string path = vt::WriteFile(folder + "/song.ck", "SinOsc s => dac;\n");
    ASSERT_EQ(chown(folder.c_str(), owner.uid, owner.gid), 0);
    ASSERT_EQ(chown(path.c_str(), owner.uid, owner.gid), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);

    struct Seen {
        bool held = false;
        std::vector<std::string> names;
        std::string content, log;
        mode_t mode = 0;
        bool strangerOpened = true;
    } seen;
    std::thread watcher([&] {
        pollfd p {uffd, POLLIN, 0};
        uffd_msg msg;
        if (poll(&p, 1, 10000) != 1 || read(uffd, &msg, sizeof msg) != sizeof msg ||
            msg.event != UFFD_EVENT_PAGEFAULT)
            return;
        seen.held = true;
        seen.names = Entries(folder);
        for (const std::string& name : seen.names) {
            if (name == "song.ck")
                continue;
            const std::string tmp = folder + "/" + name;
            struct stat st {};
            stat(tmp.c_str(), &st);
            seen.mode = st.st_mode & 07777;
            seen.content = vt::ReadFile(tmp);
            seen.strangerOpened = vt::RunAs(stranger, [&] {
                const int fd = open(tmp.c_str(), O_RDONLY);
                return fd >= 0 && close(fd) == 0;
            }, &seen.log);
        }
        uffdio_copy copy {reinterpret_cast<uintptr_t>(text + held),
                          reinterpret_cast<uintptr_t>(song.data() + held), static_cast<uint64_t>(page), 0, 0};
        ioctl(uffd, UFFDIO_COPY, &copy);
    });
    const mode_t mask = umask(022);
    const bool saved = WriteFileBytes(wxString(path), text, size);
    umask(mask);
    watcher.join();
    close(uffd);
    munmap(mapped, size);

    EXPECT_TRUE(saved);
    EXPECT_EQ(vt::ReadFile(path), song);
    ASSERT_TRUE(seen.held) << "the writer never reached the held page";
    ASSERT_EQ(seen.names.size(), 2u) << "no temporary file beside song.ck";
    EXPECT_EQ(seen.content, song.substr(0, held));
    EXPECT_EQ(seen.mode & 077, 0u) << std::oct << seen.mode;
    EXPECT_FALSE(seen.strangerOpened);
    EXPECT_EQ(seen.log, "");
}

// A disk that is full.
TEST(InsideMountNamespace, SaveThatDoesNotFitKeepsTheOldFile)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.Saves";
    const std::string old = Song(64 * 1024);
    const std::string path = vt::WriteFile(dir + "/song.ck", old);
    ASSERT_EQ(vt::ReadFile(path), old);

    const std::string filler = FillDisk(dir);
    const std::vector<std::string> before = Entries(dir);

    // The plain write, with its change at the start: a write that began
    // would show at once.
    const std::string longer = "x" + old;
    {
        vt::LogCapture capture;
        EXPECT_FALSE(WriteFileBytes(wxString(path), longer.data(), longer.size()));
        EXPECT_TRUE(capture.text.Contains("': the text needs 64.0 KB, and the file's own room")) << capture.text;
    }
    EXPECT_EQ(vt::ReadFile(path), old);
    EXPECT_EQ(Entries(dir), before);

    // File > Save of an edited text.
    OSCWindow* win = new OSCWindow();
    win->Show(true);
    vt::Pump(50);
    win->FileOpen(wxString(path));
    Edit* ed = win->GetEditor();
    ed->AddText("x");
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(vt::ReadFile(path), old);
    EXPECT_EQ(Entries(dir), before);

    // With room again the same text is saved.
    unlink(filler.c_str());
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_FALSE(ed->Modified());
    EXPECT_EQ(vt::ReadFile(path), "x" + old);
    EXPECT_EQ(Entries(dir), std::vector<std::string> {"song.ck"});
    vt::DestroyWindow(win);
}

// Written in place, as a user who may not make a file in its folder saves
// it: a text that the full disk cannot take leaves the old one, and one that
// fits is written whole.
TEST(InsideMountNamespace, InPlaceSaveOnAFullDiskKeepsTheOldFile)
{
    if (NamespaceDisk().empty())
        GTEST_SKIP() << "runs only inside MountNamespace.Saves";
    const std::string folder = NamespaceDisk() + "/locked";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string old = Song(100 * 1024);
    const std::string path = vt::WriteFile(folder + "/song.ck", old);
    const vt::User owner {1001, 1001, {}};
    ASSERT_EQ(chown(path.c_str(), owner.uid, owner.gid), 0);
    const std::string filler = FillDisk(NamespaceDisk());
    const ino_t inode = Stat(path).st_ino;

    struct Case {
        std::string text;
        bool saved;
    } cases[] = {
        {"// " + Song(200 * 1024), false},
        {"// " + old.substr(3), true},
        {old.substr(0, old.size() / 2), true},  // the old tail is cut off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        std::string log;
        EXPECT_EQ(vt::RunAs(owner, [&] { return WriteFileBytes(wxString(path), c.text.data(), c.text.size()); },
                            &log),
                  c.saved)
            << log;
        const std::string now = vt::ReadFile(path);
        EXPECT_TRUE(now == (c.saved ? c.text : old)) << now.size() << " bytes: " << now.substr(0, 80);
        if (!c.saved) {
            EXPECT_NE(log.find("the text needs 200.0 KB, and the file's own room"), std::string::npos) << log;
        }
        EXPECT_EQ(Stat(path).st_ino, inode);  // in place
        EXPECT_EQ(Entries(folder), std::vector<std::string> {"song.ck"});
    }
    unlink(filler.c_str());
    unlink(path.c_str());
    rmdir(folder.c_str());
}

// A file mounted over another, as containers have them, cannot be replaced
// by a rename; it is written in place.
TEST(InsideMountNamespace, AFileMountedOverAnotherIsWritten)
{
    if (NamespaceDisk().empty())
        GTEST_SKIP() << "runs only inside MountNamespace.Saves";
    const std::string dir = NamespaceDisk() + "/bind";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string source = vt::WriteFile(dir + "/source.ck", "mounted\n");
    const std::string target = vt::WriteFile(dir + "/song.ck", "under\n");
    ASSERT_EQ(mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);

    OSCWindow* win = new OSCWindow();
    win->Show(true);
    vt::Pump(50);
    win->FileOpen(wxString(target));
    win->GetEditor()->AddText("// ");
    vt::SendMenu(win, wxID_SAVE);
    EXPECT_FALSE(win->GetEditor()->Modified());
    EXPECT_EQ(vt::ReadFile(target), "// mounted\n");
    EXPECT_EQ(vt::ReadFile(source), "// mounted\n");
    EXPECT_EQ(Entries(dir), (std::vector<std::string> {"song.ck", "source.ck"}));
    vt::DestroyWindow(win);
    EXPECT_EQ(umount(target.c_str()), 0);
    EXPECT_EQ(vt::ReadFile(target), "under\n");
}

// A file bind-mounted into a read-only folder, as a container mounts one
// into its read-only root: no file can be made beside it, and it is
// written in place.
TEST(InsideMountNamespace, AFileBindMountedIntoAReadOnlyFolderIsWritten)
{
    if (NamespaceDisk().empty())
        GTEST_SKIP() << "runs only inside MountNamespace.Saves";
    const std::string dir = NamespaceDisk() + "/container", root = dir + "/root";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string source = vt::WriteFile(dir + "/song.ck", "mounted\n");
    std::string why;
    const std::string target = vt::BindIntoReadOnlyFolder(source, root, "song.ck", why);
    ASSERT_FALSE(target.empty()) << why;

    const std::string text = "// mounted\n";
    wxString log;
    {
        vt::LogCapture capture;
        EXPECT_TRUE(WriteFileBytes(wxString(target), text.data(), text.size()));
        log = capture.text;
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(vt::ReadFile(source), text);
    EXPECT_EQ(Entries(root), std::vector<std::string> {"song.ck"});
    EXPECT_EQ(Entries(dir), (std::vector<std::string> {"root", "song.ck"}));
    EXPECT_EQ(umount(target.c_str()), 0);
    EXPECT_EQ(umount(root.c_str()), 0);
    unlink(source.c_str());
    rmdir(root.c_str());
    rmdir(dir.c_str());
}

// At the disk quota the temporary file cannot be made, filled or synced;
// a text that fits in the room the old file has is then written in place.
TEST(InsideQuota, ATextThatFitsInTheFileItselfIsWrittenInPlace)
{
    auto* quotaAt = static_cast<const char**>(dlsym(RTLD_DEFAULT, "vardle_quota_at"));
    if (!quotaAt)
        GTEST_SKIP() << "runs only inside SaveFile.AtTheDiskQuotaTheFileIsWrittenInPlace";
    const std::string dir = vt::TempDir();
    const std::string old = Song(8 * 1024);
    for (const char* step : {"create", "write", "sync"}) {
        SCOPED_TRACE(step);
        const std::string path = vt::WriteFile(dir + "/song.ck", old);
        const ino_t inode = Stat(path).st_ino;
        const std::string text = "// " + old.substr(3);
        std::string log;
        *quotaAt = step;
        {
            vt::LogCapture capture;
            EXPECT_TRUE(WriteFileBytes(wxString(path), text.data(), text.size()));
            log = capture.text.utf8_string();
        }
        *quotaAt = nullptr;
        EXPECT_EQ(log, "");
        EXPECT_TRUE(vt::ReadFile(path) == text);
        EXPECT_EQ(Stat(path).st_ino, inode);  // in place
        EXPECT_EQ(Entries(dir), std::vector<std::string> {"song.ck"});
    }
}

// On ext4 a reservation that runs out of room has taken what there was:
// past the file's end, and in the holes it has inside. A save that fails
// gives all of it back.
TEST(InsideExt4Image, AFailedSaveGivesBackTheRoomItTook)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.SavesOnExt4";
    ASSERT_TRUE(DiskIs(dir, EXT4_SUPER_MAGIC));
    const size_t mb = 1 << 20;
    struct Row {
        const char* what;
        bool hole;  // a hole of 1 MB in its middle
    } rows[] = {{"a file with a second name", false}, {"the same, with a hole", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string old = Song(2 * mb);
        if (r.hole)
            std::fill(old.begin() + mb / 2, old.begin() + 3 * mb / 2, '\0');
        const std::string path = dir + "/song.ck", second = dir + "/second.ck";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        if (r.hole) {
            ASSERT_EQ(pwrite(fd, old.data(), mb / 2, 0), ssize_t(mb / 2));
            ASSERT_EQ(pwrite(fd, old.data() + 3 * mb / 2, mb / 2, 3 * mb / 2), ssize_t(mb / 2));
        } else {
            ASSERT_EQ(write(fd, old.data(), old.size()), ssize_t(old.size()));
        }
        close(fd);
        ASSERT_EQ(vt::ReadFile(path), old);
        ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
        const std::string filler = FillDisk(dir, mb);
        const uint64_t before = FreeBytes(dir);
        ASSERT_LT(before, 2 * mb);
        const blkcnt_t blocks = Stat(path).st_blocks;

        const std::string text = Song(8 * mb);
        std::string log;
        {
            vt::LogCapture capture;
            EXPECT_FALSE(WriteFileBytes(wxString(path), text.data(), text.size()));
            log = std::string(capture.text.utf8_str());
        }
        EXPECT_NE(log.find("the text needs 8.0 MB, and the file's own room and the free room of its disk hold"),
                  std::string::npos)
            << log;
        EXPECT_EQ(vt::ReadFile(path), old);
        // Where the filled hole grew the file's tree of extents by a block,
        // ext4 keeps that block when the hole is punched again.
        const blkcnt_t kept = r.hole ? Stat(dir).st_blksize / 512 : 0;
        EXPECT_LE(Stat(path).st_blocks - blocks, kept);
        EXPECT_LE(int64_t(before) - int64_t(FreeBytes(dir)), int64_t(kept) * 512);
        unlink(filler.c_str());
        unlink(second.c_str());
        unlink(path.c_str());
    }
}

// A full disk, or one without a free inode, takes no new file beside a file
// with one name. The file itself then takes any text that fits in its own
// room and the free room, in place; a longer one is refused and the old
// bytes stay.
TEST(InsideExt4Image, AFullDiskSavesWhatFitsInTheFileItself)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.SavesOnExt4";
    ASSERT_TRUE(DiskIs(dir, EXT4_SUPER_MAGIC));
    const size_t mb = 1 << 20, free = 256 * 1024;
    const std::string old = Song(mb);
    struct Row {
        const char* what;
        bool noInode;  // else no room but `free`
        size_t size;
        bool saved;
    } rows[] = {
        {"the same length", false, mb, true},
        {"shorter", false, mb / 2, true},
        {"longer, within the free room", false, mb + free / 2, true},
        {"longer than the file's room and the free room", false, 2 * mb, false},
        {"no free inode", true, 2 * mb, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = vt::WriteFile(dir + "/song.ck", old), inodes = dir + "/inodes";
        const ino_t inode = Stat(path).st_ino;
        std::string filler;
        if (r.noInode) {
            ASSERT_EQ(mkdir(inodes.c_str(), 0755), 0);
            for (int i = 0;; ++i) {
                const int fd = open((inodes + "/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd < 0) {
                    ASSERT_EQ(errno, ENOSPC);
                    break;
                }
                close(fd);
            }
        } else {
            filler = FillDisk(dir, free);
        }
        const std::vector<std::string> names = Entries(dir);
        std::string text = Song(r.size);
        std::replace(text.begin(), text.end(), 'S', 's');  // every line changed

        std::string log;
        {
            vt::LogCapture capture;
            EXPECT_EQ(WriteFileBytes(wxString(path), text.data(), text.size()), r.saved);
            log = std::string(capture.text.utf8_str());
        }
        const std::string now = vt::ReadFile(path);
        EXPECT_TRUE(now == (r.saved ? text : old)) << now.size() << " bytes: " << now.substr(0, 80);
        EXPECT_EQ(Stat(path).st_ino, inode);  // in place
        EXPECT_EQ(Entries(dir), names);
        if (r.saved)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find("can't write '" + path + "': the text needs 2.0 MB, and the file's own room "
                               "and the free room of its disk hold 1."),
                      std::string::npos)
                << log;
        if (r.noInode)
            wxFileName::Rmdir(wxString(inodes), wxPATH_RMDIR_RECURSIVE);
        else
            unlink(filler.c_str());
        unlink(path.c_str());
    }
}

// On btrfs an overwrite takes new room, and a reservation over the blocks a
// file has reserves none: the in-place save starts only with room for the
// whole text, so that the file holds the old bytes or the new ones.
TEST(InsideBtrfsImage, AnInPlaceSaveWritesTheWholeTextOrNothing)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.SavesOnBtrfs";
    ASSERT_TRUE(DiskIs(dir, BTRFS_SUPER_MAGIC));
    const std::string old = Song(4 << 20);
    std::string text = old;
    std::replace(text.begin(), text.end(), 'S', 's');  // the same length, every line changed
    const std::string path = vt::WriteFile(dir + "/song.ck", old), second = dir + "/second.ck";
    ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
    // Room for half the text: enough for an overwrite that takes no new blocks.
    const std::string filler = FillDisk(dir, old.size() / 2);
    const ino_t inode = Stat(path).st_ino;

    struct Row {
        const char* what;
        bool room;
        bool saved;
    } rows[] = {{"a nearly full disk", false, false}, {"room again", true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.room) {
            unlink(filler.c_str());
            FreeBytes(dir);
        }
        std::string log;
        {
            vt::LogCapture capture;
            EXPECT_EQ(WriteFileBytes(wxString(path), text.data(), text.size()), r.saved);
            log = std::string(capture.text.utf8_str());
        }
        const std::string now = vt::ReadFile(path);
        const size_t changed = static_cast<size_t>(std::count(now.begin(), now.end(), 's'));
        EXPECT_TRUE(now == (r.saved ? text : old))
            << now.size() << " bytes, " << changed << " of them changed; " << log;
        EXPECT_EQ(vt::ReadFile(second), now);
        EXPECT_EQ(Stat(path).st_ino, inode);  // in place
        if (!r.saved) {
            EXPECT_NE(log.find("the text needs 4.0 MB of free room, as this file system writes a changed file "
                               "anew, and the disk has "),
                      std::string::npos)
                << log;
        }
    }
}

// With compression, a text that grows in place is stored compressed, as an
// ordinary write stores it: no reservation makes btrfs write it raw.
TEST(InsideBtrfsImage, AGrownTextIsStoredCompressed)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.SavesOnBtrfs";
    ASSERT_TRUE(DiskIs(dir, BTRFS_SUPER_MAGIC));
    const std::string path = vt::WriteFile(dir + "/grow.ck", Song(1 << 20)), second = dir + "/grow2.ck";
    ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
    const ino_t inode = Stat(path).st_ino;
    std::string text = Song(8 << 20);
    std::replace(text.begin(), text.end(), 'S', 's');
    std::string log;
    {
        vt::LogCapture capture;
        EXPECT_TRUE(WriteFileBytes(wxString(path), text.data(), text.size()));
        log = std::string(capture.text.utf8_str());
    }
    EXPECT_EQ(log, "");
    EXPECT_TRUE(vt::ReadFile(second) == text);
    EXPECT_EQ(Stat(path).st_ino, inode);  // in place

    const unsigned most = 4096;
    std::vector<char> buffer(sizeof(fiemap) + most * sizeof(fiemap_extent));
    fiemap* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = most;
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(ioctl(fd, FS_IOC_FIEMAP, map), 0) << strerror(errno);
    close(fd);
    unsigned encoded = 0;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i)
        encoded += (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_ENCODED) != 0;
    EXPECT_GT(map->fm_mapped_extents, 0u);
    EXPECT_GT(encoded * 10, map->fm_mapped_extents * 9) << encoded << " of " << map->fm_mapped_extents;
    unlink(second.c_str());
    unlink(path.c_str());
}

// What another program wrote that still waits to go to disk has not taken
// its room yet: the free-room check counts it, and a text that does not fit
// is refused before a byte of it is written. The text is as long as the
// old one, whose blocks a reservation would find taken already.
TEST(InsideBtrfsImage, DataStillWaitingCountsAgainstTheRoom)
{
    const std::string dir = NamespaceDisk();
    if (dir.empty())
        GTEST_SKIP() << "runs only inside MountNamespace.SavesOnBtrfs";
    ASSERT_TRUE(DiskIs(dir, BTRFS_SUPER_MAGIC));
    const size_t mb = 1 << 20;
    const std::string old = Noise(6 * mb), text = Noise(6 * mb);
    const std::string path = vt::WriteFile(dir + "/noise.ck", old), second = dir + "/noise2.ck";
    ASSERT_EQ(link(path.c_str(), second.c_str()), 0);
    const std::string filler = FillDisk(dir, 8 * mb);
    // Written, not synced: the room it needs is not counted yet.
    const std::string waiting = dir + "/waiting";
    const int fd = open(waiting.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string noise = Noise(4 * mb);
    ASSERT_EQ(write(fd, noise.data(), noise.size()), ssize_t(noise.size()));
    close(fd);

    std::string log;
    {
        vt::LogCapture capture;
        EXPECT_FALSE(WriteFileBytes(wxString(path), text.data(), text.size()));
        log = std::string(capture.text.utf8_str());
    }
    EXPECT_TRUE(vt::ReadFile(path) == old);
    EXPECT_TRUE(vt::ReadFile(second) == old);
    EXPECT_NE(log.find("the text needs 6.0 MB of free room"), std::string::npos) << log;
    for (const std::string& name : {waiting, filler, second, path})
        unlink(name.c_str());
}

namespace {

std::string SelfPath()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// Runs the shell command `command`; returns its exit status, and what it
// wrote in `output`.
int RunCommand(const std::string& command, std::string& output)
{
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return -1;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, child)) > 0)
        output.append(buf, got);
    return pclose(child);
}

// Runs this binary's tests `suite`.* in a private mount namespace, on a disk
// that `mount` (shell commands) mounts at $VARDLE_DISK, a fresh empty folder;
// $VARDLE_IMAGE names a place for an image file. The disk exists only in
// that namespace and ends with it. Which inner tests passed is checked here.
void RunInMountNamespace(const std::string& kind, const std::string& mount, const std::string& suite,
                         std::initializer_list<const char*> tests)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting " << kind << " needs root";
    if (std::system("unshare -m true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -m is not permitted)";

    const std::string binary = SelfPath();
    ASSERT_FALSE(binary.empty());
    const std::string disk = vt::SharedDir(), image = vt::TempDir() + "/disk.img";
    ASSERT_EQ((binary + disk + image).find('\''), std::string::npos);
    const std::string command = "VARDLE_DISK='" + disk + "' VARDLE_IMAGE='" + image +
        "' unshare -m sh -c '" + mount + "; exec \"$0\" --gtest_filter=" + suite + ".*' '" + binary +
        "' 2>&1";
    std::string output;
    const int status = RunCommand(command, output);
    unlink(image.c_str());
    EXPECT_EQ(Entries(disk), std::vector<std::string> {});  // nothing outside the namespace
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot mount " << kind << " here: " << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    for (const char* name : tests)
        EXPECT_NE(output.find("[       OK ] " + suite + "." + name), std::string::npos) << name << "\n"
                                                                                        << output;
}

// The shell commands that make an image of `size` with `mkfs` and mount it;
// exit status 77 when the machine cannot mount it.
std::string ImageMount(const std::string& size, const std::string& mkfs, const std::string& package,
                       const std::string& options = "loop")
{
    return "truncate -s " + size + " \"$VARDLE_IMAGE\" && " + mkfs + " \"$VARDLE_IMAGE\" >/dev/null || "
           "{ echo \"cannot make the image (is " + package + " installed?)\"; exit 1; }; "
           "mount -o " + options + " \"$VARDLE_IMAGE\" \"$VARDLE_DISK\" || exit 77";
}

}  // namespace

TEST(MountNamespace, Saves)
{
    RunInMountNamespace("a small tmpfs", "mount -t tmpfs -o size=512k tmpfs \"$VARDLE_DISK\" || exit 77",
                        "InsideMountNamespace",
                        {"SaveThatDoesNotFitKeepsTheOldFile", "InPlaceSaveOnAFullDiskKeepsTheOldFile",
                         "AFileMountedOverAnotherIsWritten", "AFileBindMountedIntoAReadOnlyFolderIsWritten",
                         "ABindMountedSettingsFileIsWrittenAtExit"});
}

TEST(MountNamespace, SavesOnExt4)
{
    RunInMountNamespace("an ext4 image", ImageMount("16M", "mkfs.ext4 -q -F -m 0", "e2fsprogs"),
                        "InsideExt4Image",
                        {"AFailedSaveGivesBackTheRoomItTook", "AFullDiskSavesWhatFitsInTheFileItself"});
}

TEST(MountNamespace, SavesOnBtrfs)
{
    RunInMountNamespace("a btrfs image",
                        ImageMount("32M", "mkfs.btrfs -q -f --mixed", "btrfs-progs", "loop,compress=zstd"),
                        "InsideBtrfsImage",
                        {"AnInPlaceSaveWritesTheWholeTextOrNothing", "AGrownTextIsStoredCompressed",
                         "DataStillWaitingCountsAgainstTheRoom"});
}

// The shim brings the quota about in a child of this binary; a sanitizer's
// runtime must come first among the preloaded libraries.
TEST(SaveFile, AtTheDiskQuotaTheFileIsWrittenInPlace)
{
    std::string preload;
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/libasan.so") != std::string::npos)
            *static_cast<std::string*>(data) = name + " ";
        return 0;
    }, &preload);
    preload += VARDLE_QUOTA_SHIM;
    const std::string binary = SelfPath();
    ASSERT_FALSE(binary.empty());
    ASSERT_EQ((binary + preload).find('\''), std::string::npos);
    std::string output;
    const int status =
        RunCommand("LD_PRELOAD='" + preload + "' '" + binary + "' --gtest_filter=InsideQuota.* 2>&1", output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[       OK ] InsideQuota.ATextThatFitsInTheFileItselfIsWrittenInPlace"),
              std::string::npos)
        << output;
}
