/*
 * Drives a real WinApplication whose subsystems are the fakes of FakeWorld, without a display. The
 * fixture gives a test its own working folder and game title, start() builds the shell from a
 * command line and runs its start-up, and the test then calls wndProc, loop or the getters
 * directly. Results are read from the world's journal, the recorded log and the message boxes
 * caught by a sink. The shell calls into the world while it shuts down, so it is always destroyed
 * first.
 */
#include "ShellFakes.h"

#include "application/Application.h"
#include "application/WinApplication.h"

#include "interfaces/TimerInterface.h"

#include "platform/win32/Cursor.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedMutex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ShellTest;

namespace
{
    // The shell over the fakes, in a folder of its own and without a display
    // (no window is made; every message is handed to wndProc by the test).
    class WinApplicationTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Has to come before a shell starts, or on a machine with a display the tests could
            // open a real window.
            unsetenv( "DISPLAY" );

            char here[PATH_MAX];
            ASSERT_NE( nullptr, getcwd( here, sizeof( here ) ) );
            // Kept so that TearDown can return here; the "-dev" switch makes its folder under the
            // current one, which is why the tests move away.
            previousFolder = here;
            char pattern[] = "/tmp/tovik-shell-XXXXXX";
            ASSERT_NE( nullptr, mkdtemp( pattern ) );
            folder = pattern;
            ASSERT_EQ( 0, chdir( folder.c_str() ) );

            // The title is part of the name of the lock against second copies. With the process id
            // in it, test programs running side by side do not refuse each other.
            title = "ShellTest" + std::to_string( getpid() );
            world.addDefaultApplicationFile();
            // Reads the title when a game is made, not now, so a test can change it between two
            // starts.
            world.setUpGame = [this]( FakeGame & g ) { g.title = title; };

            win32::setMessageBoxSink( [this]( const std::string & _text, const std::string & _caption, win32::UINT _style ) {
                boxes.push_back( Box{ _text, _caption, _style } );
            } );
        }

        void TearDown() override
        {
            // First, because the shell's destructor may still use the world and the message box
            // sink, and the sink captures this fixture.
            shell.reset();
            win32::setMessageBoxSink( nullptr );
            // The working folder is left before it is removed.
            ASSERT_EQ( 0, chdir( previousFolder.c_str() ) );
            std::system( ( "rm -rf '" + folder + "'" ).c_str() );
        }

        bool start( const std::string & _commandLine )
        {
            // With a second start in one test the new shell is constructed before reset destroys
            // the old one; the old one is gone by the time start() runs.
            shell.reset( new Tovik::WinApplication( nullptr, _commandLine, world.subsystems() ) );
            return shell->start();
        }

        std::vector<std::string> logLines() const
        {
            std::vector<std::string> lines;
            for( const TovikTest::RecordingLogSystem::Message & message : world.logSystem.received() )
            {
                lines.push_back( message.text );
            }
            return lines;
        }

        struct Box
        {
            std::string text;
            std::string caption;
            win32::UINT style;
        };

        std::string previousFolder;
        std::string folder;
        std::string title;
        std::vector<Box> boxes;
        FakeWorld world;
        // Declared after the world and so destroyed before it, even if TearDown did not get to
        // reset it.
        std::unique_ptr<Tovik::WinApplication> shell;
    };

    // False for a path that does not exist as well as for one that is not a folder.
    bool s_isFolder( const std::string & _path )
    {
        struct stat info;
        return stat( _path.c_str(), &info ) == 0 && S_ISDIR( info.st_mode );
    }
}

TEST_F( WinApplicationTest, StartUpLinesComeInOrderWithConsoleAndVerbose )
{
    ASSERT_TRUE( start( "-verbose -console" ) );

    const std::vector<std::string> lines = logLines();
    const std::vector<std::string> patterns = {
        "LogSystem initialized successfully\n",
        "Verbose logging mode enabled\n",
        "Date: \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\n",
        "OS: Linux \\d+\\.\\d+\\.\\d+\n",
        "Memory: \\d+K total, \\d+K free, \\d+K Page file total, \\d+K Page file free\n",
        "SVN Revision: 1983\n",
        "Initializing Ostrel...\n",
        "Inititalizing File System...\n",
    };
    // Guards the indexing below and also the last three lines taken for the tail.
    ASSERT_GE( lines.size(), patterns.size() );
    for( size_t index = 0; index < patterns.size(); ++index )
    {
        // regex_match needs the whole line to fit, and odd spellings are expected letter for
        // letter. The first eight lines and the last three are fixed; what comes between them is
        // left open.
        EXPECT_TRUE( std::regex_match( lines[index], std::regex( patterns[index] ) ) ) << lines[index];
    }

    const std::vector<std::string> tail( lines.end() - 3, lines.end() );
    EXPECT_EQ( ( std::vector<std::string>{ "Enumarating monitors...\n", "Creating Render Window...\n", "Initializing Game data...\n" } ), tail );

    EXPECT_EQ( 4, world.logSystem.verboseLevel() );
    EXPECT_EQ( 1u, world.logSystem.loggers().size() );

    // The console output is gone before the engine shuts down.
    shell.reset();
    // The log system belongs to the world, so it can still be asked after the shell is gone.
    EXPECT_TRUE( world.logSystem.loggers().empty() );
}

