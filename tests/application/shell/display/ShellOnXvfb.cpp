/*
 * Surrounds each test with a private X server, a temporary working folder and a second client.
 * TearDown destroys the shell first and closes both X connections while the server still runs.
 */
#include "ShellOnXvfb.h"

#include "platform/win32/XConnection.h"

// After the test framework: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>

#include <cstdlib>

#include <limits.h>
#include <unistd.h>

namespace ShellTest
{
    void ShellOnXvfb::SetUp()
    {
        if( XvfbServer::isInstalled() == false )
        {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE( server.start( 1024, 768 ) );

        // A writable array, because mkdtemp puts the final name over the X's in place.
        char pattern[] = "/tmp/tovik-shell-XXXXXX";
        ASSERT_NE( nullptr, mkdtemp( pattern ) );
        folder = pattern;
        char here[PATH_MAX];
        ASSERT_NE( nullptr, getcwd( here, sizeof( here ) ) );
        previousFolder = here;
        ASSERT_EQ( 0, chdir( folder.c_str() ) );

        world.addDefaultApplicationFile();
        peer = XOpenDisplay( server.displayName().c_str() );
        ASSERT_NE( nullptr, peer );
    }

    void ShellOnXvfb::TearDown()
    {
        shell.reset();
        if( peer != nullptr )
        {
            XCloseDisplay( peer );
        }
        win32::closeDisplay();
        server.stop();
        // Empty when SetUp ended before making the folder, as when Xvfb is missing; TearDown runs
        // even then.
        if( folder.empty() == false )
        {
            EXPECT_EQ( 0, chdir( previousFolder.c_str() ) );
            std::system( ( "rm -rf '" + folder + "'" ).c_str() );
        }
    }
}
