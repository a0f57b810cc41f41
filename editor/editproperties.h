// A modal dialog reporting an editor's file, language, line ends and counts.
#pragma once

#include <wx/dialog.h>

class Edit;

// The name shown for a styled text control's end-of-line mode.
wxString EOLModeName(int mode);

class EditProperties : public wxDialog {
public:
    // Builds the dialog on `edit`, shows it modally and returns once it is closed.
    EditProperties(Edit* edit, long style = 0);
    ~EditProperties() override;
};