TEST_F( WinApplicationTest, ConsoleAloneShowsNoProgressLines )
{
    ASSERT_TRUE( start( "-console" ) );
    EXPECT_EQ( 0, world.logSystem.verboseLevel() );
    // front() on an empty list would be undefined, so this check stops the test first.
    ASSERT_FALSE( world.logSystem.written().empty() );
    EXPECT_EQ( "LogSystem initialized successfully\n", world.logSystem.written().front().text );
    for( const TovikTest::RecordingLogSystem::Message & message : world.logSystem.written() )
    {
        EXPECT_EQ( 0, message.level ) << message.text;
    }
}

TEST_F( WinApplicationTest, VerboseAloneWritesItsLinesToNoOutput )
{
    // The log file opens only during the engine's start-up: without
    // "-console" the early lines pass the level and reach nobody.
    ASSERT_TRUE( start( "-verbose" ) );
    EXPECT_EQ( 4, world.logSystem.verboseLevel() );
    EXPECT_TRUE( world.logSystem.loggers().empty() );
    EXPECT_TRUE( world.logSystem.hasWritten( "Verbose logging mode enabled" ) );
    // With "-console" this same line is the first one written, so it depends on that switch and
    // not on the verbose level.
    EXPECT_FALSE( world.logSystem.hasWritten( "LogSystem initialized successfully" ) );
}

TEST_F( WinApplicationTest, DevAnywhereInTheCommandLineMakesTheUserFolder )
{
    // "-developer" merely contains "-dev", which is enough: the switch is looked for as a part of
    // the text, not as a whole word.
    ASSERT_TRUE( start( "-developer" ) );
    EXPECT_EQ( folder + "/User", Tovik::WinApplication::getUserPath() );
    EXPECT_TRUE( s_isFolder( folder + "/User" ) );
    EXPECT_EQ( folder + "/User", world.fileSystem.getAppDataPath() );

    // An existing folder is fine.
    ASSERT_TRUE( start( "-dev" ) );
    // The folder from the first start is still there, and the second start must accept it instead
    // of failing to create it.
    EXPECT_EQ( folder + "/User", Tovik::WinApplication::getUserPath() );
}

TEST_F( WinApplicationTest, WithoutDevTheApplicationChoosesTheUserFolder )
{
    ASSERT_TRUE( start( "" ) );
    // The path is read through a static method, without a shell, so this also shows that a folder
    // chosen by an earlier test does not linger.
    EXPECT_EQ( "", Tovik::WinApplication::getUserPath() );
    EXPECT_FALSE( s_isFolder( folder + "/User" ) );
    EXPECT_EQ( "Tovik/" + title, world.fileSystem.getAppDataPath() );
}

TEST_F( WinApplicationTest, ASecondCopyOfTheSameGameIsRefused )
{
    // The test holds the lock itself, under the name the shell builds from the game's title, and
    // so plays the part of the first copy. It stays held to the end of the test.
    win32::NamedMutex first( "TovikMutex_" + title );
    ASSERT_TRUE( first.isHeld() );

    EXPECT_FALSE( start( "" ) );
    ASSERT_EQ( 1u, boxes.size() );
    EXPECT_EQ( "Another instance of " + title + " is already running", boxes[0].text );
    EXPECT_EQ( title, boxes[0].caption );
    EXPECT_EQ( win32::MB_ICONWARNING, boxes[0].style );
    // The refused start never made a window.
    EXPECT_TRUE( entriesStartingWith( world.journal, "game.init" ).empty() );

    // Another title is another lock.
    title += "Other";
    boxes.clear();
    EXPECT_TRUE( start( "" ) );
    EXPECT_TRUE( boxes.empty() );
}

TEST_F( WinApplicationTest, EngineBoxesAreErrorBoxes )
{
    // The system's init closure still succeeds and hands out the fake; it is the fake's own
    // initialisation that fails, later in the start-up.
    world.renderSystem.setInitializeResult( false );
    EXPECT_FALSE( start( "" ) );
    ASSERT_EQ( 1u, boxes.size() );
    EXPECT_EQ( "Failed to initialize Render System", boxes[0].text );
    EXPECT_EQ( "Crititcal Error", boxes[0].caption );
    EXPECT_EQ( win32::MB_ICONERROR, boxes[0].style );
}

