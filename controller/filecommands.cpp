// The File menu's open, save, save as and close.
#include "controller/oscwindow.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "editor/edit.h"

void OSCWindow::OnFileOpen(wxCommandEvent&)
{
    if (!m_edit)
        return;
    wxFileDialog dlg(this, wxT("Open file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition);
    if (dlg.ShowModal() != wxID_OK)
        return;
    FileOpen(dlg.GetPath());
    // The editor holds the normalised full path after the load.
    chuckFileName->SetValue(m_edit->GetFilename());
}

void OSCWindow::OnFileSave(wxCommandEvent&)
{
    if (!m_edit || !m_edit->Modified())
        return;
    m_edit->SaveFile();
}

void OSCWindow::OnFileSaveAs(wxCommandEvent&)
{
    if (!m_edit)
        return;
    wxFileDialog dlg(this, wxT("Save file"), wxEmptyString, wxEmptyString, wxT("Any file (*)|*"),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition);
    if (dlg.ShowModal() != wxID_OK)
        return;
    m_edit->SaveFile(dlg.GetPath());
}

void OSCWindow::OnFileClose(wxCommandEvent&)
{
    if (!m_edit)
        return;
    if (m_edit->Modified()) {
        if (wxMessageBox(_("Text is not saved, save before closing?"), _("Close"),
                         wxYES_NO | wxICON_QUESTION, nullptr)
            == wxYES) {
            m_edit->SaveFile();
            // A failed write or a cancelled name leaves the text modified:
            // keep it rather than throw it away.
            if (m_edit->Modified()) {
                wxMessageBox(_("Text could not be saved!"), _("Close abort"),
                             wxOK | wxICON_EXCLAMATION, nullptr);
                return;
            }
        }
    }
    m_edit->SetFilename(wxEmptyString);
    m_edit->ClearAll();
    m_edit->SetSavePoint();
}
