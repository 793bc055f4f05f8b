#include "systems/input_ois/OISInputSystem.h"

#include "systems/input_ois/OISInputManagerFactory.h"
#include "systems/input_ois/OISXErrorScope.h"

#include "foundation/LoggerOperator.h"

#include "interfaces/InputSystemHandler.h"

#include <OISException.h>
#include <OISInputManager.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace
{
    // The library's key table: key codes are one byte.
    const int s_keyTableSize = 256;

    // Every modifier bit the library defines, so any number asked for stays
    // a value of the library's enumeration.
    const int s_modifierBits = OIS::Keyboard::Shift | OIS::Keyboard::Ctrl | OIS::Keyboard::Alt;

    // Truncation toward zero, defined for every float (NaN becomes 0).
    int s_truncate( float _value )
    {
        if( std::isnan( _value ) )
        {
            return 0;
        }

        if( _value >= static_cast<float>( std::numeric_limits<int>::max() ) )
        {
            return std::numeric_limits<int>::max();
        }

        if( _value <= static_cast<float>( std::numeric_limits<int>::min() ) )
        {
            return std::numeric_limits<int>::min();
        }

        return static_cast<int>( _value );
    }

    // The parameters of the Linux back-end. The keyboard is not grabbed, so
    // a game in a window does not take the whole desktop's keys. The bound
    // mouse is grabbed (confined to the window, which also keeps its motion
    // relative at the window's edges) and its pointer hidden: the game draws
    // its own cursor. "XAutoRepeatOn" keeps a library that reads it from
    // switching off the desktop's key repeat; this one never touches it and
    // drops X's repeated key pairs itself, so a held key is one press.
    void s_fillParams( OIS::ParamList & _params, void * _windowHandle )
    {
        const std::uintptr_t window = reinterpret_cast<std::uintptr_t>( _windowHandle );

        _params.insert( std::make_pair( std::string( "WINDOW" ), std::to_string( window ) ) );
        _params.insert( std::make_pair( std::string( "x11_keyboard_grab" ), std::string( "false" ) ) );
        _params.insert( std::make_pair( std::string( "x11_mouse_grab" ), std::string( "true" ) ) );
        _params.insert( std::make_pair( std::string( "x11_mouse_hide" ), std::string( "true" ) ) );
        _params.insert( std::make_pair( std::string( "XAutoRepeatOn" ), std::string( "true" ) ) );
    }
}

OISInputSystem::OISInputSystem()
    : OISInputSystem( &createInputManagerForX11Window )
{
}

OISInputSystem::OISInputSystem( const ManagerFactory & _managerFactory )
    : m_inputManager( nullptr )
    , m_mouse( nullptr )
    , m_keyboard( nullptr )
    , m_mouseReleasePending( false )
    , m_handler( nullptr )
    , m_mouseDelivering( false )
    , m_mouseRequest{ false, 0.f, 0.f, 0.f, 0.f }
    , m_managerFactory( _managerFactory )
{
}

OISInputSystem::~OISInputSystem()
{
    this->destroy();
}

bool OISInputSystem::callLibrary_( const char * _what, const std::function<void ()> & _call )
{
    OISXErrorScope scope;

    bool done = false;

    try
    {
        _call();
        done = true;
    }
    catch( const std::exception & _exception )
    {
        Tovik::LoggerOperator( __FILE__, 0 )( "Error: input system: %s failed: %s", _what, _exception.what() );
    }
    catch( ... )
    {
        Tovik::LoggerOperator( __FILE__, 0 )( "Error: input system: %s failed", _what );
    }

    if( scope.getErrorCode() != 0 )
    {
        Tovik::LoggerOperator( __FILE__, 0 )( "Warning: input system: the X server refused a request of %s (error %d)"
            , _what, scope.getErrorCode() );
    }

    return done;
}

