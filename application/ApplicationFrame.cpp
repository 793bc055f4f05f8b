/*
 * Runs the program once it is started: each frame draws, polls input and advances the game, and
 * between frames the window's and input system's events are passed on. Focus decides whether
 * frames run at all, with onPaint standing in while they do not. Mouse ownership is shared by the
 * window and the input system and is handed over in a fixed order whenever the window mode or a
 * script's request changes it. The engines, the game and the console may each be null, and the
 * handlers check before using them.
 */
#include "application/Application.h"

#include "scene/ApplicationGame.h"
#include "application/ConsoleInterface.h"
#include "engine/InputEngine.h"
#include "engine/RenderEngine.h"
#include "engine/SoundEngine.h"

#include "interfaces/ApplicationInterface.h"

// Application once the program runs: the frame, the window's and the input
// system's events, the window mode and the mouse binding. Start-up and
// shut-down are in Application.cpp.
namespace Tovik
{
    namespace
    {
        // Input system key codes.
        const unsigned int s_keyLeftAlt = 0x38;
        // The second key of each pair is the first with bit 0x80 added: 0x38 becomes 0xB8, and
        // 0x1C becomes 0x9C.
        const unsigned int s_keyRightAlt = 0xB8;
        const unsigned int s_keyEnter = 0x1C;
        const unsigned int s_keyPadEnter = 0x9C;
        const unsigned int s_keyF8 = 0x42;
        const unsigned int s_keyF9 = 0x43;
        const unsigned int s_keyF10 = 0x44;
        const unsigned int s_keyF12 = 0x58;
    }

    // One frame: draw the state left by the last update, read input, advance game and sound, then
    // show the picture. What input changes is therefore visible in the next frame.
    void Application::onUpdate( float _timing )
    {
        // Losing focus still lets one more frame through: m_frameAfterFocus is true from the last
        // focused frame and turns false at the end of this one. Later calls return here until the
        // focus is back.
        if( m_focus == false && m_frameAfterFocus == false )
        {
            return;
        }

        if( m_renderEngine != nullptr )
        {
            m_renderEngine->beginScene();
        }

        if( m_game != nullptr )
        {
            m_game->render( m_debugMask );
        }

        if( m_console != nullptr )
        {
            m_console->render();
        }

        if( m_renderEngine != nullptr )
        {
            m_renderEngine->endScene();
        }

        if( m_inputEngine != nullptr )
        {
            m_inputEngine->update();
        }

        if( m_game != nullptr )
        {
            // A long pause is cut to m_maxTiming so the game does not leap ahead: 250 ms reach it
            // as 100, while the sound engine below gets the full 250.
            m_game->update( _timing > m_maxTiming ? m_maxTiming : _timing );
        }

        if( m_soundEngine != nullptr )
        {
            m_soundEngine->update( _timing );
        }

        if( m_renderEngine != nullptr )
        {
            m_renderEngine->swapBuffers();
        }

        m_frameAfterFocus = m_focus;
    }

    // Redraws the window while it has no focus and onUpdate is idle. It draws without updating, so
    // the game's state stands still; with focus the regular frames do the drawing.
    void Application::onPaint()
    {
        if( m_focus == true || m_renderEngine == nullptr || m_game == nullptr )
        {
            return;
        }

        m_renderEngine->beginScene();
        m_game->render( m_debugMask );
        m_renderEngine->endScene();
        m_renderEngine->swapBuffers();
    }

    void Application::onFocus( bool _focus )
    {
        // A repeated notice is dropped, so sound and game hear only real changes.
        if( _focus == m_focus )
        {
            return;
        }

        if( m_soundEngine != nullptr )
        {
            m_soundEngine->onFocus( _focus );
        }

        m_focus = _focus;

        if( m_game != nullptr )
        {
            m_game->onFocus( _focus );
        }
    }

    // The render engine learns of the closing before the platform is told to stop.
    void Application::onClose()
    {
        if( m_renderEngine != nullptr )
        {
            m_renderEngine->onWindowClose();
        }

        m_platform->stop();
    }

