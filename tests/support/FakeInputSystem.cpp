/*
 * Plays the input system from values a test sets and records the calls made to it. State that is
 * polled and events that are sent are separate: the send functions reach the registered handler
 * but do not change what the key, button and position queries answer. Mouse queries also depend on
 * the capture, which begins at once in captureMouse but ends, after releaseMouse, at the next
 * update.
 */
#include "tests/support/FakeInputSystem.h"

namespace TovikTest
{
    bool FakeInputSystem::initialize( void * _windowHandle )
    {
        windowHandles.push_back( _windowHandle );
        return initializeAnswer;
    }

    bool FakeInputSystem::captureMouse( float _x, float _y, float _width, float _height )
    {
        captures.push_back( Capture{ _x, _y, _width, _height } );
        m_mouse = true;
        // Capturing again before the next update cancels a release that was asked for, so the
        // mouse stays held.
        m_mouseReleasePending = false;
        m_mouseX = _x;
        m_mouseY = _y;
        return true;
    }

    void FakeInputSystem::releaseMouse()
    {
        ++releaseCount;
        // The mouse still reads as held until update runs. Without a capture there is nothing to
        // end, though the call is counted.
        m_mouseReleasePending = m_mouse;
    }

    void FakeInputSystem::update()
    {
        ++updateCount;
        if( m_mouseReleasePending == true )
        {
            m_mouse = false;
            m_mouseReleasePending = false;
        }
    }

    void FakeInputSystem::destroy()
    {
        ++destroyCount;
        // Unlike releaseMouse, this ends the capture at once. The handler and the keys and buttons
        // that were set stay.
        m_mouse = false;
        m_mouseReleasePending = false;
    }

    void FakeInputSystem::regHandle( Tovik::InputSystemHandler * _handler )
    {
        handler = _handler;
    }

    bool FakeInputSystem::isKeyDown( int _key )
    {
        return m_keys.count( _key ) != 0;
    }

    bool FakeInputSystem::isModifierDown( int _modifier )
    {
        return m_modifiers.count( _modifier ) != 0;
    }

    float FakeInputSystem::getMouseX()
    {
        // Reads 0 without a capture, but the stored value is kept.
        return m_mouse ? m_mouseX : 0.f;
    }

    float FakeInputSystem::getMouseY()
    {
        return m_mouse ? m_mouseY : 0.f;
    }

    int FakeInputSystem::getMouseWhell()
    {
        // The wheel value is not used up by reading or by update; it stays until setMouseState
        // changes it.
        return m_mouse ? m_wheel : 0;
    }

    bool FakeInputSystem::isAnyButtonDown()
    {
        return m_mouse && !m_buttons.empty();
    }

    bool FakeInputSystem::isButtonDown( int _button )
    {
        return m_mouse && m_buttons.count( _button ) != 0;
    }

    void FakeInputSystem::setKeyDown( int _key, bool _down )
    {
        if( _down )
        {
            m_keys.insert( _key );
        }
        else
        {
            m_keys.erase( _key );
        }
    }

    void FakeInputSystem::setModifierDown( int _modifier, bool _down )
    {
        if( _down )
        {
            m_modifiers.insert( _modifier );
        }
        else
        {
            m_modifiers.erase( _modifier );
        }
    }

    void FakeInputSystem::setButtonDown( int _button, bool _down )
    {
        if( _down )
        {
            m_buttons.insert( _button );
        }
        else
        {
            m_buttons.erase( _button );
        }
    }

    // Can be called without a capture, but captureMouse overwrites the position with its own x and
    // y, so a test that needs a certain position sets it after capturing. The wheel value survives
    // a capture.
    void FakeInputSystem::setMouseState( float _x, float _y, int _wheel )
    {
        m_mouseX = _x;
        m_mouseY = _y;
        m_wheel = _wheel;
    }

    bool FakeInputSystem::sendKey( unsigned int _key, unsigned int _character, bool _isDown )
    {
        if( handler == nullptr )
        {
            // False tells the test that no handler was registered and nothing was delivered.
            return false;
        }
        handler->handleKeyEvent( _key, _character, _isDown );
        return true;
    }

    bool FakeInputSystem::sendMouseButton( unsigned int _button, bool _isDown )
    {
        if( handler == nullptr )
        {
            return false;
        }
        handler->handleMouseButtonEvent( _button, _isDown );
        // The end call follows the main one for a press and for a release alike, with the same
        // arguments.
        handler->handleMouseButtonEventEnd( _button, _isDown );
        return true;
    }

    bool FakeInputSystem::sendMouseMove( float _dx, float _dy, int _wheel )
    {
        if( handler == nullptr )
        {
            return false;
        }
        // Passes the movement on as given, without a capture being needed and without moving the
        // position that getMouseX and getMouseY answer.
        handler->handleMouseMove( _dx, _dy, _wheel );
        return true;
    }

    bool FakeInputSystem::hasMouse() const
    {
        return m_mouse;
    }
}
