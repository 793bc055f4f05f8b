#pragma once

#include "interfaces/PixelFormat.h"

#include <string>

namespace Tovik
{
    // A texture or render-target image handed out by the render system. It is
    // counted and named there and given back with
    // RenderSystemInterface::releaseImage, never deleted through this interface.
    class RenderImageInterface
    {
    public:
        // The width asked for at creation (the texture behind it may be larger).
        virtual unsigned int getWidth() = 0;

        // The height asked for at creation.
        virtual unsigned int getHeight() = 0;

        // The image's name, the key the render system keeps it under.
        virtual const std::string & getDescription() = 0;

        // The first row of the pixels, with the row pitch in bytes written
        // through pitch; null when the image cannot be locked.
        virtual unsigned char * lock( int * _pitch, bool _readOnly ) = 0;

        // Ends a lock.
        virtual void unlock() = 0;

        // The format of the pixels that lock exposes.
        virtual PixelFormat getPixelFormat() = 0;

    protected:
        ~RenderImageInterface() = default;
    };
}
