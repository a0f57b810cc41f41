// Reading and writing a file's bytes unchanged. Window-free, so that tests
// and benchmarks can call it directly.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The whole content of the regular file `path`. False when it cannot be
// opened or read completely; the toolkit's log says why.
bool ReadFileBytes(const wxString& path, std::string& bytes);

// Creates or truncates `path` and writes `size` bytes to it. False on any
// failure, reported through the toolkit's log.
bool WriteFileBytes(const wxString& path, const char* data, size_t size);
