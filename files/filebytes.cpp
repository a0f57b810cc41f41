#include "files/filebytes.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "files/descriptor.h"
#include "files/links.h"
#include "files/room.h"

bool ReadFileBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    wxFile file;
    if (!file.Open(path))  // the toolkit logs why
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    // One byte of room, so that a file of the expected size ends with one
    // read that returns nothing; a file that grows meanwhile is read whole.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = file.Read(&buffer[got], buffer.size() - got);
        if (n == wxInvalidOffset)  // logged by the toolkit
            return false;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    buffer.resize(got);
    bytes.swap(buffer);
    return true;
}

namespace {

// Every refusal names the file and says why, in plain words.
void Refuse(const wxString& name, const wxString& why)
{
    wxLogError(wxT("can't write '%s': %s"), name, why);
}

// Opens a new file beside `target` under a name nobody uses.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tmp)
{
    static std::mt19937 random{std::random_device{}()};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Short enough for any name limit, and hidden from folder listings.
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = folder + "." + base + "." + std::to_string(random() % 1000000) + "~";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The names of the extended attributes of `fd`, as far as the caller may
// see them; false when they cannot be listed.
bool AttributeNames(int fd, std::set<std::string>& names)
{
    names.clear();
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t len = ::flistxattr(fd, nullptr, 0);
        if (len < 0)
            return errno == ENOTSUP;  // a file system without them
        std::string list(static_cast<size_t>(len), '\0');
        const ssize_t got = ::flistxattr(fd, &list[0], list.size());
        if (got < 0 && errno == ERANGE)
            continue;  // grew meanwhile
        if (got < 0)
            return false;
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const size_t end = list.find('\0', at);
            names.insert(list.substr(at, end - at));
            at = end == std::string::npos ? list.size() : end + 1;
        }
        return true;
    }
    return false;
}

// Gives `to` exactly the extended attributes of `from`: an access list is
// one of them.
bool CopyAttributes(int from, int to)
{
    std::set<std::string> names, present;
    if (!AttributeNames(from, names) || !AttributeNames(to, present))
        return false;
    // Such as an access list inherited from the folder's default one.
    for (const std::string& name : present)
        if (!names.count(name) && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : names) {
        std::string value;
        ssize_t len = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (len >= 0) {
            value.resize(static_cast<size_t>(len));
            len = ::fgetxattr(from, name.c_str(), &value[0], value.size());
        }
        if (len < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(len), 0) != 0)
            return false;
    }
    return true;
}

// Makes the new file `tmp` the old one `old` in all but its content and its
// mode, which follows the last write; false where the system does not allow
// that to this user.
bool TakeOver(int tmp, int oldFd, const struct stat& old)
{
    if (::fchown(tmp, old.st_uid, old.st_gid) != 0 || !CopyAttributes(oldFd, tmp))
        return false;
    struct stat now;
    return ::fstat(tmp, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

void SyncFolder(const std::string& target)
{
    const Descriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        (void)::fsync(dir.get());
}

// Only files and devices such as /dev/null take a text: opening a FIFO
// waits for a reader, and a folder, a socket or a disk is no place for one.
bool TakesText(const struct stat& st, const wxString& name)
{
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))
        return true;
    Refuse(name, wxT("it is not a regular file"));
    return false;
}

// Failures of the new file that leave the old one writable: no room for
// it, or a folder that takes no new name (read-only, or closed to the
// saver, with the file bind-mounted or writable in it).
bool FileMayStillTakeIt(int err)
{
    return err == ENOSPC || err == EDQUOT || err == EROFS || err == EACCES || err == EPERM;
}

enum class Replace { done, failed, inPlace };

