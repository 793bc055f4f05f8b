/*
 * Supplies a keyboard, a mouse and a manager on top of OIS's own base classes, so the input system
 * can run without real devices. The manager is its own device factory: the base class turns to
 * createObject when a device is asked for and to destroyObject when it is given back. Tests queue
 * events on a device, and capture takes them out one at a time, updates the held state and then
 * calls the listener. Manager and devices write to one journal that belongs to the test and must
 * outlive them, because even their destructors add an entry.
 */
#include "FakeOIS.h"

#include <OISException.h>

namespace OISTest
{
    FakeKeyboard::FakeKeyboard( OIS::InputManager * _creator, bool _buffered, Journal & _journal )
        : OIS::Keyboard( "", _buffered, 0, _creator )
        , m_journal( _journal )
    {
        // The library's keyboards start without translation here, so the
        // system's own choice shows.
        mTextMode = Off;
    }

    FakeKeyboard::~FakeKeyboard()
    {
        m_journal.push_back( "keyboard.destroy" );
    }

    bool FakeKeyboard::isKeyDown( OIS::KeyCode _key ) const
    {
        // The mask keeps any code inside the 256 entries; capture writes with the same mask, so
        // both agree. Code 256 would land on entry 0.
        return m_down[_key & 0xFF];
    }

    const std::string & FakeKeyboard::getAsString( OIS::KeyCode _key )
    {
        static const std::string s_none;
        (void)_key;
        // A reference is returned, so the string has to outlive the call; a local one would
        // dangle.
        return s_none;
    }

    void FakeKeyboard::copyKeyStates( char _keys[256] ) const
    {
        for( int key = 0; key < 256; ++key )
        {
            _keys[key] = m_down[key] ? 1 : 0;
        }
    }

    void FakeKeyboard::setBuffered( bool _buffered )
    {
        mBuffered = _buffered;
    }

    void FakeKeyboard::capture()
    {
        // Written even when nothing is queued, so the journal shows each capture and its place
        // among the other calls.
        m_journal.push_back( "keyboard.capture" );

        while( m_queue.empty() == false )
        {
            // Copied and taken off the queue before the listener runs. A listener may then queue
            // more keys, and the loop delivers those in the same capture.
            const Key key = m_queue.front();
            m_queue.pop_front();

            // Changed before the listener is called, so isKeyDown already gives the new state
            // inside the callback. It changes without a listener too; only the call is dropped
            // then.
            m_down[key.key & 0xFF] = key.pressed;

            if( mBuffered && mListener != nullptr )
            {
                const OIS::KeyEvent event( this, key.key, key.text );
                if( key.pressed )
                {
                    mListener->keyPressed( event );
                }
                else
                {
                    mListener->keyReleased( event );
                }
            }
        }
    }

    OIS::Interface * FakeKeyboard::queryInterface( OIS::Interface::IType _type )
    {
        (void)_type;
        return nullptr;
    }

    void FakeKeyboard::_initialize()
    {
        // The flag is set through the manager's setUpKeyboard hook, which runs inside
        // createObject, before the library initializes the device.
        if( throwOnInitialize )
        {
            OIS_EXCEPT( OIS::E_General, "keyboard refused" );
        }
    }

    void FakeKeyboard::queueKey( OIS::KeyCode _key, unsigned int _text, bool _pressed )
    {
        m_queue.push_back( Key{ _key, _text, _pressed } );
    }

    void FakeKeyboard::setModifiers( unsigned int _modifiers )
    {
        // Set directly: a queued Shift key does not touch the modifiers, so a test that needs them
        // must call this.
        mModifiers = _modifiers;
    }

    FakeMouse::FakeMouse( OIS::InputManager * _creator, bool _buffered, Journal & _journal )
        : OIS::Mouse( "", _buffered, 0, _creator )
        , m_journal( _journal )
    {
    }

    FakeMouse::~FakeMouse()
    {
        // The suffix tells whether a listener was still attached at the end, which separates a
        // mouse that was let go first from one destroyed while in use.
        m_journal.push_back( std::string( "mouse.destroy" ) + ( mListener != nullptr ? " (listened)" : "" ) );
    }

    void FakeMouse::setBuffered( bool _buffered )
    {
        mBuffered = _buffered;
    }

