#pragma once

namespace Tovik
{
    // A receiver the player offers every mouse button and mouse move that
    // the game's personality module left, before the current scene; the
    // first that answers true ends the offer.
    class GlobalMouseHandler
    {
    public:
        virtual bool handleGlobalMouseButtonEvent( unsigned int _button, bool _isDown ) = 0;
        virtual bool handleGlobalMouseMove( float _x, float _y, int _whell ) = 0;

    protected:
        ~GlobalMouseHandler() = default;
    };
}