    void Application::onWindowMovedOrResized()
    {
        if( m_renderEngine != nullptr )
        {
            m_renderEngine->onWindowMovedOrResized();
        }
    }

    bool Application::onMouseButtonEvent( int _button, bool _isDown )
    {
        if( m_game == nullptr )
        {
            return false;
        }

        return m_game->handleMouseButtonEvent( static_cast<unsigned int>( _button ), _isDown );
    }

    // Turns a window event into the movement the game expects. With the stored position at (100,
    // 50), a free mouse at (103, 48) gives (3, -2). For a bound mouse the base stays (0, 0),
    // because the arguments are movements already.
    bool Application::onMouseMove( float _x, float _y, int _whell )
    {
        float baseX = 0.f;
        float baseY = 0.f;

        // A free mouse reports client positions: the game gets the movement
        // since the position stored by the previous event. Without an input
        // engine the window's mouse is always free and the position is kept
        // here.
        if( m_inputEngine != nullptr && m_inputEngine->getMouseBounded() == false )
        {
            baseX = m_inputEngine->getMouseX();
            baseY = m_inputEngine->getMouseY();
            m_inputEngine->setMousePos( _x, _y );
        }
        else if( m_inputEngine == nullptr )
        {
            baseX = m_mouseX;
            baseY = m_mouseY;
            m_mouseX = _x;
            m_mouseY = _y;
        }

        const bool free = m_inputEngine == nullptr || m_inputEngine->getMouseBounded() == false;
        // Applies to the first free event only: one at (200, 150) gives the movement (200, 150).
        // Events of a bound mouse do not use it up.
        if( free == true && m_mousePositioned == false )
        {
            // The cursor starts at the origin: measured from the stored
            // (-1, -1), it would stay a pixel off the pointer for good.
            baseX = 0.f;
            baseY = 0.f;
        }
        if( free == true )
        {
            m_mousePositioned = true;
        }

        // Tested only after the position is stored, so the stored position stays current even
        // while there is no game.
        if( m_game == nullptr )
        {
            return false;
        }

        return m_game->handleMouseMove( _x - baseX, _y - baseY, _whell );
    }

    void Application::onMouseLeave()
    {
        if( m_game != nullptr )
        {
            m_game->handleMouseLeave();
        }
    }

    void Application::onMouseEnter()
    {
        if( m_game != nullptr )
        {
            m_game->handleMouseEnter();
        }
    }

    // The console and the Alt+Enter and debug handling do not consume the key; the game receives
    // it as well, and the result is the game's answer.
    bool Application::onKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        if( m_console != nullptr )
        {
            m_console->handleKeyEvent( _key, _char, _isDown );
        }

        if( _key == s_keyLeftAlt || _key == s_keyRightAlt )
        {
            // A count rather than a flag, since there are two Alt keys: with both down it is 2,
            // and releasing one leaves 1, so Alt still counts as held.
            m_altDown += _isDown ? 1 : -1;
        }

        if( ( _key == s_keyEnter || _key == s_keyPadEnter ) && _isDown && m_altDown > 0 && m_renderEngine != nullptr )
        {
            this->setFullscreenMode( !m_renderEngine->getFullscreenMode() );
        }

        if( _isDown && m_debugInfo )
        {
            switch( _key )
            {
            // Each key flips its own bit and leaves the others alone: from 0, F12 and then F10
            // give 5, and F12 again gives 4. The mask goes to the game's render.
            case s_keyF12: m_debugMask ^= 1; break;
            case s_keyF9: m_debugMask ^= 2; break;
            case s_keyF10: m_debugMask ^= 4; break;
            case s_keyF8: m_debugMask ^= 16; break;
            default: break;
            }
        }

        if( m_game == nullptr )
        {
            return false;
        }

