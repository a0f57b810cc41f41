// Reading and writing a file's bytes unchanged. Window-free, so that tests
// and benchmarks can call it directly.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The whole content of the regular file `path`. False when it cannot be
// opened or read completely; the toolkit's log says why.
bool ReadFileBytes(const wxString& path, std::string& bytes);

// The file at the end of a chain of symbolic links; `path` itself when it
// is no link. A relative link is taken relative to the link's folder. A
// chain that does not end stops at a link, which opening then reports.
std::string FollowLinks(std::string path);

// Replaces the content of `path` by `size` bytes so that the file on disk
// is at every moment either its old content or the whole new one: the
// bytes go to a temporary file beside it, which is synced and then renamed
// over it. The file keeps its permission bits and, where the system allows,
// its owner; a symbolic link stays a link and its target is written. Only
// where no file can be made in the folder, or the file is a mount point of
// its own, is it written in place; so are targets that are not regular
// files (devices).
// False on any failure, reported through the toolkit's log; the old file is
// then as it was.
bool WriteFileBytes(const wxString& path, const char* data, size_t size);
