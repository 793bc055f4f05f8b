#pragma once

// Window placement arithmetic, kept free of any display so its rules (frame
// growth, clamping to the screen, signed centring) are testable on their own.

#include "platform/win32/Win32Types.h"

namespace win32
{
    // The decoration a window manager draws around a decorated window, in
    // pixels on each side. Under X the window manager, not the style, decides
    // these sizes; with no window manager they are all 0.
    struct FrameExtents
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

    // Whether a window of this style gets the window manager's decoration.
    bool isDecoratedStyle(UINT style);

    // Grows a client rectangle into the outer rectangle of a window of the
    // given style (AdjustWindowRect without a menu).
    RECT adjustWindowRect(const RECT& client, UINT style, const FrameExtents& frame);

    // The outer rectangle of a window with the given style and client size on a
    // screen of the given size. A popup window without caption sits at (0, 0);
    // any other is centred, dividing the free space as signed integers
    // truncated toward zero (a window wider than the screen starts left of it).
    // With clampToScreen the outer size is first cut to the screen size.
    RECT windowRectFor(UINT style, int clientWidth, int clientHeight, int screenWidth, int screenHeight,
                       const FrameExtents& frame, bool clampToScreen);

    // The client rectangle that an outer rectangle leaves for the given style.
    RECT clientRectFor(const RECT& window, UINT style, const FrameExtents& frame);

    // Whether a point lies inside a rectangle whose right and bottom edges
    // count as inside (the cursor-leave test of the main loop).
    bool containsInclusive(const RECT& rect, const POINT& point);
}
