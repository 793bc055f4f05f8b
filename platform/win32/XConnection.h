#pragma once

// The process's one connection to the X server, shared by the windows, the
// cursor and the monitors. It is opened on first use from $DISPLAY and is
// absent when no server can be reached; everything built on it then answers
// with its "no display" result (no window, 0×0 screen).

#include <string>

struct _XDisplay;

namespace win32
{
    // The connection, opened when needed; null when no X server answers.
    _XDisplay* openDisplay();

    // The display the connection is made to ($DISPLAY, as Xlib reads it);
    // empty when none is named.
    std::string displayName();

    // The connection when it is open, without trying to open it.
    _XDisplay* currentDisplay();

    // Destroys every window (each gets WM_DESTROY), drops the queued messages
    // and closes the connection; the next use opens a new one.
    void closeDisplay();
}