        return m_game->handleKeyEvent( _key, _char, _isDown );
    }

    void Application::quit()
    {
        m_platform->stop();
    }

    // Moves the mouse to its new owner first, then switches the mode. Before the window exists
    // only the mode is recorded, and createRenderWindow does the binding for full screen itself.
    void Application::setFullscreenMode( bool _fullscreen )
    {
        if( m_renderEngine == nullptr )
        {
            return;
        }

        // A script's binding request keeps the mouse as it is in both modes.
        if( m_mouseBounded == false && m_renderEngine->isWindowCreated() )
        {
            if( _fullscreen )
            {
                // The window lets go of the mouse before the input system
                // takes it.
                m_platform->setHandleMouse( false );

                if( m_inputEngine != nullptr )
                {
                    m_inputEngine->setMouseBounded( true );
                }
            }
            else
            {
                if( m_inputEngine != nullptr )
                {
                    // The reverse of the order above: the input system lets go before the window
                    // takes the mouse back.
                    m_inputEngine->setMouseBounded( false );
                }

                m_platform->setHandleMouse( true );

                if( m_game != nullptr )
                {
                    // The game is told the mouse has entered, since from here on the window tracks
                    // it again.
                    m_game->handleMouseEnter();
                }
            }
        }

        // Read before the switch, so the game's onFullscreen is called only when the mode differs
        // from the old one.
        const bool wasFullscreen = m_renderEngine->getFullscreenMode();

        m_renderEngine->setFullscreenMode( _fullscreen );

        if( wasFullscreen != _fullscreen && m_game != nullptr )
        {
            m_game->onFullscreen( _fullscreen );
        }
    }

    void Application::setMouseBounded( bool _bounded )
    {
        // Repeating the current request does nothing, so the mouse is not handed over twice.
        if( _bounded == m_mouseBounded )
        {
            return;
        }

        // In full screen the mouse is bound anyway; the request takes effect
        // when the window mode changes.
        if( m_renderEngine == nullptr || m_renderEngine->getFullscreenMode() == false )
        {
            // The window lets go of the mouse before the input system takes
            // it, and asks for it back after the input system let go.
            if( _bounded )
            {
                m_platform->setHandleMouse( false );
            }

            if( m_inputEngine != nullptr )
            {
                m_inputEngine->setMouseBounded( _bounded );
            }

            if( _bounded == false )
            {
                m_platform->setHandleMouse( true );
            }
        }

        // Stored in full screen too, where nothing else happened: setFullscreenMode reads it later
        // and, if it is true, leaves the mouse bound on the return to a window.
        m_mouseBounded = _bounded;
    }

    void Application::minimizeWindow()
    {
        m_platform->minimizeWindow();
    }

    void Application::notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        m_platform->notifyWindowModeChanged( _width, _height, _fullscreen );
    }

    const Resolution & Application::getCurrentResolution() const
    {
        return m_currentResolution;
    }

    const Resolution & Application::getDesktopResolution() const
    {
        return m_desktopResolution;
    }

    unsigned int Application::getDebugMask() const
    {
        return m_debugMask;
    }

    // Only the flag changes here; emitter nodes learn of it by asking through
    // ApplicationEngineHost.
    void Application::setParticlesEnabled( bool _enabled )
    {
        m_particles = _enabled;
    }

    bool Application::getParticlesEnabled() const
    {
        return m_particles;
    }

    // Records the flag alone; the sound engine is not called from here.
    void Application::setSoundEnabled( bool _enabled )
    {
        m_sound = _enabled;
    }

    bool Application::getSoundEnabled() const
    {
        return m_sound;
    }

    // Tells whether setPhysicSystem has installed an engine; the 2D physics does not count.
    bool Application::usePhysic() const
    {
        return m_physicEngine != nullptr;
    }

    std::string Application::utf8ToAnsi( const std::string & _text )
    {
        return m_platform->utf8ToAnsi( _text );
    }

    std::string Application::ansiToUtf8( const std::string & _text )
    {
        return m_platform->ansiToUtf8( _text );
    }
}
