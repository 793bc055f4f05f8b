#pragma once

#include "foundation/Viewport.h"

namespace Tovik
{
    // The viewport nodes test their visibility against: the player's render
    // camera's. The player implements it and puts itself in
    // Holder<RenderViewportInterface>; without one every node counts as
    // visible.
    class RenderViewportInterface
    {
    public:
        virtual const Viewport & getRenderViewport() = 0;

    protected:
        ~RenderViewportInterface() = default;
    };
}
