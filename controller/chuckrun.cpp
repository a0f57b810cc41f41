#include "controller/chuckrun.h"

#include <wx/filename.h>

wxString chuckInterpreterPath(const wxString& chuckPath)
{
    wxFileName fn(chuckPath, wxPATH_NATIVE);
    fn.AppendDir(wxT("bin"));
    fn.SetName(wxT("chuck"));
    return fn.GetFullPath(wxPATH_NATIVE);
}

ChuckRun chuckRunFor(const wxString& fieldText)
{
    wxFileName ck(fieldText, wxPATH_NATIVE);
    ChuckRun run;
    run.lastFile = ck.GetFullPath(wxPATH_NATIVE);
    run.argument = fieldText;
    run.tabName = ck.GetFullName();
    return run;
}
