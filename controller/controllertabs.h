// What the controller tabs compute without a window: the frame's room for
// them, and the status text for controls left without a number.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>

// Where a frame at `frame` goes when its contents want `wanted`: as large
// as that within `screen`'s size, moved only as far as needed to lie on it.
wxRect grownFrameRect(const wxRect& frame, const wxSize& wanted, const wxRect& screen);

// The status text for `disabled` controls that got no control number.
wxString disabledControlsStatusText(size_t disabled);
