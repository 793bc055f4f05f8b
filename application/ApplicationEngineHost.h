#pragma once

#include "engine/InputEngineHost.h"
#include "engine/RenderEngineHost.h"

namespace Tovik
{
    class Application;

    // Application as the input and render engines see it: the resolutions a
    // mouse binding and a mode switch use, the player's cursor, and the
    // window's restyling after a switch.
    class ApplicationEngineHost final
        : public InputEngineHost
        , public RenderEngineHost
    {
    public:
        explicit ApplicationEngineHost( Application & _application );

    public:
        Resolution getCurrentResolution() const override;
        bool hasArrow() const override;
        void setArrowPosition( const mt::vec2f & _position ) override;

        Resolution getDesktopResolution() const override;
        Resolution getWindowResolution() const override;
        void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) override;

    private:
        Application & m_application;
    };
}
