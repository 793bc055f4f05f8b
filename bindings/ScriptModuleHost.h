#pragma once

namespace Tovik
{
    // Application as the script interface sees it. The shell, which lies
    // above this layer, fills Holder<ScriptModuleHost>; without one the
    // functions that need it answer as for a default application.
    class ScriptModuleHost
    {
    public:
        // While false, particle emitters do not draw.
        virtual void setParticlesEnabled( bool _enabled ) = 0;
        // The debug-drawing bits the function keys toggle in developer mode.
        virtual unsigned int getDebugMask() const = 0;

        // Ends the main loop: the game shuts down after the frame.
        virtual void quit() = 0;

        // The window, as scripts ask for it: full screen or not, minimised,
        // and the mouse kept inside it.
        virtual void setFullscreenMode( bool _fullscreen ) = 0;
        virtual void minimizeWindow() = 0;
        virtual void setMouseBounded( bool _bounded ) = 0;

    protected:
        ~ScriptModuleHost() = default;
    };
}
