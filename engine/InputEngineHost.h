#pragma once

#include "foundation/Resolution.h"
#include "mt/vec2f.h"

namespace Tovik
{
    // What the input engine needs of the application and the player, which
    // stand above it: the area a bounded mouse is confined to, and the
    // cursor node that must follow the mouse when it is freed. The
    // application implements it and hands it to the engine after creating
    // it; without one a bounded mouse gets an area of 0 x 0 and freeing the
    // mouse places no cursor.
    class InputEngineHost
    {
    public:
        // The current resolution, fixed when the render window was made.
        virtual Resolution getCurrentResolution() const = 0;

        // Whether the player has an arrow (cursor node) now.
        virtual bool hasArrow() const = 0;

        // Places the player's arrow at the position with its local-position
        // setter; called only while hasArrow answers true.
        virtual void setArrowPosition( const mt::vec2f & _position ) = 0;

    protected:
        ~InputEngineHost() = default;
    };
}
