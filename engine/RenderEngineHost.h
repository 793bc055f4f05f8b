#pragma once

#include "foundation/Resolution.h"

namespace Tovik
{
    // What the render engine needs of the program that shows its window: the
    // sizes a mode switch goes to, and the window's own restyling when the
    // mode changes. The application shell implements it and hands it to the
    // engine after creating it; without one the engine keeps the window
    // resolution it has and tells nobody of a switch.
    class RenderEngineHost
    {
    public:
        // The size of the primary monitor, used in full screen.
        virtual Resolution getDesktopResolution() const = 0;

        // The game's window size, used in a window.
        virtual Resolution getWindowResolution() const = 0;

        // The render system has switched to the mode; the window follows.
        virtual void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) = 0;

    protected:
        ~RenderEngineHost() = default;
    };
}
