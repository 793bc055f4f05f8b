#pragma once

#include "interfaces/InputSystemInterface.h"

#include <OISKeyboard.h>
#include <OISMouse.h>
#include <OISPrereqs.h>

#include <functional>

// The input system over OIS: one buffered keyboard for the life of the
// system and, while the engine binds the mouse, one buffered mouse confined
// to the game's area. The library's buffered events become calls of the one
// registered handler, delivered only from inside update: all of the mouse's
// first, then the keyboard's. Key codes, modifier bits and button numbers
// are the library's and pass unchanged. On Linux the window handle is the
// X11 window id.
//
// No library exception leaves this class: a failed start or capture is one
// log line and a false result, and the game goes on without that device.
class OISInputSystem
    : public Tovik::InputSystemInterface
    , public OIS::MouseListener
    , public OIS::KeyListener
{
public:
    // Makes the library's manager from the parameter list; throws on failure.
    typedef std::function<OIS::InputManager * ( OIS::ParamList & _params )> ManagerFactory;

public:
    // The manager for the X11 window the handle names.
    OISInputSystem();
    // A manager of the caller's (tests drive devices of their own).
    explicit OISInputSystem( const ManagerFactory & _managerFactory );
    // What destroy does.
    ~OISInputSystem();

    OISInputSystem( const OISInputSystem & ) = delete;
    OISInputSystem & operator = ( const OISInputSystem & ) = delete;

public:
    // The handle is the window id, passed to the library as decimal text.
    bool initialize( void * _windowHandle ) override;
    // The mouse starts at (x, y) in a width x height area, each truncated
    // toward zero. False without a started system or when the library fails.
    // Asked from inside the mouse's own events, the new mouse is made once
    // the old one has delivered the rest of them, still in that update.
    bool captureMouse( float _x, float _y, float _width, float _height ) override;
    // The mouse stays, and delivers its last events, until the next update
    // or captureMouse.
    void releaseMouse() override;
    void update() override;
    void destroy() override;
    void regHandle( Tovik::InputSystemHandler * _handler ) override;

    // False before a successful initialize; a code outside the library's
    // key table is logged and answers false.
    bool isKeyDown( int _key ) override;
    bool isModifierDown( int _modifier ) override;

    // The captured mouse's absolute state; 0 or false without one.
    float getMouseX() override;
    float getMouseY() override;
    int getMouseWhell() override;
    // The button bit mask, as a signed number, is above 0.
    bool isAnyButtonDown() override;
    // Bit (button & 31) of the button mask.
    bool isButtonDown( int _button ) override;

public:
    // The library's callbacks during capture. Each goes to the handler (when
    // there is one), ignores its answer and returns true so the library goes
    // on delivering.

    // The motion since the previous event (relative x, y and wheel).
    bool mouseMoved( const OIS::MouseEvent & _event ) override;
    // The button event, then its end event.
    bool mousePressed( const OIS::MouseEvent & _event, OIS::MouseButtonID _id ) override;
    bool mouseReleased( const OIS::MouseEvent & _event, OIS::MouseButtonID _id ) override;
    // The key code and the Unicode character it typed (0 for none).
    bool keyPressed( const OIS::KeyEvent & _event ) override;
    bool keyReleased( const OIS::KeyEvent & _event ) override;

private:
    // Destroys the mouse whose release is pending.
    void completeMouseRelease_();
    void destroyMouse_();
    // Runs one library call with its exceptions and X errors caught; false
    // (after one log line) when it threw.
    bool callLibrary_( const char * _what, const std::function<void ()> & _call );

private:
    OIS::InputManager * m_inputManager;
    OIS::Mouse * m_mouse;
    OIS::Keyboard * m_keyboard;
    bool m_mouseReleasePending;
    Tovik::InputSystemHandler * m_handler;

    // The mouse is inside its capture, delivering: it cannot be destroyed
    // before that returns, so a capture asked meanwhile waits for it.
    bool m_mouseDelivering;
    struct MouseRequest
    {
        bool pending;
        float x;
        float y;
        float width;
        float height;
    };
    MouseRequest m_mouseRequest;

    ManagerFactory m_managerFactory;
};

// A new OIS input system into *_system; false when _system is null or the
// creation throws.
bool initInterfaceSystem( Tovik::InputSystemInterface ** _system );
// Destroys a system made by initInterfaceSystem; null is ignored.
void releaseInterfaceSystem( Tovik::InputSystemInterface * _system );
