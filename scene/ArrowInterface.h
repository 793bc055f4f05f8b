#pragma once

#include "foundation/Resolution.h"

namespace Tovik
{
    class HotSpot;
    class Node;

    // The mouse cursor as the game and the player drive it. The arrow node
    // kind lies above the scene graph and implements it; the game keeps its
    // arrows through here, and the player its current one.
    class ArrowInterface
    {
    public:
        // The arrow itself, as the node the player activates, updates and
        // renders, and the game releases and destroys.
        virtual Node * getArrowNode() = 0;

        // The area, in content pixels, that mouse moves keep the cursor in.
        virtual void setWindow( const Resolution & _window ) = 0;
        // The point the mouse picker compares with the other hot spots.
        virtual HotSpot * getCurrentHotSpot() const = 0;

        // Moves by the amounts, in content pixels, kept inside the window.
        virtual void onMouseMove( float _dx, float _dy ) = 0;
        // Hides the cursor while the pointer is outside the window, and
        // shows it again, unless a script hid it, when it comes back.
        virtual void onMouseLeave() = 0;
        virtual void onMouseEnter() = 0;

    protected:
        ~ArrowInterface() = default;
    };
}
