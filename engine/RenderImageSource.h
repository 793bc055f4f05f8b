#pragma once

namespace Tovik
{
    class RenderImageInterface;

    // What a render pass samples: something with numbered frames, each a
    // render image. Image resources implement it; the render engine knows no
    // resource kind.
    class RenderImageSource
    {
    public:
        // The render image of the frame (not a new hold); null when there is
        // none.
        virtual RenderImageInterface * getImage( unsigned int _frame ) const = 0;

    protected:
        ~RenderImageSource() = default;
    };
}
