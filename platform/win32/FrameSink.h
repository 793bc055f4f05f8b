#pragma once

// Showing a rendered frame in a window: what a software renderer's present
// step calls (through an adapter of the shell).

#include "platform/win32/Win32Types.h"

namespace win32
{
    // Shows a 32-bit BGRA frame (bytes blue, green, red, alpha; `pitch` bytes
    // a row) at the client area's top-left corner, clipped to it. False for a
    // missing window or an empty frame.
    bool presentFrame(HWND window, const void* pixels, unsigned width, unsigned height, unsigned pitch);

    // Whether the window's last frame went through MIT-SHM shared memory.
    bool frameUsedSharedMemory(HWND window);

    // Allows or forbids shared memory for later frames (on by default).
    void setFrameSharedMemoryAllowed(bool allowed);
}
