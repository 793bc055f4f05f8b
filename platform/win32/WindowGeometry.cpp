/*
 * Converts between client and outer rectangles and places new windows, using arithmetic on the
 * passed values alone. One style test decides whether the frame counts, so growing and shrinking
 * agree on it. Placement grows the client size first, then clamps it, then positions the result.
 */
#include "platform/win32/WindowGeometry.h"

#include <algorithm>

namespace win32
{
    bool isDecoratedStyle(UINT style)
    {
        return (style & (WS_CAPTION | WS_THICKFRAME)) != 0;
    }

    RECT adjustWindowRect(const RECT& client, UINT style, const FrameExtents& frame)
    {
        RECT outer = client;
        if (isDecoratedStyle(style))
        {
            outer.left -= frame.left;
            outer.top -= frame.top;
            outer.right += frame.right;
            outer.bottom += frame.bottom;
        }
        return outer;
    }

    RECT windowRectFor(UINT style, int clientWidth, int clientHeight, int screenWidth, int screenHeight,
                       const FrameExtents& frame, bool clampToScreen)
    {
        const RECT outer = adjustWindowRect(RECT{0, 0, clientWidth, clientHeight}, style, frame);
        int width = outer.right - outer.left;
        int height = outer.bottom - outer.top;
        if (clampToScreen)
        {
            // Clamping comes before centring, so an axis that is cut gets offset 0.
            width = std::min(width, screenWidth);
            height = std::min(height, screenHeight);
        }

        int x = 0;
        int y = 0;
        const bool popup = (style & WS_POPUP) != 0 && (style & WS_CAPTION) == 0;
        if (!popup)
        {
            // C++ integer division truncates toward zero, as the placement needs.
            x = (screenWidth - width) / 2;
            // A free height of 137 gives 68; one of -3 gives -1, not -2.
            y = (screenHeight - height) / 2;
        }
        return RECT{x, y, x + width, y + height};
    }

    RECT clientRectFor(const RECT& window, UINT style, const FrameExtents& frame)
    {
        RECT client = window;
        if (isDecoratedStyle(style))
        {
            client.left += frame.left;
            client.top += frame.top;
            client.right -= frame.right;
            client.bottom -= frame.bottom;
        }
        // A frame larger than the window leaves an empty client area, not a
        // negative one.
        client.right = std::max(client.right, client.left);
        // With top 0, bottom 10 and 6 frame pixels on each side, the edges become 6 and 4; bottom
        // is raised to 6, leaving height 0.
        client.bottom = std::max(client.bottom, client.top);
        return client;
    }

    bool containsInclusive(const RECT& rect, const POINT& point)
    {
        // A rectangle from 0 to 100 accepts 101 positions per axis, and an empty one still
        // contains its corner.
        return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
    }
}
