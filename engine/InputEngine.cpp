/*
 * Forwards keyboard, button and wheel queries to the InputSystemInterface and chooses between two
 * sources for the mouse position. setMousePos feeds the stored position, which the getters return
 * while the mouse is free; once setMouseBounded has captured it, they ask the system instead. The
 * optional host supplies the resolution for a capture and receives the arrow position on release.
 */
#include "engine/InputEngine.h"

#include "engine/InputEngineHost.h"

#include "interfaces/InputSystemInterface.h"

namespace Tovik
{
    // The system is used without a null check by the calls that forward to it, while the host may
    // stay null.
    InputEngine::InputEngine( InputSystemInterface * _system )
        : m_mouseX( -1.f )
        , m_mouseY( -1.f )
        , m_interface( _system )
        , m_mouseBounded( false )
        , m_host( nullptr )
    {
    }

    void InputEngine::setHost( InputEngineHost * _host )
    {
        m_host = _host;
    }

    bool InputEngine::initialize( void * _windowHandle )
    {
        return m_interface->initialize( _windowHandle );
    }

    void InputEngine::update()
    {
        m_interface->update();
    }

    bool InputEngine::isKeyDown( int _key )
    {
        return m_interface->isKeyDown( _key );
    }

    bool InputEngine::isModifierDown( int _modifier )
    {
        return m_interface->isModifierDown( _modifier );
    }

    float InputEngine::getMouseX()
    {
        return m_mouseBounded == true ? m_interface->getMouseX() : m_mouseX;
    }

    float InputEngine::getMouseY()
    {
        return m_mouseBounded == true ? m_interface->getMouseY() : m_mouseY;
    }

    int InputEngine::getMouseWhell()
    {
        return m_interface->getMouseWhell();
    }

    bool InputEngine::isAnyButtonDown()
    {
        return m_interface->isAnyButtonDown();
    }

    bool InputEngine::isButtonDown( int _button )
    {
        return m_interface->isButtonDown( _button );
    }

    void InputEngine::regHandle( InputSystemHandler * _handler )
    {
        m_interface->regHandle( _handler );
    }

    void InputEngine::setMousePos( float _x, float _y )
    {
        m_mouseX = _x;
        m_mouseY = _y;
    }

    void InputEngine::setMouseBounded( bool _bounded )
    {
        // Asking for the current mode again does nothing, so the system gets no second capture or
        // release in a row.
        if( m_mouseBounded == _bounded )
        {
            return;
        }

        if( _bounded == true )
        {
            // Without a host the capture still goes ahead, with the size of a default-constructed
            // Resolution.
            Resolution resolution = m_host != nullptr ? m_host->getCurrentResolution() : Resolution();
            m_interface->captureMouse( m_mouseX, m_mouseY
                , static_cast<float>( resolution.getWidth() )
                , static_cast<float>( resolution.getHeight() ) );
        }
        else
        {
            m_interface->releaseMouse();

            // The drawn cursor joins the system cursor where the window last
            // saw it; a player without an arrow has nothing to place.
            if( m_host != nullptr && m_host->hasArrow() == true )
            {
                m_host->setArrowPosition( mt::vec2f( m_mouseX, m_mouseY ) );
            }
        }

        // The mode changes last, so a position query made during the calls above is still answered
        // by the old mode's source.
        m_mouseBounded = _bounded;
    }

    bool InputEngine::getMouseBounded() const
    {
        return m_mouseBounded;
    }
}
