#include "editor/filebytes.h"

#include <wx/file.h>
#include <wx/log.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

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

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::min<size_t>(size, 1u << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Truncates and writes the file itself: for devices, for files in a folder
// that takes no new file and for files that are mount points.
bool WriteInPlace(const std::string& path, const wxString& name, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        wxLogSysError(wxT("can't open file '%s'"), name);
        return false;
    }
    bool ok = WriteAll(fd, data, size);
    struct stat st;
    // Devices such as /dev/null cannot be synced; a file can, and the sync
    // reports a write the disk did not take.
    if (ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        ok = ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        wxLogSysError(err, wxT("can't write file '%s'"), name);
    return ok;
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

}  // namespace

std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
            break;
        const std::string link(target, static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        if (link[0] == '/' || slash == std::string::npos)
            path = link;
        else
            path = path.substr(0, slash + 1) + link;
    }
    return path;
}

bool WriteFileBytes(const wxString& name, const char* data, size_t size)
{
    const std::string target = FollowLinks(std::string(name.fn_str()));
    if (target.empty()) {
        wxLogSysError(ENOENT, wxT("can't open file '%s'"), name);
        return false;
    }
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if ((exists && !S_ISREG(old.st_mode)) || (!exists && errno != ENOENT))
        return WriteInPlace(target, name, data, size);
    if (exists) {
        // Whether the file may be written is the file's own permission, not
        // its folder's, as it was when the file was written in place.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) {
            wxLogSysError(wxT("can't open file '%s'"), name);
            return false;
        }
        ::close(probe);
    }

    // A new file gets the mode a created file gets (the umask applies); an
    // old one's text stays private to its readers while it is written.
    std::string tmp;
    const int fd = CreateTemporary(target, exists ? 0600 : 0666, tmp);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return WriteInPlace(target, name, data, size);
        wxLogSysError(wxT("can't create a temporary file beside '%s'"), name);
        return false;
    }

    bool ok = true;
    if (exists) {
        // Owner first: changing it clears the set-user-ID bits. A user who
        // may not give the file away keeps at least its group where allowed.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, data, size) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    const bool replaced = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (ok && !replaced)
        err = errno;
    if (!replaced) {
        ::unlink(tmp.c_str());
        // A file mounted over another (as containers do) cannot be
        // replaced, only written.
        if (ok && (err == EBUSY || err == EXDEV))
            return WriteInPlace(target, name, data, size);
        wxLogSysError(err, wxT("can't write file '%s'"), name);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}
