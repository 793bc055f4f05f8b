#pragma once

namespace Tovik
{
    // The receiver the input system delivers events to; each operation
    // answers whether it handled the event (the input system ignores it).
    class InputSystemHandler
    {
    public:
        // Each key press (isDown true) and release, with the key code and the
        // typed character.
        virtual bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) = 0;

        // Each mouse button press and release; 0 left, 1 right, 2 middle.
        virtual bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) = 0;

        // Right after handleMouseButtonEvent for the same press or release.
        virtual bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) = 0;

        // Each move of the captured mouse, as relative moves in x, y and wheel.
        virtual bool handleMouseMove( float _x, float _y, int _whell ) = 0;

    protected:
        ~InputSystemHandler() = default;
    };
}
