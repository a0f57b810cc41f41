// Reading and writing a file's bytes unchanged. Window-free, so that tests,
// benchmarks, the editor and the settings call it directly.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The whole content of the regular file `path`. False when it cannot be
// opened or read completely; the toolkit's log says why.
bool ReadFileBytes(const wxString& path, std::string& bytes);

// The file at the end of a chain of symbolic links; `path` itself when it
// is no link. A relative link is taken relative to the link's folder, and
// once a link was followed, that folder is given as the system resolves it,
// so that `..` after a linked folder names the file the system opens. The
// walk stops at a link the system would not follow either: the 41st in a
// row, or one that its protection refuses to the caller (another user's,
// in a sticky folder that everyone may write into, unless it is the folder
// owner's), whatever the machine's setting. It then gives that link, and
// `refused` says why in plain words; otherwise `refused` is emptied.
std::string FollowLinks(std::string path, wxString* refused = nullptr);

// Replaces the content of `path` by `size` bytes; only the content changes.
// A symbolic link stays a link and its target is written; a link that the
// system would not follow (see FollowLinks) is not, and nothing is.
// Where a new file can be made that is the old one in all but its content
// (one link, the same owner and group, every extended attribute, an access
// list among them, and the whole mode, set-ID bits too), the bytes go to a
// temporary file beside it, readable only as the old file is, which is
// synced and renamed over it: the file on disk is at every moment either
// its old content or the whole new one. Otherwise, and where that new file
// finds no room or no folder that takes it (a full disk or quota, a file
// bind-mounted into a read-only folder), the file is written in place,
// once the room for the new length is sure, so that a full disk or quota
// leaves the old content and gives back what the reservation took.
// Where the file system writes every change to new blocks (btrfs), there
// is no reservation: the save starts only when the free room it reports,
// once the disk is synced, holds the whole text.
// Either way the mode is given again after the last write; a saver who may
// not set the set-ID bits keeps the system's rule, which clears them.
// What remains: an in-place write that fails after it began leaves part of
// the new content. That happens on a disk error, when others fill the disk
// or quota meanwhile, on btrfs when a quota group limits the file or the
// free room it reports holds room it keeps for its own records (a small
// disk that mixes both), and over blocks the file shares with a copy
// (reflinks on XFS), whose overwrite takes new ones.
// Devices are written as they are; a FIFO, socket, folder or disk is
// refused at once, without waiting for a reader.
// False on any failure, reported through the toolkit's log as "can't write
// '<name>': <why>", naming the size of the text and the free room when
// there is too little.
bool WriteFileBytes(const wxString& path, const char* data, size_t size);
