#pragma once

// The display's monitors. X without the RandR extension knows one screen,
// reported as the one primary monitor; with no display there is none.

#include "platform/win32/Win32Types.h"

#include <vector>

namespace win32
{
    std::vector<MONITORINFO> enumDisplayMonitors();

    // Width (x) and height (y) of the primary monitor; 0×0 when there is none.
    POINT primaryMonitorSize();
}
