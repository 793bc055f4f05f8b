#include "platform/win32/XErrorTrap.h"

#include <X11/Xlib.h>

namespace win32
{
    namespace
    {
        // Only the main thread talks to the server, so plain statics suffice.
        bool s_trapActive = false;
        int s_trapCode = 0;

        int s_recordError(Display*, XErrorEvent* error)
        {
            if (s_trapActive && s_trapCode == 0)
                s_trapCode = error->error_code;
            return 0;
        }
    }

    XErrorTrap::XErrorTrap(_XDisplay* display)
        : display_(display), previousCode_(s_trapCode), previousActive_(s_trapActive)
    {
        // Errors of requests sent before the trap belong to nobody.
        if (display_ != nullptr)
            XSync(display_, False);
        s_trapActive = true;
        s_trapCode = 0;
    }

    XErrorTrap::~XErrorTrap()
    {
        s_trapActive = previousActive_;
        s_trapCode = previousCode_;
    }

    int XErrorTrap::sync()
    {
        if (display_ != nullptr)
            XSync(display_, False);
        return s_trapCode;
    }

    void XErrorTrap::installHandler()
    {
        XSetErrorHandler(s_recordError);
    }
}
