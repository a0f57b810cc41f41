// Paths taken apart as text at their last '/'.
#include <gtest/gtest.h>

#include "files/pathname.h"

TEST(PathName, SplitAtTheLastSlash)
{
    // The folder keeps every character up to and including the last slash, and the name is the
    // rest, empty after a trailing slash; FolderOf then drops one slash, so "a//b" gives "a/".
    struct {
        const char* path;
        PathSplit split;
        const char* folderOf;
    } cases[] = {
        {"a", {"", "a"}, "."},
        {"", {"", ""}, "."},
        {"/a", {"/", "a"}, "/"},
        {"//a", {"//", "a"}, "/"},
        {"a/b", {"a/", "b"}, "a"},
        {"/a/b.ck", {"/a/", "b.ck"}, "/a"},
        {"a//b", {"a//", "b"}, "a/"},
        {"/a/b/", {"/a/b/", ""}, "/a/b"},
        {"../a", {"../", "a"}, ".."},
    };
    for (const auto& c : cases) {
        const PathSplit split = SplitAtLastSlash(c.path);
        EXPECT_EQ(split.folder, c.split.folder) << c.path;
        EXPECT_EQ(split.name, c.split.name) << c.path;
        // An empty folder gives "." and a folder made only of slashes gives "/", as "//a" shows.
        EXPECT_EQ(FolderOf(c.path), c.folderOf) << c.path;
    }
}
