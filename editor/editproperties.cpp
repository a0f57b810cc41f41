/*
 * Builds and runs a modal dialog that reports one editor's file name, language, lexer number,
 * line-end mode and text statistics. Everything happens in the constructor: it reads the values
 * from the Edit once, lays out labelled cells in sizers, fits the dialog and calls ShowModal. So
 * constructing it blocks until OK closes it, and the figures never refresh while it is open.
 */
#include "editor/editproperties.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "editor/edit.h"

// Any mode other than the three listed gives an empty name, so the cell stays blank rather than
// showing a number.
wxString EOLModeName(int mode)
{
    switch (mode) {
    case wxSTC_EOL_CRLF: return wxT("CRLF (Windows)");
    case wxSTC_EOL_CR: return wxT("CR (Macintosh)");
    case wxSTC_EOL_LF: return wxT("LF (Unix)");
    default: return wxEmptyString;
    }
}

// The editor is the dialog's parent; the caller's style bits are added to the standard dialog
// style and a resizable border.
EditProperties::EditProperties(Edit* edit, long style)
    : wxDialog(edit, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               style | wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SetTitle(_("Properties"));

    // A label of its own for every cell; values are shown as they are, so an
    // '&' in a file name is not taken for a mnemonic.
    auto label = [this](const wxString& text) {
        return new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(80, -1), 0);
    };
    auto value = [this](const wxString& text) {
        return new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(text), wxDefaultPosition,
                                wxDefaultSize, 0);
    };
    auto number = [&value](int n) { return value(wxString::Format(wxT("%d"), n)); };
    const int labelFlags = wxALIGN_CENTER_VERTICAL | wxLEFT;
    const int textFlags = wxALIGN_CENTER_VERTICAL | wxRIGHT;
    const int numberFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxRIGHT;

    wxBoxSizer* fullname = new wxBoxSizer(wxHORIZONTAL);
    fullname->Add(10, 0);
    fullname->Add(label(_("Full filename")), 0, wxALIGN_CENTER_VERTICAL);
    fullname->Add(value(edit->GetFilename()), 0, wxALIGN_CENTER_VERTICAL);

    // The editor may have no language yet, or one without a name; both show an empty cell.
    const LanguageInfo* language = edit->GetLanguageInfo();
    // Four columns with a gap of 2 pixels between them, so each row holds two label and value
    // pairs: Language and Lexer-ID on the first row, Line endings alone on the second.
    wxGridSizer* textinfo = new wxGridSizer(4, 0, 2);
    textinfo->Add(label(_("Language")), 0, labelFlags, 4);
    textinfo->Add(value(language && language->name ? language->name : wxT("")), 0, textFlags, 4);
    textinfo->Add(label(_("Lexer-ID: ")), 0, labelFlags, 4);
    textinfo->Add(number(edit->GetLexer()), 0, numberFlags, 4);
    textinfo->Add(label(_("Line endings")), 0, labelFlags, 4);
    textinfo->Add(value(EOLModeName(edit->GetEOLMode())), 0, textFlags, 4);

    wxStaticBoxSizer* textinfos =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Informations")), wxVERTICAL);
    textinfos->Add(textinfo, 0, wxEXPAND);
    textinfos->Add(0, 6);

    wxGridSizer* statistic = new wxGridSizer(4, 0, 2);
    statistic->Add(label(_("Total lines")), 0, labelFlags, 4);
    statistic->Add(number(edit->GetLineCount()), 0, numberFlags, 4);
    statistic->Add(label(_("Total chars")), 0, labelFlags, 4);
    statistic->Add(number(edit->GetTextLength()), 0, numberFlags, 4);
    statistic->Add(label(_("Current line")), 0, labelFlags, 4);
    // Line and position are shown as the control reports them, counting from zero.
    statistic->Add(number(edit->GetCurrentLine()), 0, numberFlags, 4);
    statistic->Add(label(_("Current pos")), 0, labelFlags, 4);
    statistic->Add(number(edit->GetCurrentPos()), 0, numberFlags, 4);

    wxStaticBoxSizer* statistics =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Statistics")), wxVERTICAL);
    statistics->Add(statistic, 0, wxEXPAND);
    statistics->Add(0, 6);

    // The wxID_OK identifier lets the dialog's default handling end the modal loop; SetDefault
    // makes Enter press it.
    wxButton* okButton = new wxButton(this, wxID_OK, _("OK"));
    okButton->SetDefault();

    wxBoxSizer* totalpane = new wxBoxSizer(wxVERTICAL);
    totalpane->Add(fullname, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    totalpane->Add(0, 6);
    totalpane->Add(textinfos, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    totalpane->Add(0, 10);
    totalpane->Add(statistics, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    totalpane->Add(0, 6);
    totalpane->Add(okButton, 0, wxALIGN_CENTER | wxALL, 10);

    // Fits the dialog to the laid-out content before it is shown; the fitted size also becomes its
    // minimum, so the resize border only enlarges it.
    SetSizerAndFit(totalpane);
    ShowModal();
}

EditProperties::~EditProperties()
{
}
