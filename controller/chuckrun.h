// What "exec chuck" derives from the settings and the file field, without
// any window: the interpreter's path and the three names of the run.
#pragma once

#include <wx/string.h>

// The interpreter: "bin" appended to the directories of `chuckPath` and its
// name replaced by "chuck" (an extension it has stays).
wxString chuckInterpreterPath(const wxString& chuckPath);

// Why `interpreter` cannot be started, or an empty text when it names an
// executable regular file (links followed). A relative path is taken from
// the current folder, as the launcher takes it.
wxString interpreterProblem(const wxString& interpreter);

struct ChuckRun {
    wxString lastFile;  // the field text reassembled as a native path
    wxString argument;  // the field text itself, "./" in front when it starts
                        // with '-', so that it names the file, not an option
    wxString tabName;   // the file's full name, without its directories
};

ChuckRun chuckRunFor(const wxString& fieldText);
