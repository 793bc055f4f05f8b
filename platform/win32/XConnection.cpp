#include "platform/win32/XConnection.h"

#include "platform/win32/Window.h"
#include "platform/win32/WindowRegistry.h"
#include "platform/win32/XErrorTrap.h"

#include <X11/Xlib.h>

#include <mutex>

namespace win32
{
    namespace
    {
        Display* s_display = nullptr;
        std::once_flag s_threadsInitialised;
    }

    _XDisplay* openDisplay()
    {
        if (s_display != nullptr)
            return s_display;
        // The input system opens connections of its own from other code;
        // Xlib must know about threads before the first connection exists.
        std::call_once(s_threadsInitialised, [] { XInitThreads(); });
        s_display = XOpenDisplay(nullptr);
        if (s_display == nullptr)
            return nullptr;
        XErrorTrap::installHandler();
        // Screen size changes arrive as the root window's configure events.
        XSelectInput(s_display, DefaultRootWindow(s_display), StructureNotifyMask);
        return s_display;
    }

    std::string displayName()
    {
        const char* name = XDisplayName(nullptr);
        return name != nullptr ? name : "";
    }

    _XDisplay* currentDisplay()
    {
        return s_display;
    }

    void closeDisplay()
    {
        if (s_display != nullptr)
        {
            for (HWND window : registry::handles())
                destroyWindow(window);
            detail::releaseCursors(s_display);
            XCloseDisplay(s_display);
            s_display = nullptr;
        }
        detail::dropAllQueuedMessages();
    }
}
