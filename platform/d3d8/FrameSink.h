#pragma once

// Where `Present` sends the back buffer. The device knows no window system:
// the shell plugs in a sink that shows frames in its window (the X11 window
// layer), tests plug in one that keeps them, and without a sink presenting
// shows nothing.

#include "platform/d3d8/D3D8Types.h"

namespace d3d8
{
    class FrameSink
    {
    public:
        virtual ~FrameSink() = default;

        // One presented frame: `window` is the device window of the
        // presentation parameters (may be null); the pixels stay valid only
        // during the call.
        virtual void presentFrame(void* window, const void* pixels, unsigned width, unsigned height,
                                  unsigned pitch, D3DFORMAT format) = 0;
    };
}