bool OISInputSystem::initialize( void * _windowHandle )
{
    this->destroy();

    OIS::ParamList params;
    s_fillParams( params, _windowHandle );

    const bool started = this->callLibrary_( "start", [this, &params]() {
        m_inputManager = m_managerFactory( params );

        if( m_inputManager == nullptr )
        {
            throw std::runtime_error( "no input manager" );
        }

        m_keyboard = static_cast<OIS::Keyboard *>( m_inputManager->createInputObject( OIS::OISKeyboard, true, "" ) );

        // The library sends its event selection to the server only when it
        // next reads: read once now, so keys typed before the first frame
        // are not lost. Nothing is delivered, as no listener is set yet.
        m_keyboard->capture();

        m_keyboard->setEventCallback( this );
        m_keyboard->setTextTranslation( OIS::Keyboard::Unicode );
    } );

    if( started == false )
    {
        // Whatever was made goes with the manager.
        this->callLibrary_( "stop", [this]() {
            if( m_inputManager != nullptr )
            {
                OIS::InputManager::destroyInputSystem( m_inputManager );
            }
        } );

        m_inputManager = nullptr;
        m_keyboard = nullptr;

        return false;
    }

    return true;
}

bool OISInputSystem::captureMouse( float _x, float _y, float _width, float _height )
{
    if( m_mouseDelivering == true )
    {
        // A game that rebinds the mouse in one of its events: the old mouse
        // finishes delivering and goes as a released one, then update makes
        // this one.
        m_mouseReleasePending = true;
        m_mouseRequest = MouseRequest{ true, _x, _y, _width, _height };

        return m_inputManager != nullptr;
    }

    if( m_mouseReleasePending == true )
    {
        this->completeMouseRelease_();
    }

    if( m_inputManager == nullptr )
    {
        return false;
    }

    // Two mice would ask X for the same buttons: the old one goes first.
    this->destroyMouse_();

    const bool captured = this->callLibrary_( "mouse capture", [this, _x, _y, _width, _height]() {
        m_mouse = static_cast<OIS::Mouse *>( m_inputManager->createInputObject( OIS::OISMouse, true, "" ) );

        // The library moves the pointer into the window as it starts; read
        // that move before anyone listens, so it is no movement of the game.
        m_mouse->capture();

        const OIS::MouseState & state = m_mouse->getMouseState();
        state.width = s_truncate( _width );
        state.height = s_truncate( _height );

        // The state is the library's record of the device, written through
        // the only access it offers.
        OIS::MouseState & position = const_cast<OIS::MouseState &>( state );
        position.X.abs = s_truncate( _x );
        position.Y.abs = s_truncate( _y );

        m_mouse->setEventCallback( this );
    } );

    if( captured == false )
    {
        this->destroyMouse_();

        return false;
    }

    return true;
}

void OISInputSystem::releaseMouse()
{
    if( m_mouse != nullptr )
    {
        m_mouseReleasePending = true;
    }

    m_mouseRequest.pending = false;
}

void OISInputSystem::update()
{
    if( m_mouse != nullptr )
    {
        m_mouseDelivering = true;
        this->callLibrary_( "mouse update", [this]() { m_mouse->capture(); } );
        m_mouseDelivering = false;
    }

    if( m_mouseReleasePending == true )
    {
        this->completeMouseRelease_();
    }

    if( m_mouseRequest.pending == true )
    {
        m_mouseRequest.pending = false;
        this->captureMouse( m_mouseRequest.x, m_mouseRequest.y, m_mouseRequest.width, m_mouseRequest.height );
    }

    if( m_keyboard != nullptr )
    {
        this->callLibrary_( "keyboard update", [this]() { m_keyboard->capture(); } );
    }
}

void OISInputSystem::completeMouseRelease_()
{
    if( m_mouse != nullptr )
    {
        m_mouse->setEventCallback( nullptr );
    }

    this->destroyMouse_();
}

void OISInputSystem::destroyMouse_()
{
    if( m_mouse != nullptr && m_inputManager != nullptr )
    {
        OIS::Mouse * mouse = m_mouse;
        this->callLibrary_( "mouse release", [this, mouse]() { m_inputManager->destroyInputObject( mouse ); } );
    }

    m_mouse = nullptr;
    m_mouseReleasePending = false;
}

void OISInputSystem::destroy()
{
    if( m_inputManager == nullptr )
    {
        return;
    }

    this->destroyMouse_();

    if( m_keyboard != nullptr )
    {
        OIS::Keyboard * keyboard = m_keyboard;
        this->callLibrary_( "keyboard release", [this, keyboard]() { m_inputManager->destroyInputObject( keyboard ); } );
        m_keyboard = nullptr;
    }

    OIS::InputManager * manager = m_inputManager;
    this->callLibrary_( "stop", [manager]() { OIS::InputManager::destroyInputSystem( manager ); } );
    m_inputManager = nullptr;
}

