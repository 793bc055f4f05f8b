/*
 * Checks the window id and the display before handing the parameters to the library. The text must
 * parse as a number, a short-lived display connection must open, and the server must know the
 * window; the first check that fails throws.
 */
#include "systems/input_ois/OISInputManagerFactory.h"

#include "systems/input_ois/OISXErrorScope.h"

#include <OISInputManager.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
    bool s_parseWindow( const std::string & _text, unsigned long & _window )
    {
        // Checking for digits first matters because strtoul accepts leading blanks and signs, and
        // would wrap "-1" to a huge id. Overflow shows only through errno, hence the reset before
        // the call.
        if( _text.empty() || _text.find_first_not_of( "0123456789" ) != std::string::npos )
        {
            return false;
        }

        errno = 0;
        _window = std::strtoul( _text.c_str(), nullptr, 10 );

        return errno == 0 && _window != 0;
    }

    bool s_windowExists( Display * _display, unsigned long _window )
    {
        OISXErrorScope scope;

        XWindowAttributes attributes;
        const Status status = XGetWindowAttributes( _display, _window, &attributes );

        return status != 0 && scope.getErrorCode() == 0;
    }
}

OIS::InputManager * createInputManagerForX11Window( OIS::ParamList & _params )
{
    OIS::ParamList::const_iterator it_window = _params.find( "WINDOW" );
    const std::string text = it_window != _params.end() ? it_window->second : std::string();

    unsigned long window = 0;
    if( s_parseWindow( text, window ) == false )
    {
        throw std::runtime_error( "\"" + text + "\" is not an X11 window id" );
    }

    Display * display = XOpenDisplay( nullptr );
    if( display == nullptr )
    {
        throw std::runtime_error( "no X display can be opened" );
    }

    const bool exists = s_windowExists( display, window );
    // Closed before the result is examined, so the throwing path does not leak the connection.
    XCloseDisplay( display );

    if( exists == false )
    {
        throw std::runtime_error( "X11 window " + text + " does not exist" );
    }

    return OIS::InputManager::createInputSystem( _params );
}
