// A path taken apart as text at its last '/', as the system takes it apart.
#pragma once

#include <string>

struct PathSplit {
    std::string folder;  // up to and with the last '/'; empty for a bare name
    std::string name;    // what follows it
};

PathSplit SplitAtLastSlash(const std::string& path);

// The folder that holds the entry `path`: "." for a bare name, "/" for one
// in the root.
std::string FolderOf(const std::string& path);