TEST_F( WinApplicationTest, WindowMessagesBecomeApplicationCalls )
{
    ASSERT_TRUE( start( "" ) );
    // Drops the entries of the start-up.
    world.journal.clear();
    Tovik::WinApplication & s = *shell;

    struct Case
    {
        const char * name;
        win32::UINT message;
        win32::WPARAM wParam;
        win32::LPARAM lParam;
        Journal calls;
        unsigned int frameTiming;
    };
    // The rows run in order on one shell and build on each other. Losing focus raises the frame
    // timing to 100 and regaining it brings back 16, which then stays; the mouse enters on the
    // first move and not on the second. For WM_ACTIVATE the low half of wParam is the state and
    // the high half the minimised flag. In 0xFFFF0005 the low half is 5 and the high half 0xFFFF,
    // which is -1 as a signed 16-bit number.
    const Case cases[] = {
        { "deactivate", win32::WM_ACTIVATE, win32::WA_INACTIVE, 0, { "game.focus 0" }, 100 },
        { "activate", win32::WM_ACTIVATE, win32::WA_CLICKACTIVE, 0, { "game.focus 1" }, 16 },
        { "minimised flag ignored", win32::WM_ACTIVATE, win32::makeWParam( win32::WA_INACTIVE, 1 ), 0, { "game.focus 0" }, 100 },
        { "active again", win32::WM_ACTIVATE, win32::WA_ACTIVE, 0, { "game.focus 1" }, 16 },
        { "first move enters", win32::WM_MOUSEMOVE, 0, win32::makeLParam( 0, 0 ), { "game.mouseEnter", "game.move" }, 16 },
        { "signed halves", win32::WM_MOUSEMOVE, 0, win32::LPARAM( 0xFFFF0005 ), { "game.move" }, 16 },
        { "left down", win32::WM_LBUTTONDOWN, 0, 0, { "game.button 0 down" }, 16 },
        { "left up", win32::WM_LBUTTONUP, 0, 0, { "game.button 0 up" }, 16 },
        { "right down", win32::WM_RBUTTONDOWN, 0, 0, { "game.button 1 down" }, 16 },
        { "middle up", win32::WM_MBUTTONUP, 0, 0, { "game.button 2 up" }, 16 },
        { "alt down", win32::WM_SYSKEYDOWN, win32::VK_MENU, 0, {}, 16 },
        { "f10 up", win32::WM_SYSKEYUP, win32::VK_F10, 0, {}, 16 },
        { "system char", win32::WM_SYSCHAR, 'a', 0, {}, 16 },
        { "move before the handle", win32::WM_MOVE, 0, 0, {}, 16 },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        world.journal.clear();
        s.wndProc( nullptr, c.message, c.wParam, c.lParam );
        EXPECT_EQ( c.calls, world.journal );
        EXPECT_EQ( c.frameTiming, s.getFrameTiming() );
    }

    // The signed halves arrive as x 5, y -1.
    ASSERT_EQ( 2u, world.game->moves.size() );
    EXPECT_FLOAT_EQ( 5.f, world.game->moves[1].x );
    EXPECT_FLOAT_EQ( -1.f, world.game->moves[1].y );

    // The return value matters here: 0 tells the system that the message was dealt with, so its
    // own handling of these keys is not asked for.
    EXPECT_EQ( 0, s.wndProc( nullptr, win32::WM_SYSKEYDOWN, win32::VK_SHIFT, 0 ) );
    EXPECT_EQ( 0, s.wndProc( nullptr, win32::WM_SYSKEYUP, win32::VK_CONTROL, 0 ) );
    EXPECT_EQ( 0, s.wndProc( nullptr, win32::WM_SYSCHAR, 'x', 0 ) );

    win32::MINMAXINFO info;
    // The message carries a pointer in lParam, and the shell writes its limits straight into info.
    s.wndProc( nullptr, win32::WM_GETMINMAXINFO, 0, reinterpret_cast<win32::LPARAM>( &info ) );
    EXPECT_EQ( 100, info.ptMinTrackSize.x );
    EXPECT_EQ( 100, info.ptMinTrackSize.y );

    // Without mouse handling movement is ignored, buttons still pass.
    s.setHandleMouse( false );
    world.journal.clear();
    s.wndProc( nullptr, win32::WM_MOUSEMOVE, 0, win32::makeLParam( 9, 9 ) );
    s.wndProc( nullptr, win32::WM_LBUTTONDOWN, 0, 0 );
    EXPECT_EQ( ( Journal{ "game.button 0 down" } ), world.journal );

    world.journal.clear();
    s.wndProc( nullptr, win32::WM_PAINT, 0, 0 );
    // Painting is not passed on: a frame is drawn by the loop and not in answer to this message.
    EXPECT_TRUE( world.journal.empty() );

    s.wndProc( nullptr, win32::WM_CLOSE, 0, 0 );
    EXPECT_EQ( 1u, world.renderSystem.count( "onWindowClose" ) );
    EXPECT_FALSE( s.isRunning() );
}

