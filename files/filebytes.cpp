#include "files/filebytes.h"

#include <wx/file.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "files/descriptor.h"
#include "files/replace.h"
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

// Only files and devices such as /dev/null take a text: opening a FIFO
// waits for a reader, and a folder, a socket or a disk is no place for one.
bool TakesText(const struct stat& st, const wxString& name)
{
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))
        return true;
    Refuse(name, wxT("it is not a regular file"));
    return false;
}

// The one choice between replacing the file and writing it in place. The
// old file is open as `old`, with the status `st`; a new one has neither.
// It is replaced where a new file can be all that it was, and otherwise
// written in place for what that keeps.
bool ReplaceOrWriteInPlace(const std::string& target, Descriptor old, const struct stat* st,
                           const char* data, size_t size, wxString& why)
{
    Outcome outcome;
    if (st && !S_ISREG(st->st_mode))
        outcome = Outcome::keepsDevice;
    else if (st && st->st_nlink != 1)
        outcome = Outcome::keepsNames;
    else
        outcome = ReplaceByRename(target, data, size, old.get(), st, why);
    switch (outcome) {
    case Outcome::replaced:
        return true;
    case Outcome::failed:
        return false;
    case Outcome::keepsDevice:
    case Outcome::keepsNames:
    case Outcome::keepsOwner:
    case Outcome::keepsMode:
    case Outcome::keepsPlace:
    case Outcome::keepsOwnRoom:
    case Outcome::keepsFolder:
        break;
    }
    if (!old) {
        // A folder that takes no temporary file takes no new file either;
        // the open says so.
        old = Descriptor(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!old) {
            why = wxSysErrorMsgStr(errno);
            return false;
        }
    }
    return WriteInPlace(std::move(old), data, size, why);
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
    struct stat st;
    Descriptor old;
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            Refuse(name, wxSysErrorMsgStr(errno));
            return false;
        }
    } else {
        if (!TakesText(st, name))
            return false;
        // Whether the file may be written is the file's own permission, not
        // its folder's. Opened without creating it: the kernel's protection
        // of other users' files in sticky folders refuses a creating open.
        // Without waiting, and without following a link put there since the
        // walk.
        old = Descriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (!old || ::fstat(old.get(), &st) != 0) {
            Refuse(name, wxSysErrorMsgStr(errno));
            return false;
        }
        if (!TakesText(st, name))
            return false;
        // Opening was not to wait; a device, such as a terminal, takes its
        // bytes at its own pace.
        (void)::fcntl(old.get(), F_SETFL, ::fcntl(old.get(), F_GETFL) & ~O_NONBLOCK);
    }
    const struct stat* status = old ? &st : nullptr;
    if (ReplaceOrWriteInPlace(target, std::move(old), status, data, size, why))
        return true;
    Refuse(name, why);
    return false;
}
