/*
 * Describes the default X screen as a single monitor whose corner is at 0,0, and takes the primary
 * size from that same list, so the two functions cannot disagree.
 */
#include "platform/win32/Monitors.h"

#include "platform/win32/XConnection.h"

#include <X11/Xlib.h>

namespace win32
{
    std::vector<MONITORINFO> enumDisplayMonitors()
    {
        std::vector<MONITORINFO> monitors;
        Display* display = openDisplay();
        if (display == nullptr)
            return monitors;
        const int screen = DefaultScreen(display);
        MONITORINFO primary;
        primary.rcMonitor = RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        // No panels or docks are subtracted: the work area is the whole monitor.
        primary.rcWork = primary.rcMonitor;
        primary.dwFlags = MONITORINFOF_PRIMARY;
        monitors.push_back(primary);
        return monitors;
    }

    POINT primaryMonitorSize()
    {
        for (const MONITORINFO& monitor : enumDisplayMonitors())
            if (monitor.dwFlags == MONITORINFOF_PRIMARY)
                return POINT{monitor.rcMonitor.right - monitor.rcMonitor.left,
                             monitor.rcMonitor.bottom - monitor.rcMonitor.top};
        return POINT{0, 0};
    }
}
