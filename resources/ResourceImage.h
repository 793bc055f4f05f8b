#pragma once

namespace Tovik
{
    class RenderImageInterface;

    // The image resource: a list of frames, each a render image. Drawing code
    // and the render engine's passes hold it without knowing which image kind
    // it is and ask it only for the render image of a frame.
    class ResourceImage
    {
    public:
        virtual ~ResourceImage() = default;

    public:
        // The render image of the frame (not a new reference); null when the
        // resource holds none. The frame is not checked: callers keep it below
        // the resource's frame count.
        virtual RenderImageInterface * getImage( unsigned int _frame ) const = 0;
    };
}
