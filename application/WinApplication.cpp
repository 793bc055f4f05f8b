/*
 * Runs the program's shell: it brings the application up step by step, owns its window, turns
 * window messages into application calls and drives the frames. The owner calls start and, if that
 * returns true, loop; the destructor cleans up after either outcome. Messages and updates run on
 * the thread that calls loop, while a second thread does nothing but signal when the next frame is
 * due. The two share the running flag, the frame interval and the frame event. Mouse buttons move
 * between the window and the input system, which cannot both hold them.
 */
#include "application/WinApplication.h"

#include "application/Application.h"
#include "application/DynamicLibrary.h"
#include "application/WinApplicationCrashReport.h"
#include "application/WinTimer.h"

#include "engine/InputEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerConsole.h"
#include "foundation/Random.h"

#include "interfaces/LogSystemInterface.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/QuitSignals.h"
#include "platform/win32/ThreadPriority.h"
#include "platform/win32/Window.h"
#include "platform/win32/XConnection.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>

#include <limits.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace Tovik
{
    namespace
    {
        // The user folder: set once by "-dev" before anything reads it.
        std::string s_userPath;

        const std::string config_file = "application.xml";

        const char * const s_windowClass = "TovikWnd";

        // Milliseconds the frame thread sleeps between two signals. 16 allows at most 62 signals a
        // second (1000 / 16 = 62.5), 100 at most 10 while the window is inactive.
        const unsigned int s_frameTimingActive = 16;
        const unsigned int s_frameTimingInactive = 100;

        // Empty when the folder cannot be read, for example because it was deleted or its path
        // does not fit in PATH_MAX.
        std::string s_currentFolder()
        {
            char buffer[PATH_MAX];

            if( ::getcwd( buffer, sizeof( buffer ) ) == nullptr )
            {
                return std::string();
            }

            return buffer;
        }

        // Connects a window to its shell. The shell pointer given to win32::createWindow arrives
        // with the creation messages and is kept as the window's user data. A message that finds
        // no pointer, before creation or after the destructor has cleared it, gets the default
        // handling.
        win32::LRESULT s_wndProc( win32::HWND _window, win32::UINT _message, win32::WPARAM _wParam, win32::LPARAM _lParam )
        {
            if( _message == win32::WM_NCCREATE || _message == win32::WM_CREATE )
            {
                const win32::CREATESTRUCT * create = reinterpret_cast<const win32::CREATESTRUCT *>( _lParam );
                win32::setWindowUserData( _window, create->lpCreateParams );
            }

            if( WinApplication * shell = static_cast<WinApplication *>( win32::getWindowUserData( _window ) ) )
            {
                return shell->wndProc( _window, _message, _wParam, _lParam );
            }

            return win32::defWindowProc( _window, _message, _wParam, _lParam );
        }
    }

    // Nothing is created here, only recorded; start does the work. The running flag is true from
    // the beginning because both loop and the frame thread end as soon as they read false.
    WinApplication::WinApplication( void * _instance, const std::string & _commandLine, const ApplicationSubsystems & _subsystems )
        : m_timer( nullptr )
        , m_application( nullptr )
        , m_logSystem( nullptr )
        , m_running( true )
        , m_window( nullptr )
        , m_hasWindowPanel( true )
        , m_cursorInside( false )
        , m_width( 0 )
        , m_height( 0 )
        , m_desktopWidth( 0 )
        , m_desktopHeight( 0 )
        , m_fullscreen( false )
        , m_handleMouse( true )
        , m_mouseForwarded( true )
        , m_instance( _instance )
        , m_console( nullptr )
        , m_commandLine( _commandLine )
        , m_frameTiming( s_frameTimingActive )
        , m_subsystems( _subsystems )
    {
    }

    WinApplication::~WinApplication()
    {
        // The flag has to fall before the join, or the frame thread would never end. The join then
        // waits for at most about one frame interval.
        m_running.store( false );

        if( m_frameThread.joinable() )
        {
            m_frameThread.join();
        }

        // A start that failed after the window was made never ran the loop
        // that destroys it; the window must not keep pointing at this shell.
        if( m_window != nullptr )
        {
            if( win32::isWindow( m_window ) )
            {
                win32::setWindowUserData( m_window, nullptr );
                win32::destroyWindow( m_window );
            }

            m_window = nullptr;
        }

        if( m_logSystem != nullptr && m_console != nullptr )
        {
            // The logger leaves the log system before it is deleted, so no message can reach a
            // dead console. This comes before the application is deleted because the log system
            // was obtained from it.
            m_logSystem->unregisterLogger( m_console );
            delete m_console;
            m_console = nullptr;
        }

        // The application holds a pointer to this shell and can ask it for the timer, so the timer
        // is deleted after it. The mutex is also kept until the application is gone, so this
        // instance counts as running during the whole shutdown.
        delete m_application;
        m_application = nullptr;

        m_mutex.reset();

        delete m_timer;
        m_timer = nullptr;
    }

    // The steps build on each other: the log before anything worth logging, the configuration
    // before the title and resolution, the window before rendering, and rendering before the game.
    // On false, whatever was made so far stays for the destructor to release.
    bool WinApplication::start()
    {
        const std::string workingFolder = s_currentFolder();
        // The switches are found by plain text search, so they match anywhere in the command line,
        // inside a longer word as well.
        const bool developer = m_commandLine.find( "-dev" ) != std::string::npos;

        if( developer )
        {
            // This is the absolute form of the folder that mkdir makes next. An existing folder is
            // kept, as the result of mkdir is not looked at.
            s_userPath = workingFolder + "/User";
            ::mkdir( "User", 0755 );
        }
        else
        {
            s_userPath.clear();
        }

        // Without "-dev" the report cannot go to the drive's root, which is
        // not writable here: it goes beside the log file instead.
        installCrashReport( developer ? s_userPath : workingFolder );

        m_timer = new WinTimer();
        // The counter differs from run to run, and so does the random sequence. The cast keeps its
        // low bits, which are the ones that change fastest.
        Tovik::srand( static_cast<unsigned int>( win32::queryPerformanceCounter() ) );

        m_application = new Application( this, s_userPath, developer, m_subsystems );
        m_application->enableDebug( developer );

        // Only character handling follows the user's locale. Number formatting stays in the "C"
        // locale, so a decimal point remains a point in parsed and printed values.
        std::setlocale( LC_CTYPE, "" );

        // May be null; log_ then drops its messages and start-up continues.
        m_logSystem = m_application->initializeLogSystem();

        if( m_logSystem != nullptr )
        {
            if( m_commandLine.find( "-console" ) != std::string::npos )
            {
                // Registered before logSystemInfo_ runs, so the console shows those lines too.
                m_console = new LoggerConsole();
                m_logSystem->registerLogger( m_console );
                this->log_( "LogSystem initialized successfully", 0 );
            }

            if( m_commandLine.find( "-verbose" ) != std::string::npos )
            {
                // Raised before the system information is written, so the new level already
                // applies to its level 2 lines.
                m_logSystem->setVerboseLevel( 4 );
                this->log_( "Verbose logging mode enabled", 2 );
            }
        }

        this->logSystemInfo_();

        if( m_application->initialize( config_file, m_commandLine, true ) == false )
        {
            return false;
        }

        // Asked for only after initialize, which is given the configuration file. The title
        // becomes part of the mutex name, so two projects with different titles can run side by
        // side while a second copy of the same one is refused.
        const std::string title = m_application->getProjectTitle();

        m_mutex.reset( new win32::NamedMutex( "TovikMutex_" + title ) );

        // Checked before any window exists: a second instance shows the message box and ends
        // without opening a game window.
        if( m_mutex->alreadyExists() )
        {
            this->showBox_( "Another instance of " + title + " is already running", title, win32::MB_ICONWARNING );

            return false;
        }

        // The program plays in a window: without an X server it would run on
        // with nothing to show and no input.
        if( m_subsystems.requiresDisplay && win32::openDisplay() == nullptr )
        {
            this->log_( "Error: can't open display \"" + win32::displayName() + "\"", 0 );

            return false;
        }

        this->log_( "Enumarating monitors...", 2 );

        for( const win32::MONITORINFO & monitor : win32::enumDisplayMonitors() )
        {
            // The first primary monitor decides. Its size is the difference of its edges because
            // it need not start at 0: a monitor from 1920 to 3840 is 1920 wide. If none is
            // primary, both sizes stay 0.
            if( monitor.dwFlags == win32::MONITORINFOF_PRIMARY )
            {
                this->setDesktopResolution( unsigned( monitor.rcMonitor.right - monitor.rcMonitor.left ),
                                            unsigned( monitor.rcMonitor.bottom - monitor.rcMonitor.top ) );
                break;
            }
        }

        m_application->setDesktopResolution( Resolution( m_desktopWidth, m_desktopHeight ) );

        this->log_( "Creating Render Window...", 2 );

        const bool fullscreen = m_application->getFullscreenMode();
        const Resolution & resolution = m_application->getResolution();
        m_hasWindowPanel = m_application->getHasWindowPanel();

        // No display mode is changed here: a window in full screen covers the
        // desktop, which is the size its back buffer takes.
        const unsigned int width = fullscreen && m_desktopWidth != 0 ? m_desktopWidth : resolution[0];
        // Each side falls back to the project's resolution when the desktop size is unknown. With
        // a desktop of 1920 x 1080 and a resolution of 1024 x 768, full screen gives 1920 x 1080
        // and a window 1024 x 768.
        const unsigned int height = fullscreen && m_desktopHeight != 0 ? m_desktopHeight : resolution[1];
        win32::HWND window = this->createWindow( title, width, height, fullscreen, m_hasWindowPanel );

        // Keys come from the input system alone, and the input library hears
        // no key press while the window's own client selects them as well:
        // the window lets go of the keys before the input system binds to it.
        if( window != nullptr && Holder<InputEngine>::get() != nullptr )
        {
            win32::setForwardKeys( window, false );
        }

        // A null window is passed on as well; the application's answer decides whether start-up
        // continues.
        if( m_application->createRenderWindow( window ) == false )
        {
            return false;
        }

        this->log_( "Initializing Game data...", 2 );

        if( m_application->initGame() == false )
        {
            return false;
        }

        // A pointer already over the window places the game's cursor before
        // the first frame, not at the first move.
        win32::POINT cursor;
        // The order of the tests matters: the cursor variable has no value until getCursorPos has
        // succeeded.
        if( m_handleMouse && m_window != nullptr && win32::getCursorPos( cursor ) &&
            win32::containsInclusive( m_windowInfo.rcClient, cursor ) )
        {
            // The cursor is in screen coordinates and the game expects them relative to the client
            // area: with the client's left edge at 100, a cursor at 130 becomes 30.
            this->pointerMoved_( cursor.x - m_windowInfo.rcClient.left, cursor.y - m_windowInfo.rcClient.top );
        }

        // Started last, so that no earlier failure leaves a thread running and no signal is given
        // before the game can draw.
        m_frameThread = std::thread( &WinApplication::threadFrameSignal, this );
        // Refused without the right to real-time scheduling; then the thread
        // keeps its normal priority.
        win32::trySetTimeCriticalPriority( m_frameThread );

        return true;
    }

    void WinApplication::logSystemInfo_() const
    {
        char buffer[512];

        const std::time_t now = std::time( nullptr );
        struct tm local = {};
        localtime_r( &now, &local );
        // The month counts from 0 and the year from 1900, hence the additions: month 0 and year
        // 100 print as 01 and 2000.
        std::snprintf( buffer, sizeof( buffer ), "Date: %02d.%02d.%d, %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec );
        this->log_( buffer, 2 );

        this->log_( "OS: " + systemVersion(), 2 );

        // Zeroed first, so a failed query prints zeros rather than leftover memory.
        struct sysinfo memory = {};
        ::sysinfo( &memory );
        // The sizes are counted in units of mem_unit bytes. The product is formed before the shift
        // turns bytes into K: 2097152 units of 4096 bytes give 8388608K. A unit of 0 is taken as 1
        // byte.
        const unsigned long long unit = memory.mem_unit != 0 ? memory.mem_unit : 1;
        std::snprintf( buffer, sizeof( buffer ), "Memory: %ldK total, %ldK free, %ldK Page file total, %ldK Page file free",
                       long( ( memory.totalram * unit ) >> 10 ), long( ( memory.freeram * unit ) >> 10 ),
                       long( ( memory.totalswap * unit ) >> 10 ), long( ( memory.freeswap * unit ) >> 10 ) );
        this->log_( buffer, 2 );

        std::snprintf( buffer, sizeof( buffer ), "SVN Revision: %s", Application::getVersionInfo() );
        this->log_( buffer, 2 );

        this->log_( "Initializing Ostrel...", 2 );
    }

    // One pass handles quit requests, window messages, a pointer that has left and the game's
    // update, then waits for the next signal. The flag is tested only at the top, so a stop
    // requested during a pass lets that pass finish.
    void WinApplication::loop()
    {
        while( m_running.load() )
        {
            // SIGINT or SIGTERM: the game closes as when its window is closed.
            if( win32::takeQuitRequest() )
            {
                // This only informs the application. The loop itself ends when stop is called.
                m_application->onClose();
            }

            win32::MSG message;

            // All waiting messages are handled before the update. Taking one per frame would let
            // input fall behind whenever several arrive together.
            while( win32::peekMessage( message ) )
            {
                win32::dispatchMessage( message );
            }

            win32::POINT cursor;

            // wndProc handles no message for a leaving pointer, so its screen position is compared
            // with the client area once per pass.
            if( m_cursorInside && m_handleMouse && win32::getCursorPos( cursor ) &&
                win32::containsInclusive( m_windowInfo.rcClient, cursor ) == false )
            {
                win32::showCursor( true );
                m_application->onMouseLeave();
                // With the flag reset, the next movement over the window counts as a new entry and
                // hides the system cursor again.
                m_cursorInside = false;
            }

            m_application->onUpdate( m_timer->getDeltaTime() );

            // The input system drops a released mouse during the frame's
            // input update, at the earliest.
            if( m_handleMouse && m_mouseForwarded == false )
            {
                this->reclaimMouse_();
            }

            // The wait sets the pace: without it the loop would run as fast as the processor
            // allows.
            m_frameEvent.wait();
        }

        if( m_window != nullptr )
        {
            // The window may already have been destroyed while messages were handled. Clearing the
            // pointer afterwards tells the destructor that nothing is left to do.
            if( win32::isWindow( m_window ) )
            {
                win32::destroyWindow( m_window );
            }

            m_window = nullptr;
        }
    }

    // Runs on the frame thread and touches only the running flag, the interval and the event, so
    // the game needs no locking against it. The interval is read again before each sleep: after
    // activation the faster pace starts once the current sleep of up to 100 ms is over.
    void WinApplication::threadFrameSignal()
    {
        while( m_running.load() )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( m_frameTiming.load() ) );
            m_frameEvent.set();
        }

        // The loop may be waiting for the pass that notices the stop.
        m_frameEvent.set();
    }

    // Reads m_hasWindowPanel, which must therefore be set before the call. Full screen ignores it;
    // without the panel a window keeps its caption but loses the system menu and the minimise box.
    win32::UINT WinApplication::windowStyle_( bool _fullscreen ) const
    {
        if( _fullscreen )
        {
            return win32::WS_POPUP | win32::WS_VISIBLE | win32::WS_CLIPCHILDREN;
        }

        if( m_hasWindowPanel )
        {
            return win32::WS_VISIBLE | win32::WS_CLIPCHILDREN | win32::WS_CAPTION | win32::WS_SYSMENU | win32::WS_MINIMIZEBOX;
        }

        return win32::WS_VISIBLE | win32::WS_CLIPCHILDREN | win32::WS_CAPTION;
    }

    win32::HWND WinApplication::createWindow( const std::string & _title, unsigned int _width, unsigned int _height, bool _fullscreen, bool _hasWindowPanel )
    {
        m_width = _width;
        m_height = _height;
        m_hasWindowPanel = _hasWindowPanel;

        const win32::UINT style = this->windowStyle_( _fullscreen );
        // The final true lets the rectangle be cut to the screen, so a resolution larger than the
        // desktop still gives a window that fits.
        const win32::RECT outer = win32::windowRectFor( style, int( _width ), int( _height ),
                                                        win32::getSystemMetrics( win32::SM_CXSCREEN ),
                                                        win32::getSystemMetrics( win32::SM_CYSCREEN ),
                                                        win32::frameExtents(), true );

        win32::WNDCLASS windowClass;
        windowClass.lpfnWndProc = &s_wndProc;
        windowClass.lpszClassName = s_windowClass;
        windowClass.rgbBackground = 0x000000;
        // A class registered by an earlier shell of this process stays valid.
        win32::registerClass( windowClass );

        // Passing this is what lets s_wndProc find the shell. Messages sent during the call
        // already reach wndProc while m_window is still null.
        m_window = win32::createWindow( s_windowClass, _title, style, outer.left, outer.top, outer.right - outer.left,
                                        outer.bottom - outer.top, this );

        // The void pointer selects the other overload, which reads the window's geometry. It is
        // needed because wndProc skips the move and size messages sent during creation, and the
        // client rectangle would otherwise stay unset until the window moves.
        this->createWindow( static_cast<void *>( m_window ) );

        return m_window;
    }

    // Makes no window despite its name: it records the position and client area of one that
    // exists.
    void WinApplication::createWindow( void * _window )
    {
        win32::getWindowInfo( static_cast<win32::HWND>( _window ), m_windowInfo );
    }

    void WinApplication::setDesktopResolution( unsigned int _width, unsigned int _height )
    {
        m_desktopWidth = _width;
        m_desktopHeight = _height;
    }

    // A case that breaks goes on to the default handling as well; one that returns 0 ends the
    // message here. The application is tested for null because messages can arrive when there is
    // none.
    win32::LRESULT WinApplication::wndProc( win32::HWND _window, win32::UINT _message, win32::WPARAM _wParam, win32::LPARAM _lParam )
    {
        switch( _message )
        {
        case win32::WM_MOVE:
        case win32::WM_SIZE:
            // Not while the window is being made: its handle is not stored yet.
            if( m_window != nullptr )
            {
                // The stored geometry is renewed before the application is told, so pointer
                // positions computed from then on use the new client area.
                win32::getWindowInfo( m_window, m_windowInfo );

                if( m_application != nullptr )
                {
                    m_application->onWindowMovedOrResized();
                }
            }
            break;

        case win32::WM_DISPLAYCHANGE:
            if( m_application != nullptr )
            {
                m_application->onWindowMovedOrResized();
            }
            break;

        case win32::WM_ACTIVATE:
            {
                // Only the low word tells the activation state; the high word says whether the
                // window is minimised and must not take part in the comparison.
                const bool active = win32::loWord( _wParam ) != win32::WA_INACTIVE;

                // Stored atomically because the frame thread reads it between its sleeps.
                m_frameTiming.store( active ? s_frameTimingActive : s_frameTimingInactive );

                if( m_application != nullptr )
                {
                    m_application->onFocus( active );
                }
            }
            break;

        case win32::WM_PAINT:
            if( m_application != nullptr )
            {
                m_application->onPaint();
            }
            break;

        case win32::WM_CLOSE:
            if( m_application != nullptr )
            {
                m_application->onClose();
            }
            break;

        case win32::WM_GETMINMAXINFO:
            {
                // The structure belongs to the sender and is changed in place. It keeps the window
                // from being dragged smaller than 100 x 100.
                win32::MINMAXINFO * info = reinterpret_cast<win32::MINMAXINFO *>( _lParam );
                info->ptMinTrackSize.x = 100;
                info->ptMinTrackSize.y = 100;
            }
            break;

        case win32::WM_SYSKEYDOWN:
            // A modifier pressed alone would start the menu mode of the default handling and take
            // the keyboard from the game. Other system keys, such as Alt+F4, pass through.
            if( _wParam == win32::VK_SHIFT || _wParam == win32::VK_CONTROL || _wParam == win32::VK_MENU )
            {
                return 0;
            }
            break;

        case win32::WM_SYSKEYUP:
            // F10 is added here because its release activates the menu just as that of Alt does.
            if( _wParam == win32::VK_SHIFT || _wParam == win32::VK_CONTROL || _wParam == win32::VK_MENU || _wParam == win32::VK_F10 )
            {
                return 0;
            }
            break;

        case win32::WM_SYSCHAR:
            // Alt with a character would search the menu and beep when nothing matches. Space is
            // let through because Alt+Space opens the system menu.
            if( _wParam != win32::VK_SPACE )
            {
                return 0;
            }
            break;

        case win32::WM_MOUSEMOVE:
            if( m_handleMouse && m_application != nullptr )
            {
                // The position is packed as two signed 16-bit halves. Read as signed, 0xFFFF means
                // -1, just left of the client area, and not 65535.
                this->pointerMoved_( win32::signedLoWord( _lParam ), win32::signedHiWord( _lParam ) );
            }
            break;

        case win32::WM_LBUTTONDOWN:
        case win32::WM_LBUTTONUP:
        case win32::WM_RBUTTONDOWN:
        case win32::WM_RBUTTONUP:
        case win32::WM_MBUTTONDOWN:
        case win32::WM_MBUTTONUP:
            if( m_application != nullptr )
            {
                // The numbering is 0 for left, 1 for right and 2 for middle. m_handleMouse is not
                // asked here: setHandleMouse makes the window let go of the buttons instead.
                const int button = ( _message == win32::WM_LBUTTONDOWN || _message == win32::WM_LBUTTONUP ) ? 0
                                 : ( _message == win32::WM_RBUTTONDOWN || _message == win32::WM_RBUTTONUP ) ? 1 : 2;
                const bool down = _message == win32::WM_LBUTTONDOWN || _message == win32::WM_RBUTTONDOWN ||
                                  _message == win32::WM_MBUTTONDOWN;

                m_application->onMouseButtonEvent( button, down );
            }
            break;

        default:
            break;
        }

        return win32::defWindowProc( _window, _message, _wParam, _lParam );
    }

    // Used for window messages and for the pointer found at start; the application must exist.
    // Entering is reported before the first move, and the flag makes the cursor be hidden once per
    // entry, matching the single show in loop.
    void WinApplication::pointerMoved_( int _x, int _y )
    {
        if( m_cursorInside == false )
        {
            m_cursorInside = true;
            win32::showCursor( false );
            m_application->onMouseEnter();
        }

        m_application->onMouseMove( float( _x ), float( _y ), 0 );
    }

    // Returns at once and may be called from within a frame. The loop leaves after its current
    // pass, and the frame thread gives one last signal so that a waiting loop wakes up.
    void WinApplication::stop()
    {
        m_running.store( false );
    }

    // This and the height are 0 until start has found a primary monitor.
    unsigned int WinApplication::getDesktopWidth() const
    {
        return m_desktopWidth;
    }

    unsigned int WinApplication::getDesktopHeight() const
    {
        return m_desktopHeight;
    }

    void WinApplication::minimizeWindow()
    {
        if( m_window != nullptr )
        {
            win32::showWindow( m_window, win32::SW_MINIMIZE );
        }
    }

    // The new size and mode are stored even without a window. The window then gets its style first
    // and its place second, because the frame of the new style takes effect with the
    // SWP_FRAMECHANGED flag of the move.
    void WinApplication::notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        m_width = _width;
        m_height = _height;
        m_fullscreen = _fullscreen;

        if( m_window == nullptr )
        {
            return;
        }

        const win32::UINT flags = win32::SWP_FRAMECHANGED | win32::SWP_NOACTIVATE | win32::SWP_NOZORDER;
        const win32::UINT style = this->windowStyle_( _fullscreen );

        win32::setWindowStyle( m_window, style );

        if( _fullscreen )
        {
            // The full screen style has no frame, so the requested size is used as it is, from the
            // screen's corner.
            win32::setWindowPos( m_window, 0, 0, int( _width ), int( _height ), flags );
        }
        else
        {
            // Unlike at creation, the window is not cut to the screen here.
            const win32::RECT outer = win32::windowRectFor( style, int( _width ), int( _height ),
                                                            win32::getSystemMetrics( win32::SM_CXSCREEN ),
                                                            win32::getSystemMetrics( win32::SM_CYSCREEN ),
                                                            win32::frameExtents(), false );

            win32::setWindowPos( m_window, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                                 win32::SWP_FRAMECHANGED | win32::SWP_NOACTIVATE );
        }

        // Also brings back a window that was minimised when the mode changed.
        win32::showWindow( m_window, win32::SW_SHOWNORMAL );
    }

    void WinApplication::setHandleMouse( bool _handle )
    {
        m_handleMouse = _handle;

        // X gives the buttons to one client only: the window lets go of them
        // before the input system makes its mouse, and takes them back only
        // once that mouse is gone, which is at the input system's next
        // update; until then the main loop asks again after each frame.
        if( _handle == false )
        {
            if( m_window != nullptr )
            {
                win32::setForwardMouse( m_window, false );
            }

            // Records that the buttons are away. When handling is switched on again and the input
            // system still holds the mouse, reclaimMouse_ fails, the flag stays false and loop
            // repeats the attempt after each frame until it succeeds.
            m_mouseForwarded = false;
        }
        else
        {
            this->reclaimMouse_();
        }
    }

    // True when the window has the buttons or there is no window to give them to; false means the
    // input system still holds them and the call must be repeated.
    bool WinApplication::reclaimMouse_()
    {
        if( m_window == nullptr )
        {
            // With no window there is nothing to take back; setting the flag keeps loop from
            // asking in every frame.
            m_mouseForwarded = true;
            return true;
        }

        if( win32::setForwardMouse( m_window, true ) == false )
        {
            return false;
        }

        m_mouseForwarded = true;

        // The freed mouse continues from the position the engine kept, where
        // the game's cursor now stands: the pointer goes there too, so the
        // window's next movement is no jump.
        InputEngine * input = Holder<InputEngine>::get();
        if( input != nullptr && input->getMouseBounded() == false )
        {
            const float x = input->getMouseX();
            const float y = input->getMouseY();
            const win32::RECT & client = m_windowInfo.rcClient;

            // The upper limits are exclusive: in a client area 800 wide, 799.5 is accepted and 800
            // is not. For a position outside, the pointer stays where it is.
            if( x >= 0.f && y >= 0.f && x < float( client.right - client.left ) && y < float( client.bottom - client.top ) )
            {
                // The reverse of the conversion in start: with the client's left edge at 100, a
                // game position of 30.7 is cut to 30 and becomes 130 on the screen.
                win32::setCursorPos( client.left + int( x ), client.top + int( y ) );
            }
        }

        return true;
    }

    // The caller's style has no effect; the box carries the error icon.
    void WinApplication::showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style )
    {
        (void)_style;

        this->showBox_( _message, _header, win32::MB_ICONERROR );
    }

    void WinApplication::showBox_( const std::string & _text, const std::string & _caption, unsigned int _style )
    {
        // Logged before the box opens, because the box holds up the program until it is answered.
        this->log_( _caption + ": " + _text, 0 );

        win32::messageBox( _text, _caption, _style );
    }

    // Null until start has made the timer; the shell keeps ownership.
    TimerInterface * WinApplication::getTimer() const
    {
        return m_timer;
    }

    std::string WinApplication::ansiToUtf8( const std::string & _text )
    {
        return win32::ansiToUtf8( _text );
    }

    std::string WinApplication::utf8ToAnsi( const std::string & _text )
    {
        return win32::utf8ToAnsi( _text );
    }

    // The result is not null even when the library could not be loaded. The caller holds it until
    // it passes it to unload.
    DynamicLibraryInterface * WinApplication::load( const std::string & _name )
    {
        DynamicLibrary * library = new DynamicLibrary( _name );
        library->load();

        return library;
    }

    void WinApplication::unload( DynamicLibraryInterface * _library )
    {
        if( _library == nullptr )
        {
            return;
        }

        _library->unload();

        // The cast is valid only for objects made by load, so no other implementation of the
        // interface may be passed in.
        delete static_cast<DynamicLibrary *>( _library );
    }

    Application * WinApplication::getApplication() const
    {
        return m_application;
    }

    // Null before the window is made and again once loop has ended.
    win32::HWND WinApplication::getWindow() const
    {
        return m_window;
    }

    bool WinApplication::isRunning() const
    {
        return m_running.load();
    }

    unsigned int WinApplication::getFrameTiming() const
    {
        return m_frameTiming.load();
    }

    // Shared by all shells of the process; empty before start and without "-dev".
    std::string WinApplication::getUserPath()
    {
        return s_userPath;
    }

    // Adds the line break, so callers pass bare text. Without a log system the message is dropped,
    // which lets start and showBox_ call it unconditionally.
    void WinApplication::log_( const std::string & _text, int _level ) const
    {
        if( m_logSystem != nullptr )
        {
            m_logSystem->logMessage( _text + "\n", _level );
        }
    }
}