// Writes the bytes to a temporary file beside `target` and renames it over
// `target`. With `oldFd` (the old file, whose status is `old`) the new file
// must first take over everything of the old one but its content. Where
// the new file cannot be made, filled or synced for the reasons above, or
// cannot replace the old one, the old file is to be written in place.
Replace ReplaceByRename(const std::string& target, const wxString& name, const char* data,
                        size_t size, int oldFd, const struct stat* old)
{
    // A new file gets the mode a created file gets (the umask applies); an
    // old one's text stays private to its readers while it is written.
    std::string tmp;
    Descriptor file(CreateTemporary(target, old ? 0600 : 0666, tmp));
    const int fd = file.get();
    if (!file) {
        // Without an old file the create in place then says why.
        if (FileMayStillTakeIt(errno))
            return Replace::inPlace;
        Refuse(name, wxT("no temporary file can be made beside it: ") + wxSysErrorMsgStr(errno));
        return Replace::failed;
    }
    if (old && !TakeOver(fd, oldFd, *old)) {
        file.Close(false);
        ::unlink(tmp.c_str());
        return Replace::inPlace;
    }
    bool ok = WriteAll(fd, data, size);
    // After the access list, whose mask is the mode's group bits, and after
    // the last write, which clears the set-ID bits of a non-root saver.
    if (ok && old && ::fchmod(fd, old->st_mode & 07777) != 0) {
        file.Close(false);
        ::unlink(tmp.c_str());
        return Replace::inPlace;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = file.Close(ok);
    if (!ok) {
        const int err = errno;
        // Removed first, so that the room it took is free for the old file.
        ::unlink(tmp.c_str());
        if (old && FileMayStillTakeIt(err))
            return Replace::inPlace;
        Refuse(name, wxSysErrorMsgStr(err));
        return Replace::failed;
    }
    if (::rename(tmp.c_str(), target.c_str()) == 0) {
        // The rename itself reaches the disk with the folder.
        SyncFolder(target);
        return Replace::done;
    }
    const int err = errno;
    ::unlink(tmp.c_str());
    // Refused for a file mounted over another (as containers have them), or
    // in a folder that takes new names but lets none be replaced (append-
    // only): such a file can still be written. A sticky folder refuses no
    // one here, as the saver took the file over and so owns it or is root.
    if (err == EPERM || err == EACCES || err == EBUSY || err == EXDEV)
        return Replace::inPlace;
    Refuse(name, wxSysErrorMsgStr(err));
    return Replace::failed;
}

}  // namespace

bool WriteFileBytes(const wxString& name, const char* data, size_t size)
{
    wxString why;
    const std::string target = FollowLinks(std::string(name.fn_str()), &why);
    if (!why.empty()) {
        const wxString hop(target.c_str(), *wxConvFileName);
        if (hop == name)
            Refuse(name, why);
        else
            wxLogError(wxT("can't write '%s', where '%s' leads: %s"), hop, name, why);
        return false;
    }
    if (target.empty()) {
        Refuse(name, wxSysErrorMsgStr(ENOENT));
        return false;
    }
    struct stat old;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            Refuse(name, wxSysErrorMsgStr(errno));
            return false;
        }
        switch (ReplaceByRename(target, name, data, size, -1, nullptr)) {
        case Replace::done:
            return true;
        case Replace::failed:
            return false;
        case Replace::inPlace:
            break;
        }
        // A folder that takes no temporary file takes no new file either;
        // the open says so.
        Descriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file) {
            Refuse(name, wxSysErrorMsgStr(errno));
            return false;
        }
        if (WriteInPlace(std::move(file), data, size, why))
            return true;
        Refuse(name, why);
        return false;
    }
    if (!TakesText(old, name))
        return false;

    // Whether the file may be written is the file's own permission, not its
    // folder's. Opened without creating it: the kernel's protection of
    // other users' files in sticky folders refuses a creating open. Without
    // waiting, and without following a link put there since the walk.
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    const int fd = file.get();
    if (!file || ::fstat(fd, &old) != 0) {
        Refuse(name, wxSysErrorMsgStr(errno));
        return false;
    }
    if (!TakesText(old, name))
        return false;
    // Opening was not to wait; a device, such as a terminal, takes its
    // bytes at its own pace.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A second name would keep the old content after a rename.
    if (S_ISREG(old.st_mode) && old.st_nlink == 1) {
        switch (ReplaceByRename(target, name, data, size, fd, &old)) {
        case Replace::done:
            return true;
        case Replace::failed:
            return false;
        case Replace::inPlace:
            break;
        }
    }
    if (WriteInPlace(std::move(file), data, size, why))
        return true;
    Refuse(name, why);
    return false;
}
