// Writing a file over itself, once the room for its new content is sure.
#pragma once

#include <wx/string.h>

#include <cstddef>

#include "files/descriptor.h"

// Writes `size` bytes over the open file `file`, from its start, and closes
// it. A regular file first gets the room for its new length: a write over
// blocks the file already has needs no new ones, so a full disk or quota
// leaves the old content, and what the reservation took is given back.
// Where the file system writes every change to new blocks (btrfs and its
// like) nothing is reserved; the free room, once the disk is synced, must
// hold the whole text instead. The file is then cut to the new length,
// given its mode again and synced. A device takes the bytes as they are.
// False with `why` said in plain words.
bool WriteInPlace(Descriptor file, const char* data, size_t size, wxString& why);
