#pragma once

#include "interfaces/DynamicLibraryInterface.h"
#include "interfaces/TimerInterface.h"

#include <string>

namespace Tovik
{
    // What the engine knows of the platform application shell: its window,
    // desktop, message boxes, timer, code pages and library loading.
    class ApplicationInterface
    {
    public:
        // The main loop ends after its current pass.
        virtual void stop() = 0;

        // Size of the primary monitor in pixels.
        virtual unsigned int getDesktopWidth() const = 0;
        virtual unsigned int getDesktopHeight() const = 0;

        virtual void minimizeWindow() = 0;

        // The window takes the style and placement of the new mode and client size.
        virtual void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) = 0;

        // While false, the window ignores mouse movement (no cursor hiding, no
        // enter, leave or move events from the window).
        virtual void setHandleMouse( bool _handle ) = 0;

        // A modal error box with the UTF-8 message and header; returns once closed.
        virtual void showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style ) = 0;

        // The shell's timer.
        virtual TimerInterface * getTimer() const = 0;

        // Text in the system's ANSI code page converted to UTF-8.
        virtual std::string ansiToUtf8( const std::string & _text ) = 0;

        // UTF-8 text converted to the system's ANSI code page.
        virtual std::string utf8ToAnsi( const std::string & _text ) = 0;

        // A library object for the named file, already loaded; returned even
        // when loading failed.
        virtual DynamicLibraryInterface * load( const std::string & _name ) = 0;

        // Unloads the library and destroys the object.
        virtual void unload( DynamicLibraryInterface * _library ) = 0;

    protected:
        ~ApplicationInterface() = default;
    };
}
