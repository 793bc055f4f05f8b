#pragma once

#include "application/ApplicationSubsystems.h"

#include "interfaces/ApplicationInterface.h"

#include "platform/win32/AutoResetEvent.h"
#include "platform/win32/Win32Types.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace win32
{
    class NamedMutex;
}

namespace Tovik
{
    class Application;
    class LogSystemInterface;
    class LoggerConsole;
    class WinTimer;

    // The program's platform side and the spine of a run: turns the command
    // line into a user folder, a log configuration and an Application,
    // keeps a second copy of the same game from running, makes the window,
    // runs the main loop paced by the frame-signal thread, and tears it all
    // down again. Everything runs on the main thread except the frame-signal
    // thread, which only sleeps and sets the frame event.
    class WinApplication final
        : public ApplicationInterface
    {
    public:
        // The instance handle is kept for the window class; the command line
        // is searched for its switches by plain substring.
        WinApplication( void * _instance, const std::string & _commandLine,
                        const ApplicationSubsystems & _subsystems = engineSubsystems() );
        ~WinApplication();

        WinApplication( const WinApplication & ) = delete;
        WinApplication & operator = ( const WinApplication & ) = delete;

    public:
        // False: the program ends without running the loop.
        bool start();
        // Returns once stopped.
        void loop();

        win32::HWND createWindow( const std::string & _title, unsigned int _width, unsigned int _height, bool _fullscreen, bool _hasWindowPanel );
        // Only refreshes the window information from the existing window.
        void createWindow( void * _window );
        void setDesktopResolution( unsigned int _width, unsigned int _height );

        // The shell's handling of one window message.
        win32::LRESULT wndProc( win32::HWND _window, win32::UINT _message, win32::WPARAM _wParam, win32::LPARAM _lParam );

        // The frame-signal thread's loop.
        void threadFrameSignal();

    public:
        void stop() override;
        unsigned int getDesktopWidth() const override;
        unsigned int getDesktopHeight() const override;
        void minimizeWindow() override;
        void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) override;
        void setHandleMouse( bool _handle ) override;
        void showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style ) override;
        TimerInterface * getTimer() const override;
        std::string ansiToUtf8( const std::string & _text ) override;
        std::string utf8ToAnsi( const std::string & _text ) override;
        DynamicLibraryInterface * load( const std::string & _name ) override;
        void unload( DynamicLibraryInterface * _library ) override;

    public:
        Application * getApplication() const;
        win32::HWND getWindow() const;
        bool isRunning() const;
        // The frame-signal thread's sleep, milliseconds.
        unsigned int getFrameTiming() const;
        // With "-dev": the working folder + "/User"; empty otherwise.
        static std::string getUserPath();

    private:
        // A line straight to the log system, "\n" appended; nothing without one.
        void log_( const std::string & _text, int _level ) const;
        void logSystemInfo_() const;
        void showBox_( const std::string & _text, const std::string & _caption, unsigned int _style );
        // Gives the window its mouse events back once the input system has
        // let go of the buttons; false while it still holds them.
        bool reclaimMouse_();
        win32::UINT windowStyle_( bool _fullscreen ) const;
        // The pointer at a client position: the game hears it enter first
        // when it was outside.
        void pointerMoved_( int _x, int _y );

    private:
        WinTimer * m_timer;
        Application * m_application;
        LogSystemInterface * m_logSystem;
        // Read by the frame-signal thread.
        std::atomic<bool> m_running;
        win32::HWND m_window;
        bool m_hasWindowPanel;
        bool m_cursorInside;
        win32::WINDOWINFO m_windowInfo;
        std::unique_ptr<win32::NamedMutex> m_mutex;
        win32::AutoResetEvent m_frameEvent;
        unsigned int m_width;
        unsigned int m_height;
        unsigned int m_desktopWidth;
        unsigned int m_desktopHeight;
        bool m_fullscreen;
        bool m_handleMouse;
        // The window selects its mouse events: false while the input system
        // owns the mouse and until the window has them back.
        bool m_mouseForwarded;
        // The entry point's instance handle; nothing on this platform reads it.
        [[maybe_unused]] void * m_instance;
        LoggerConsole * m_console;
        std::string m_commandLine;
        // Read by the frame-signal thread.
        std::atomic<unsigned int> m_frameTiming;

        ApplicationSubsystems m_subsystems;
        // Joined at destruction, so it never outlives the fields it reads.
        std::thread m_frameThread;
    };
}
