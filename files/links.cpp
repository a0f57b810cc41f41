// Following a chain of symbolic links as the system would.
#include "files/filebytes.h"

#include <wx/log.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/pathname.h"

namespace {

// The system's protection of links, whatever the machine's setting: in a
// sticky folder that everyone may write into, a link is followed only when
// it is the follower's own or the folder owner's. Another user's link there
// would otherwise steer a save into the saver's own files.
bool MayFollow(const std::string& link, const struct stat& st)
{
    if (st.st_uid == ::geteuid())
        return true;
    struct stat folder;
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & shared) != shared || folder.st_uid == st.st_uid;
}

}  // namespace

std::string FollowLinks(std::string path, wxString* refused)
{
    // As many links in a row as the system follows.
    const int most = 40;
    wxString why;
    int hops = 0;
    for (;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (hops == most) {
            why = wxString::Format(wxT("it is link %d in a row, and the system follows %d at most"), most + 1,
                                   most);
            break;
        }
        if (!MayFollow(path, st)) {
            why = wxT("it is a link of another user in a folder that everyone may write into");
            break;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
            why = wxT("it is a link that cannot be read: ") + wxSysErrorMsgStr(n < 0 ? errno : ENAMETOOLONG);
            break;
        }
        const std::string link(target, static_cast<size_t>(n));
        path = link[0] == '/' ? link : SplitAtLastSlash(path).folder + link;
    }
    if (refused)
        *refused = why;
    if (hops == 0)
        return path;
    // `a/../b` where `a` is a link is not `b`: callers that tidy names as
    // text would otherwise reach another file.
    const std::string base = SplitAtLastSlash(path).name;
    if (char* real = ::realpath(FolderOf(path).c_str(), nullptr)) {
        const std::string folder(real);
        std::free(real);
        if (base != "." && base != ".." && !base.empty())
            path = (folder == "/" ? "" : folder) + "/" + base;
    }
    return path;
}
