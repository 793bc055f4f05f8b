#pragma once

#include "engine/InputEngineHost.h"
#include "engine/RenderEngineHost.h"
#include "bindings/ScriptModuleHost.h"
#include "nodes/ParticleSettingsInterface.h"

namespace Tovik
{
    class Application;

    // Application as the input and render engines, the script interface
    // and the emitter nodes see it: the resolutions a mouse binding and a mode switch
    // use, the player's cursor, the window's restyling after a switch, the
    // particles switch, the debug bits and the window requests of scripts.
    class ApplicationEngineHost final
        : public InputEngineHost
        , public RenderEngineHost
        , public ScriptModuleHost
        , public ParticleSettingsInterface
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

        void setParticlesEnabled( bool _enabled ) override;
        bool getParticlesEnabled() const override;
        unsigned int getDebugMask() const override;
        void quit() override;
        void setFullscreenMode( bool _fullscreen ) override;
        void minimizeWindow() override;
        void setMouseBounded( bool _bounded ) override;

    private:
        Application & m_application;
    };
}
