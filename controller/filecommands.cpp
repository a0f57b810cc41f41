// The File menu's open, save, save as and close.
#include "controller/oscwindow.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "editor/edit.h"

namespace {

// The editor's own save. A name that it asked for is the text's file from
// now on, so the field shows it: "exec chuck" runs the file just written.
void SaveShowingNewName(Edit* edit, wxTextCtrl* field)
{
    const bool unnamed = edit->GetFilename().IsEmpty();
    if (edit->SaveFile() && unnamed && !edit->GetFilename().IsEmpty())
        field->SetValue(edit->GetFilename());
}

}  // namespace

void OSCWindow::OnFileOpen(wxCommandEvent&)
{
    if (!m_edit)
        return;
    wxFileDialog dlg(this, wxT("Open file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition);
    if (dlg.ShowModal() != wxID_OK)
        return;
    // The editor holds the normalised full path after the load; a file that
    // could not be read changed nothing.
    if (FileOpen(dlg.GetPath()))
        chuckFileName->SetValue(m_edit->GetFilename());
}

void OSCWindow::OnFileSave(wxCommandEvent&)
{
    if (!m_edit || !m_edit->Modified())
        return;
    SaveShowingNewName(m_edit, chuckFileName);
}

void OSCWindow::OnFileSaveAs(wxCommandEvent&)
{
    if (!m_edit)
        return;
    wxFileDialog dlg(this, wxT("Save file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition);
    if (dlg.ShowModal() != wxID_OK)
        return;
    // The editor edits the new file from now on, as after an open.
    if (m_edit->SaveFile(dlg.GetPath()))
        chuckFileName->SetValue(m_edit->GetFilename());
}

void OSCWindow::OnFileClose(wxCommandEvent&)
{
    // Never empties a text out of view.
    if (!EditorShown())
        return;
    if (m_edit->Modified()) {
        const int answer = wxMessageBox(_("Text is not saved, save before closing?"), _("Close"),
                                        wxYES_NO | wxICON_QUESTION, nullptr);
        if (answer == wxYES) {
            SaveShowingNewName(m_edit, chuckFileName);
            // A failed write or a cancelled name leaves the text modified:
            // keep it rather than throw it away.
            if (m_edit->Modified()) {
                wxMessageBox(_("Text could not be saved!"), _("Close abort"),
                             wxOK | wxICON_EXCLAMATION, nullptr);
                return;
            }
        } else if (answer != wxNO) {
            // Escape or the close box: neither answer, so nothing is lost.
            return;
        }
    }
    m_edit->SetFilename(wxEmptyString);
    // Read-only mode locks the user's editing, not Close.
    const bool readOnly = m_edit->GetReadOnly();
    m_edit->SetReadOnly(false);
    m_edit->ClearAll();
    m_edit->SetReadOnly(readOnly);
    m_edit->SetSavePoint();
}
