#pragma once

// The thread's message queue: X events of every window are translated into
// window messages (MessageTranslation.h) and queued with the posted ones.
// Repaint requests of a window collapse into one queued WM_PAINT.

#include "platform/win32/Win32Types.h"

namespace win32
{
    // Queues a message for a window; false for no such window.
    bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Takes the next message, reading the X server's pending events first;
    // false when the queue is empty (it never waits).
    bool peekMessage(MSG& message);

    // Hands a message to its window's procedure; 0 when the window is gone.
    LRESULT dispatchMessage(const MSG& message);
}