    void FakeMouse::capture()
    {
        m_journal.push_back( "mouse.capture" );

        // Distances belong to one capture. Without the reset, a button event at the start of this
        // one would still carry the last move of the previous capture.
        mState.X.rel = 0;
        mState.Y.rel = 0;
        mState.Z.rel = 0;

        while( m_queue.empty() == false )
        {
            const Event event = m_queue.front();
            m_queue.pop_front();

            if( event.move )
            {
                mState.X.rel = event.dx;
                mState.Y.rel = event.dy;
                mState.Z.rel = event.wheel;
                // Positions add up and are not held inside the width and height: from 300, moves
                // of -5 and 3 give 298.
                mState.X.abs += event.dx;
                mState.Y.abs += event.dy;
                mState.Z.abs += event.wheel;
            }
            else if( event.pressed )
            {
                // One bit per button number: the right button is 1, so it sets the mask value 2.
                mState.buttons |= 1 << event.button;
            }
            else
            {
                mState.buttons &= ~( 1 << event.button );
            }

            if( mBuffered == false || mListener == nullptr )
            {
                // The state has changed by now; without buffering or a listener only the callback
                // is left out.
                continue;
            }

            const OIS::MouseEvent arg( this, mState );
            if( event.move )
            {
                mListener->mouseMoved( arg );
            }
            else if( event.pressed )
            {
                mListener->mousePressed( arg, event.button );
            }
            else
            {
                mListener->mouseReleased( arg, event.button );
            }
        }
    }

    OIS::Interface * FakeMouse::queryInterface( OIS::Interface::IType _type )
    {
        (void)_type;
        return nullptr;
    }

    void FakeMouse::_initialize()
    {
        // Clears the state but not the queue, so a move queued in the setUpMouse hook still waits
        // for the first capture.
        mState.clear();
    }

    void FakeMouse::queueMove( int _dx, int _dy, int _wheel )
    {
        // The button and pressed fields are fillers; capture does not read them for a move.
        m_queue.push_back( Event{ true, _dx, _dy, _wheel, OIS::MB_Left, false } );
    }

    void FakeMouse::queueButton( OIS::MouseButtonID _button, bool _pressed )
    {
        m_queue.push_back( Event{ false, 0, 0, 0, _button, _pressed } );
    }

    void FakeMouse::setButtons( int _buttons )
    {
        // Takes any mask, the sign bit included, and delivers no event.
        mState.buttons = _buttons;
    }

    OIS::MouseState & FakeMouse::state()
    {
        return mState;
    }

    FakeManager::FakeManager( Journal & _journal )
        : OIS::InputManager( "Fake" )
        , m_journal( _journal )
    {
        // Registers the manager as a factory with its own base class, which is how requests for
        // devices reach createObject.
        mFactories.push_back( this );
    }

    FakeManager::~FakeManager()
    {
        m_journal.push_back( "manager.destroy" );
    }

    OIS::DeviceList FakeManager::freeDeviceList()
    {
        return OIS::DeviceList();
    }

    int FakeManager::totalDevices( OIS::Type _type )
    {
        return _type == OIS::OISKeyboard || _type == OIS::OISMouse ? 1 : 0;
    }

    int FakeManager::freeDevices( OIS::Type _type )
    {
        if( _type == OIS::OISKeyboard )
        {
            // Free as long as no keyboard exists; destroyObject makes it free again by clearing
            // the pointer.
            return keyboard == nullptr ? 1 : 0;
        }

        if( _type == OIS::OISMouse )
        {
            return mouse == nullptr ? 1 : 0;
        }

        return 0;
    }

    bool FakeManager::vendorExist( OIS::Type _type, const std::string & _vendor )
    {
        (void)_type;
        return _vendor.empty();
    }

    OIS::Object * FakeManager::createObject( OIS::InputManager * _creator, OIS::Type _type, bool _buffered, const std::string & _vendor )
    {
        const std::string what = std::string( _buffered ? " buffered" : " unbuffered" ) + " vendor '" + _vendor + "'";

        if( _type == OIS::OISKeyboard )
        {
            // Written before the device is made, so an attempt that fails leaves its entry too.
            m_journal.push_back( "keyboard.create" + what );
            keyboard = new FakeKeyboard( _creator, _buffered, m_journal );
            if( setUpKeyboard )
            {
                setUpKeyboard( *keyboard );
            }
            return keyboard;
        }

        if( _type == OIS::OISMouse )
        {
            m_journal.push_back( "mouse.create" + what );
            if( throwOnMouse )
            {
                // Thrown before a mouse is made, so there is nothing to delete and the mouse
                // pointer keeps its value.
                OIS_EXCEPT( OIS::E_InputDeviceNonExistant, "mouse refused" );
            }
            mouse = new FakeMouse( _creator, _buffered, m_journal );
            if( setUpMouse )
            {
                setUpMouse( *mouse );
            }
            return mouse;
        }

        return nullptr;
    }

    void FakeManager::destroyObject( OIS::Object * _object )
    {
        // The pointers are cleared before the delete, so a test can compare them with null to see
        // that a device is gone.
        if( _object == keyboard )
        {
            keyboard = nullptr;
        }

        if( _object == mouse )
        {
            mouse = nullptr;
        }

        delete _object;
    }

    void FakeManager::_initialize( OIS::ParamList & _params )
    {
        (void)_params;
    }
}
