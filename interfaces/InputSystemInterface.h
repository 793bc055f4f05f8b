#pragma once

#include "interfaces/InputSystemHandler.h"

namespace Tovik
{
    // The platform input system: keyboard always, the mouse while captured.
    // Events reach the registered handler during update. The back-end is made
    // and destroyed by initInterfaceSystem / releaseInterfaceSystem.
    class InputSystemInterface
    {
    public:
        // Creates a buffered keyboard for the window; no mouse until captureMouse.
        virtual bool initialize( void * _windowHandle ) = 0;

        // Creates a buffered mouse confined to width x height, placed at (x, y).
        virtual bool captureMouse( float _x, float _y, float _width, float _height ) = 0;

        // Flags the captured mouse for release; it is dropped at the next update.
        virtual void releaseMouse() = 0;

        // Delivers the queued mouse and keyboard events to the handler.
        virtual void update() = 0;

        // Drops the mouse, the keyboard and the input manager.
        virtual void destroy() = 0;

        // The one receiver of events; not owned.
        virtual void regHandle( InputSystemHandler * _handler ) = 0;

        virtual bool isKeyDown( int _key ) = 0;
        virtual bool isModifierDown( int _modifier ) = 0;

        // The captured mouse's absolute state; 0 or false without one.
        virtual float getMouseX() = 0;
        virtual float getMouseY() = 0;
        virtual int getMouseWhell() = 0;
        virtual bool isAnyButtonDown() = 0;
        virtual bool isButtonDown( int _button ) = 0;

    protected:
        ~InputSystemInterface() = default;
    };
}
