#pragma once

// The mouse cursor over this program's windows, counted like ShowCursor: it
// is shown while the count is 0 or more, so hide and show calls pair up.

#include "platform/win32/Win32Types.h"

namespace win32
{
    // Adds 1 (show) or -1 (hide) to the display count and returns the new count.
    int showCursor(bool show);

    // The cursor position in screen coordinates; false without a display.
    bool getCursorPos(POINT& position);

    // Moves the cursor to a point in screen coordinates; false without a display.
    bool setCursorPos(int x, int y);
}
