// Arithmetic of the print preview frame.
#pragma once

#include <wx/gdicmn.h>

// The preview frame's rectangle: 16 pixels right of and below the main window
// at `window`, as large as the window but not past the display's edges.
wxRect PreviewFrameRect(const wxRect& window, const wxSize& display);
