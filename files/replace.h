// Replacing a file by a new one under its name, the old one's identity kept.
#pragma once

#include <wx/string.h>

#include <sys/stat.h>

#include <cstddef>
#include <string>

// How a save ends: the file replaced, a failure, or a reason to write the
// old file in place instead, named by what writing in place keeps.
enum class Outcome {
    replaced,      // the new file has the name, on disk with its folder
    failed,        // `why` says why; the old file is as it was
    keepsDevice,   // a device, which a new file would turn into a plain one
    keepsNames,    // the file's other names, which a rename would leave on
                   // the old content
    keepsOwner,    // an owner, group or attribute (an access list among
                   // them) that this saver cannot give a new file
    keepsMode,     // a mode that this saver cannot give a new file
    keepsPlace,    // a file mounted over another, or in a folder that lets
                   // none of its names be replaced (append-only)
    keepsOwnRoom,  // the text goes into the file's own room: the disk or
                   // quota has none for a second copy
    keepsFolder,   // the folder as it is: it takes no new name (read-only,
                   // or closed to the saver, the file bind-mounted or
                   // writable in it)
};

// Writes the bytes to a new file beside `target`, syncs it and renames it
// over `target`. With `oldFd` (the old file, whose status is `old`) the new
// file first takes over all of the old one but its content, and gets its
// mode after the last write; the text stays private to the old file's
// readers meanwhile. Without one (-1 and null), the new file gets the mode
// a created file gets. Where the new file cannot be made, filled or renamed
// but the old one may still take the text, one of the `keeps` outcomes
// says why; the new file is then removed again.
Outcome ReplaceByRename(const std::string& target, const char* data, size_t size, int oldFd,
                        const struct stat* old, wxString& why);
