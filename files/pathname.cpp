/*
 * Splits a path as text at its last slash and derives the folder that holds the entry.
 */
#include "files/pathname.h"

PathSplit SplitAtLastSlash(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderOf(const std::string& path)
{
    std::string folder = SplitAtLastSlash(path).folder;
    if (folder.empty())
        return ".";
    // For example, "a/b" gives "a" and "/b" gives "/".
    if (folder.size() > 1)
        folder.pop_back();  // the root keeps its slash
    return folder;
}
