// "exec chuck": running the interpreter on the file of the file field.
#include "controller/oscwindow.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include "controller/chuckrun.h"
#include "editor/edit.h"

void OSCWindow::OnExecChuck(wxCommandEvent&)
{
    const wxString interpreter = chuckInterpreterPath(chuck_path);
    const ChuckRun run = chuckRunFor(chuckFileName->GetValue());
    last_chuck_file = run.lastFile;

    // The launcher forks before it looks for the program, and a failed start
    // is then told only on the terminal: what can be known beforehand is
    // told here, and the tab is built all the same.
    const wxString problem = interpreterProblem(interpreter);
    if (problem.empty()) {
        // An argument vector, not a command line: no blank or quote in the
        // path or the file name can split it or add arguments.
        const wchar_t* argv[] = { interpreter.wc_str(), run.argument.wc_str(), nullptr };
        wxExecute(argv, wxEXEC_ASYNC, nullptr);
    } else {
        const wxString shown = wxFileName(interpreter).IsAbsolute()
                                   ? interpreter
                                   : wxGetCwd() + wxFILE_SEP_PATH + interpreter;
        wxLogError(wxT("The ChucK interpreter \"%s\" was not started: %s.\n"
                       "Set \"chuck path\" in the preferences to the folder above bin/chuck, "
                       "with a final slash (for Debian's chuck package: /usr/)."),
                   shown, problem);
    }

    // The control's own text conversion ends at a NUL and gives nothing for
    // a text with a byte that is not UTF-8. Such bytes become private-use
    // characters here, which no part of a declaration can be.
    const wxCharBuffer bytes = m_edit->GetTextRaw();
    const wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    createControllerTabs(run.tabName, wxString(bytes.data(), lenient, bytes.length()));
}
