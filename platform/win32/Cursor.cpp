/*
 * Keeps a signed show/hide count and turns its sign into an X cursor on the registered windows.
 * showCursor changes the count and, when the sign flips, calls applyCursor for each window, which
 * creates the arrow or the invisible cursor on first use and reuses it afterwards. The two cursor
 * ids belong to one display connection, so releaseCursors has to run while that connection is
 * still open.
 */
#include "platform/win32/Cursor.h"

#include "platform/win32/WindowRegistry.h"
#include "platform/win32/XConnection.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

namespace win32
{
    namespace
    {
        int s_displayCount = 0;
        Cursor s_arrow = 0;
        Cursor s_invisible = 0;

        Cursor invisibleCursor(Display* display)
        {
            if (s_invisible == 0)
            {
                // One pixel serves as both shape and mask. A mask bit of 0 leaves the screen
                // untouched, so this cursor draws nothing.
                static const char empty[1] = {0};
                const Pixmap pixmap = XCreateBitmapFromData(display, DefaultRootWindow(display), empty, 1, 1);
                XColor black{};
                s_invisible = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
                XFreePixmap(display, pixmap);
            }
            return s_invisible;
        }

        Cursor arrowCursor(Display* display)
        {
            if (s_arrow == 0)
                s_arrow = XCreateFontCursor(display, XC_left_ptr);
            return s_arrow;
        }
    }

    namespace detail
    {
        void applyCursor(Display* display, ::Window xWindow)
        {
            XDefineCursor(display, xWindow, s_displayCount < 0 ? invisibleCursor(display) : arrowCursor(display));
        }

        void releaseCursors(Display* display)
        {
            if (s_arrow != 0)
                XFreeCursor(display, s_arrow);
            if (s_invisible != 0)
                XFreeCursor(display, s_invisible);
            // Zero means "not created yet": the next applyCursor makes new cursors instead of
            // using freed ids.
            s_arrow = s_invisible = 0;
        }
    }

    int showCursor(bool show)
    {
        // Windows are touched only when the count crosses between -1 and 0. From 0, one hide gives
        // -1 and applies the invisible cursor, a second gives -2 and sends nothing, and two shows
        // are then needed to bring the arrow back.
        const bool wasShown = s_displayCount >= 0;
        s_displayCount += show ? 1 : -1;
        Display* display = currentDisplay();
        if (display != nullptr && wasShown != (s_displayCount >= 0))
        {
            for (HWND window : registry::handles())
                if (const WindowRecord* record = registry::find(window))
                    detail::applyCursor(display, record->xWindow);
            XFlush(display);
        }
        return s_displayCount;
    }

    bool getCursorPos(POINT& position)
    {
        Display* display = currentDisplay();
        if (display == nullptr)
            return false;
        ::Window root = 0;
        ::Window child = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        // XQueryPointer also gives False when the pointer is on another screen of the display.
        return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &position.x, &position.y, &windowX,
                             &windowY, &mask) != False;
    }

    bool setCursorPos(int x, int y)
    {
        Display* display = currentDisplay();
        if (display == nullptr)
            return false;
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XFlush(display);
        return true;
    }
}
