#pragma once

// Devices of the input library that the tests drive: a manager that is the
// library's own base class, so creating and destroying devices runs the
// library's code, with a keyboard and a mouse whose capture delivers the
// events the test queued, as the library's devices do.

#include <OISInputManager.h>
#include <OISFactoryCreator.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace OISTest
{
    typedef std::vector<std::string> Journal;

    class FakeKeyboard final
        : public OIS::Keyboard
    {
    public:
        FakeKeyboard( OIS::InputManager * _creator, bool _buffered, Journal & _journal );
        ~FakeKeyboard();

    public:
        bool isKeyDown( OIS::KeyCode _key ) const override;
        const std::string & getAsString( OIS::KeyCode _key ) override;
        void copyKeyStates( char _keys[256] ) const override;
        void setBuffered( bool _buffered ) override;
        void capture() override;
        OIS::Interface * queryInterface( OIS::Interface::IType _type ) override;
        void _initialize() override;

    public:
        // Delivered, in order, by the next capture.
        void queueKey( OIS::KeyCode _key, unsigned int _text, bool _pressed );
        void setModifiers( unsigned int _modifiers );

        bool throwOnInitialize = false;

    private:
        struct Key
        {
            OIS::KeyCode key;
            unsigned int text;
            bool pressed;
        };

        Journal & m_journal;
        std::deque<Key> m_queue;
        bool m_down[256] = {};
    };

    class FakeMouse final
        : public OIS::Mouse
    {
    public:
        FakeMouse( OIS::InputManager * _creator, bool _buffered, Journal & _journal );
        ~FakeMouse();

    public:
        void setBuffered( bool _buffered ) override;
        void capture() override;
        OIS::Interface * queryInterface( OIS::Interface::IType _type ) override;
        void _initialize() override;

    public:
        // Delivered, in order, by the next capture; each changes the state
        // first, as the library does.
        void queueMove( int _dx, int _dy, int _wheel );
        void queueButton( OIS::MouseButtonID _button, bool _pressed );
        // The button bit mask, as the library keeps it.
        void setButtons( int _buttons );
        OIS::MouseState & state();

    private:
        struct Event
        {
            bool move;
            int dx;
            int dy;
            int wheel;
            OIS::MouseButtonID button;
            bool pressed;
        };

        Journal & m_journal;
        std::deque<Event> m_queue;
    };

    class FakeManager final
        : public OIS::InputManager
        , public OIS::FactoryCreator
    {
    public:
        explicit FakeManager( Journal & _journal );
        ~FakeManager();

    public:
        OIS::DeviceList freeDeviceList() override;
        int totalDevices( OIS::Type _type ) override;
        int freeDevices( OIS::Type _type ) override;
        bool vendorExist( OIS::Type _type, const std::string & _vendor ) override;
        OIS::Object * createObject( OIS::InputManager * _creator, OIS::Type _type, bool _buffered, const std::string & _vendor ) override;
        void destroyObject( OIS::Object * _object ) override;

    protected:
        void _initialize( OIS::ParamList & _params ) override;

    public:
        FakeKeyboard * keyboard = nullptr;
        FakeMouse * mouse = nullptr;
        // Run on each device right after it is made.
        std::function<void ( FakeKeyboard & )> setUpKeyboard;
        std::function<void ( FakeMouse & )> setUpMouse;
        // A device of this type fails to be made (the library throws).
        bool throwOnMouse = false;

    private:
        Journal & m_journal;
    };
}
