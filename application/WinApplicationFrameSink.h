#pragma once

#include "platform/d3d8/FrameSink.h"

namespace Tovik
{
    // Where the software Direct3D device's presented frames go: into the
    // shell's window through the window layer. 32-bit back buffers are shown
    // as they are; other formats are not shown.
    class WinApplicationFrameSink final
        : public d3d8::FrameSink
    {
    public:
        void presentFrame( void * _window, const void * _pixels, unsigned _width, unsigned _height, unsigned _pitch,
                           d3d8::D3DFORMAT _format ) override;

    public:
        // Plugs the one sink into the device's adapter and makes the
        // adapter's desktop the primary monitor's size (when there is one).
        static void install();
    };
}
