#include "editor/filebytes.h"

#include <wx/file.h>
#include <wx/log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

// Truncates and writes the file itself.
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

}  // namespace

bool WriteFileBytes(const wxString& name, const char* data, size_t size)
{
    return WriteInPlace(std::string(name.fn_str()), name, data, size);
}
