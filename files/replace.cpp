// Replacing a file by a new one under its name, the old one's identity kept.
#include "files/replace.h"

#include <wx/log.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "files/descriptor.h"
#include "files/pathname.h"

namespace {

// Opens a new file beside `target` under a name nobody uses.
int CreateTemporary(const std::string& target, mode_t mode, std::string& tmp)
{
    static std::mt19937 random{std::random_device{}()};
    const PathSplit split = SplitAtLastSlash(target);
    // Short enough for any name limit, and hidden from folder listings.
    const std::string base = split.name.substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = split.folder + "." + base + "." + std::to_string(random() % 1000000) + "~";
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

// What writing in place keeps where the new file failed for `err`; failed
// where the old file would meet the same failure. A full disk or quota has
// no room for the new file, yet the old one has its own; a folder may take
// no new name where the file itself is writable.
Outcome KeptDespite(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return Outcome::keepsOwnRoom;
    if (err == EROFS || err == EACCES || err == EPERM)
        return Outcome::keepsFolder;
    return Outcome::failed;
}

// Fills the new file `file`, named `tmp`, and renames it over `target`;
// the caller removes it where it is not renamed.
Outcome FillAndRename(Descriptor file, const std::string& tmp, const std::string& target, const char* data,
                      size_t size, int oldFd, const struct stat* old, wxString& why)
{
    const int fd = file.get();
    if (old && !TakeOver(fd, oldFd, *old))
        return Outcome::keepsOwner;
    const bool written = WriteAll(fd, data, size);
    // After the access list, whose mask is the mode's group bits, and after
    // the last write, which clears the set-ID bits of a non-root saver.
    if (written && old && ::fchmod(fd, old->st_mode & 07777) != 0)
        return Outcome::keepsMode;
    if (!file.Close(written && ::fsync(fd) == 0)) {
        const int err = errno;
        const Outcome keeps = old ? KeptDespite(err) : Outcome::failed;
        if (keeps == Outcome::failed)
            why = wxSysErrorMsgStr(err);
        return keeps;
    }
    if (::rename(tmp.c_str(), target.c_str()) == 0) {
        // The rename itself reaches the disk with the folder.
        SyncFolder(target);
        return Outcome::replaced;
    }
    const int err = errno;
    // Refused for a file mounted over another (as containers have them), or
    // in a folder that takes new names but lets none be replaced (append-
    // only): such a file can still be written. A sticky folder refuses no
    // one here, as the saver took the file over and so owns it or is root.
    if (err == EPERM || err == EACCES || err == EBUSY || err == EXDEV)
        return Outcome::keepsPlace;
    why = wxSysErrorMsgStr(err);
    return Outcome::failed;
}

}  // namespace

Outcome ReplaceByRename(const std::string& target, const char* data, size_t size, int oldFd,
                        const struct stat* old, wxString& why)
{
    // A new file gets the mode a created file gets (the umask applies); an
    // old one's text stays private to its readers while it is written.
    std::string tmp;
    Descriptor file(CreateTemporary(target, old ? 0600 : 0666, tmp));
    if (!file) {
        const int err = errno;
        // Without an old file the create in place then says why.
        const Outcome keeps = KeptDespite(err);
        if (keeps == Outcome::failed)
            why = wxT("no temporary file can be made beside it: ") + wxSysErrorMsgStr(err);
        return keeps;
    }
    const Outcome outcome = FillAndRename(std::move(file), tmp, target, data, size, oldFd, old, why);
    // Removed before anything else, so that the room it took is free for
    // the old file.
    if (outcome != Outcome::replaced)
        ::unlink(tmp.c_str());
    return outcome;
}
