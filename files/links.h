// Names as links lead. FollowLinks, an entry point, is declared in
// files/filebytes.h; this is what the writer shares with it.
#pragma once

#include <string>

// The folder that holds the entry `path`: "." for a bare name, "/" for one
// in the root.
std::string FolderOf(const std::string& path);
