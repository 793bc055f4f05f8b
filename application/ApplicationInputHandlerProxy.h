#pragma once

#include "scene/InputHandler.h"

namespace Tovik
{
    class Application;

    // The receiver Application registers with the input system: keys go to
    // Application's key handler, buttons and movements to the game. The
    // input system's end-of-button event is not overridden: it answers false
    // and goes no further (the player sends its own).
    class ApplicationInputHandlerProxy final
        : public InputHandler
    {
    public:
        // The application is not owned.
        explicit ApplicationInputHandlerProxy( Application * _application );

    public:
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;

    private:
        Application * m_application;
    };
}