TEST_F( WinApplicationTest, TheCursorIsHiddenOnceOnEnter )
{
    ASSERT_TRUE( start( "" ) );
    // showCursor changes a counter and returns its new value. From a counter of 0 this gives 1,
    // and the next line puts it back to 0.
    const int before = win32::showCursor( true );
    win32::showCursor( false );

    shell->wndProc( nullptr, win32::WM_MOUSEMOVE, 0, win32::makeLParam( 1, 1 ) );
    shell->wndProc( nullptr, win32::WM_MOUSEMOVE, 0, win32::makeLParam( 2, 2 ) );
    shell->wndProc( nullptr, win32::WM_MOUSEMOVE, 0, win32::makeLParam( 3, 3 ) );

    EXPECT_EQ( 1u, entriesStartingWith( world.journal, "game.mouseEnter" ).size() );
    // Continuing from 0: one hide makes -1, and showing again returns 0, which is before - 1.
    // Hiding on all three moves would return -2. The call also restores the counter.
    EXPECT_EQ( before - 1, win32::showCursor( true ) );
}

TEST_F( WinApplicationTest, TheLoopRunsUntilStoppedAndTheShellJoinsItsThread )
{
    int frames = 0;
    // Replaces the fixture's function, so the title has to be set here again.
    world.setUpGame = [this, &frames]( FakeGame & g ) {
        g.title = title;
        g.onUpdate = [this, &frames]( float ) {
            // The first update comes from inside start(). The shell pointer is already set by
            // then, and the fourth update stops the loop from within a pass.
            if( ++frames == 4 )
            {
                shell->stop();
            }
        };
    };
    ASSERT_TRUE( start( "" ) );
    // initGame made the first update; the loop runs three passes more,
    // including the one in which it was stopped.
    shell->loop();
    EXPECT_EQ( 4, frames );
    EXPECT_FALSE( shell->isRunning() );
    // Destroyed here, while frames is still in scope: the game's callback holds a reference to it,
    // and TearDown runs after the locals are gone.
    shell.reset();
}

TEST_F( WinApplicationTest, OffersTimerLibrariesAndCodePages )
{
    ASSERT_TRUE( start( "" ) );

    Tovik::TimerInterface * timer = shell->getTimer();
    ASSERT_NE( nullptr, timer );
    // This first reading is thrown away, so the next one covers just the short gap between the two
    // calls and not the time since the start.
    timer->getDeltaTime();
    EXPECT_LT( timer->getDeltaTime(), 50.f );

    Tovik::DynamicLibraryInterface * missing = shell->load( "/nonexistent/libnothing.so" );
    // A library that cannot be opened still gives an object. It keeps its name, answers null for
    // any symbol and has to be unloaded like a loaded one.
    ASSERT_NE( nullptr, missing );
    EXPECT_EQ( "/nonexistent/libnothing.so", missing->getName() );
    EXPECT_EQ( nullptr, missing->getSymbol( "dllStartPlugin" ) );
    shell->unload( missing );

    Tovik::DynamicLibraryInterface * plugin = shell->load( TOVIK_TEST_PLUGIN_A );
    EXPECT_NE( nullptr, plugin->getSymbol( "dllStartPlugin" ) );
    EXPECT_NE( nullptr, plugin->getSymbol( "dllShutdownPlugin" ) );
    // An unknown name gives null in a loaded library too, so a null symbol alone does not tell
    // that loading failed.
    EXPECT_EQ( nullptr, plugin->getSymbol( "noSuchSymbol" ) );
    shell->unload( plugin );

    // ASCII letters have the same bytes in UTF-8 and in the ANSI code pages, so both directions
    // must leave them unchanged.
    EXPECT_EQ( "abc", shell->utf8ToAnsi( "abc" ) );
    EXPECT_EQ( "abc", shell->ansiToUtf8( "abc" ) );

    // The size is set by hand because there is no display to ask; the getters must return exactly
    // these numbers.
    shell->setDesktopResolution( 1280, 1024 );
    EXPECT_EQ( 1280u, shell->getDesktopWidth() );
    EXPECT_EQ( 1024u, shell->getDesktopHeight() );
}