void OISInputSystem::regHandle( Tovik::InputSystemHandler * _handler )
{
    m_handler = _handler;
}

bool OISInputSystem::isKeyDown( int _key )
{
    if( m_keyboard == nullptr )
    {
        return false;
    }

    if( _key < 0 || _key >= s_keyTableSize )
    {
        Tovik::LoggerOperator( __FILE__, 0 )( "Warning: key code %d is outside the input system's key table", _key );

        return false;
    }

    return m_keyboard->isKeyDown( static_cast<OIS::KeyCode>( _key ) );
}

bool OISInputSystem::isModifierDown( int _modifier )
{
    if( m_keyboard == nullptr )
    {
        return false;
    }

    return m_keyboard->isModifierDown( static_cast<OIS::Keyboard::Modifier>( _modifier & s_modifierBits ) );
}

float OISInputSystem::getMouseX()
{
    return m_mouse != nullptr ? static_cast<float>( m_mouse->getMouseState().X.abs ) : 0.f;
}

float OISInputSystem::getMouseY()
{
    return m_mouse != nullptr ? static_cast<float>( m_mouse->getMouseState().Y.abs ) : 0.f;
}

int OISInputSystem::getMouseWhell()
{
    return m_mouse != nullptr ? m_mouse->getMouseState().Z.abs : 0;
}

bool OISInputSystem::isAnyButtonDown()
{
    return m_mouse != nullptr && m_mouse->getMouseState().buttons > 0;
}

bool OISInputSystem::isButtonDown( int _button )
{
    if( m_mouse == nullptr )
    {
        return false;
    }

    const unsigned int buttons = static_cast<unsigned int>( m_mouse->getMouseState().buttons );

    return ( ( buttons >> ( _button & 31 ) ) & 1u ) != 0;
}

bool OISInputSystem::mouseMoved( const OIS::MouseEvent & _event )
{
    if( m_handler != nullptr )
    {
        m_handler->handleMouseMove( static_cast<float>( _event.state.X.rel ), static_cast<float>( _event.state.Y.rel )
            , _event.state.Z.rel );
    }

    return true;
}

bool OISInputSystem::mousePressed( const OIS::MouseEvent & _event, OIS::MouseButtonID _id )
{
    (void)_event;

    if( m_handler != nullptr )
    {
        m_handler->handleMouseButtonEvent( static_cast<unsigned int>( _id ), true );
        m_handler->handleMouseButtonEventEnd( static_cast<unsigned int>( _id ), true );
    }

    return true;
}

bool OISInputSystem::mouseReleased( const OIS::MouseEvent & _event, OIS::MouseButtonID _id )
{
    (void)_event;

    if( m_handler != nullptr )
    {
        m_handler->handleMouseButtonEvent( static_cast<unsigned int>( _id ), false );
        m_handler->handleMouseButtonEventEnd( static_cast<unsigned int>( _id ), false );
    }

    return true;
}

bool OISInputSystem::keyPressed( const OIS::KeyEvent & _event )
{
    // A key whose symbol the library has no code for (every letter of a
    // Cyrillic layout, an accented letter on a key of its own) comes as code
    // 0 with the character it typed: the text is what the game needs of it.
    if( m_handler != nullptr )
    {
        m_handler->handleKeyEvent( static_cast<unsigned int>( _event.key ), _event.text, true );
    }

    return true;
}

bool OISInputSystem::keyReleased( const OIS::KeyEvent & _event )
{
    if( m_handler != nullptr )
    {
        m_handler->handleKeyEvent( static_cast<unsigned int>( _event.key ), _event.text, false );
    }

    return true;
}

bool initInterfaceSystem( Tovik::InputSystemInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }

    try
    {
        *_system = new OISInputSystem();
    }
    catch( ... )
    {
        return false;
    }

    return true;
}

void releaseInterfaceSystem( Tovik::InputSystemInterface * _system )
{
    delete static_cast<OISInputSystem *>( _system );
}
