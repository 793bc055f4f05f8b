/*
 * Forwards the questions and requests of the engines, scripts and emitter nodes to the one
 * Application it refers to. It keeps no copy of any setting, so each answer reflects the
 * application's state at the moment of the call. Cursor calls go one step further, to the loaded
 * game, and have a defined outcome when there is none. The object is a member of the application
 * and must not be used beyond its life.
 */
#include "application/ApplicationEngineHost.h"

#include "application/Application.h"
#include "scene/ApplicationGame.h"

namespace Tovik
{
    // Runs while the application is still being constructed, so it may only bind the reference and
    // must not call through it.
    ApplicationEngineHost::ApplicationEngineHost( Application & _application )
        : m_application( _application )
    {
    }

    Resolution ApplicationEngineHost::getCurrentResolution() const
    {
        return m_application.getCurrentResolution();
    }

    // Without a game there is no arrow, so the caller gets false rather than a failure.
    bool ApplicationEngineHost::hasArrow() const
    {
        ApplicationGame * game = m_application.getGame();

        return game != nullptr && game->hasArrow();
    }

    void ApplicationEngineHost::setArrowPosition( const mt::vec2f & _position )
    {
        if( ApplicationGame * game = m_application.getGame() )
        {
            game->setArrowPosition( _position );
        }
    }

    Resolution ApplicationEngineHost::getDesktopResolution() const
    {
        return m_application.getDesktopResolution();
    }

    // The game's windowed size, as opposed to the size chosen when the window was made; empty of
    // any game setting while no game is loaded.
    Resolution ApplicationEngineHost::getWindowResolution() const
    {
        return m_application.getResolution();
    }

    void ApplicationEngineHost::notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        m_application.notifyWindowModeChanged( _width, _height, _fullscreen );
    }

    void ApplicationEngineHost::setParticlesEnabled( bool _enabled )
    {
        m_application.setParticlesEnabled( _enabled );
    }

    bool ApplicationEngineHost::getParticlesEnabled() const
    {
        return m_application.getParticlesEnabled();
    }

    unsigned int ApplicationEngineHost::getDebugMask() const
    {
        return m_application.getDebugMask();
    }

    void ApplicationEngineHost::quit()
    {
        m_application.quit();
    }

    void ApplicationEngineHost::setFullscreenMode( bool _fullscreen )
    {
        m_application.setFullscreenMode( _fullscreen );
    }

    void ApplicationEngineHost::minimizeWindow()
    {
        m_application.minimizeWindow();
    }

    void ApplicationEngineHost::setMouseBounded( bool _bounded )
    {
        m_application.setMouseBounded( _bounded );
    }
}
