/*
 * Derives an "exec chuck" run from text alone: the interpreter's path, a reason it cannot be
 * started, and the run's file names. Only interpreterProblem touches the file system.
 */
#include "controller/chuckrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>

wxString chuckInterpreterPath(const wxString& chuckPath)
{
    wxFileName fn(chuckPath, wxPATH_NATIVE);
    // For example, "/usr/local/x" has the directory "/usr/local" and the name "x", so it gives
    // "/usr/local/bin/chuck".
    fn.AppendDir(wxT("bin"));
    fn.SetName(wxT("chuck"));
    return fn.GetFullPath(wxPATH_NATIVE);
}

wxString interpreterProblem(const wxString& interpreter)
{
    const wxScopedCharBuffer name = interpreter.fn_str();
    struct stat st;
    if (stat(name.data(), &st) != 0)
        return errno == ENOENT ? wxString(wxT("there is no such file")) : wxSysErrorMsgStr(errno);
    if (S_ISDIR(st.st_mode))
        return wxT("it is a folder");
    if (!S_ISREG(st.st_mode))
        return wxT("it is not a regular file");
    if (access(name.data(), X_OK) != 0)
        return wxT("it is not executable");
    return wxString();
}

ChuckRun chuckRunFor(const wxString& fieldText)
{
    wxFileName ck(fieldText, wxPATH_NATIVE);
    ChuckRun run;
    run.lastFile = ck.GetFullPath(wxPATH_NATIVE);
    // A relative name: "./" leads to the same file.
    run.argument = fieldText.StartsWith(wxT("-")) ? wxT("./") + fieldText : fieldText;
    run.tabName = ck.GetFullName();
    return run;
}
