// Writing a file over itself once the room for its new content is sure.
#include "files/room.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

wxString Size(uint64_t bytes)
{
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), wxT("0 bytes"));
}

// File systems that write every change to new blocks: there an overwrite
// needs as much free room as it writes, and a reservation over blocks the
// file already has takes none.
bool WritesElsewhere(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<uint32_t>(fs.f_type)) {
    case BTRFS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case 0x2fc12fc1:  // ZFS
    case 0xca451a4e:  // bcachefs
        return true;
    }
    return false;
}

// The free room the system reports for the disk of `fd`; unknown is no limit.
uint64_t FreeRoom(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return UINT64_MAX;
    return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_bsize);
}

using Ranges = std::vector<std::pair<off_t, off_t>>;

// The holes of the file `fd` (of `length` bytes) that begin before `end`,
// as ranges that end on a block; the file offset is left at the start.
Ranges Holes(int fd, off_t length, off_t end, blksize_t block)
{
    Ranges holes;
    for (off_t at = 0; at < end;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0 || hole >= end || hole >= length)
            break;
        off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0)  // a hole up to the end, whose last block is one too
            data = length + block;
        holes.emplace_back(hole, data);
        at = data;
    }
    (void)::lseek(fd, 0, SEEK_SET);
    return holes;
}

// Gives back what a reservation over the file `fd` (of `length` bytes, with
// these holes before it) took: the holes it filled, and whatever lies past
// the end, which a cut to the same length frees.
void GiveBack(int fd, off_t length, const Ranges& holes)
{
    const int err = errno;
    for (const auto& h : holes)
        (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, h.first, h.second - h.first);
    (void)::ftruncate(fd, length);
    errno = err;
}

// Makes sure that writing `size` bytes over the regular file `fd` (whose
// status is `st`) cannot meet a full disk or quota halfway. False, with
// `why` said, when there is no room; the disk is then as it was.
bool Reserve(int fd, const struct stat& st, size_t size, wxString& why)
{
    if (size == 0)
        return true;
    if (WritesElsewhere(fd)) {
        // No reservation there: it would hold nothing, and btrfs writes
        // reserved blocks raw, uncompressed. Data still waiting to be
        // written has not taken its room yet, nor has a file just removed
        // given its room back; both count once the disk is synced.
        (void)::syncfs(fd);
        const uint64_t free = FreeRoom(fd);
        if (free >= size)
            return true;
        why = wxString::Format(wxT("the text needs %s of free room, as this file system writes a changed "
                                   "file anew, and the disk has %s free"),
                               Size(size), Size(free));
        return false;
    }
    const Ranges holes = Holes(fd, st.st_size, static_cast<off_t>(size), st.st_blksize);
    int r;
    do
        r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (r != 0 && errno == EINTR);
    // A file system that cannot reserve is written as it is.
    if (r == 0 || (errno != ENOSPC && errno != EDQUOT && errno != EFBIG))
        return true;
    const int err = errno;
    // What the system reserved before it ran out stays taken otherwise.
    GiveBack(fd, st.st_size, holes);
    if (err == EDQUOT)
        why = wxString::Format(wxT("the text needs %s, more than the disk quota leaves"), Size(size));
    else if (err == EFBIG)
        why = wxString::Format(wxT("the text of %s is larger than this file system keeps in one file"),
                               Size(size));
    else if (const uint64_t free = FreeRoom(fd); free != UINT64_MAX)
        why = wxString::Format(wxT("the text needs %s, and the file's own room and the free room of its "
                                   "disk hold %s"),
                               Size(size), Size(static_cast<uint64_t>(st.st_blocks) * 512 + free));
    else
        why = wxString::Format(wxT("the text needs %s, more than its disk has free"), Size(size));
    return false;
}

// Writing clears the set-user-ID and set-group-ID bits unless root writes;
// the file's owner may set them again, anyone else keeps the system's rule.
bool RestoreMode(int fd, mode_t mode)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    return (now.st_mode & 07777) == (mode & 07777) || ::fchmod(fd, mode & 07777) == 0 ||
           errno == EPERM;
}

}  // namespace

bool WriteInPlace(Descriptor file, const char* data, size_t size, wxString& why)
{
    const int fd = file.get();
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && !Reserve(fd, st, size, why))
        return false;
    bool ok = WriteAll(fd, data, size);
    // Devices such as /dev/null can be neither cut nor synced; a file can,
    // and the sync reports a write the disk did not take.
    if (ok && regular)
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && RestoreMode(fd, st.st_mode) &&
             ::fsync(fd) == 0;
    struct stat now;
    if (!ok && regular && ::fstat(fd, &now) == 0)
        GiveBack(fd, now.st_size, Ranges());
    if (file.Close(ok))
        return true;
    why = wxSysErrorMsgStr(errno);
    return false;
}
