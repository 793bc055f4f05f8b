#pragma once

#include "interfaces/InputSystemHandler.h"

namespace Tovik
{
    // The do-nothing receiver of input events: every operation answers false
    // (not handled). The game, the player, the nodes and the application's
    // proxy override what they handle.
    class InputHandler
        : public InputSystemHandler
    {
    public:
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override
        {
            (void)_key;
            (void)_char;
            (void)_isDown;
            return false;
        }

        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override
        {
            (void)_button;
            (void)_isDown;
            return false;
        }

        bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) override
        {
            (void)_button;
            (void)_isDown;
            return false;
        }

        bool handleMouseMove( float _x, float _y, int _whell ) override
        {
            (void)_x;
            (void)_y;
            (void)_whell;
            return false;
        }

    protected:
        ~InputHandler() = default;
    };
}
