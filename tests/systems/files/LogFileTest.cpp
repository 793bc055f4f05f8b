#include "systems/files_win32/FileSystem.h"
#include "systems/log/TovikLogSystem.h"

#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

// The road of a log line at start-up: the log system filters it, the file
// back-end's "Tovik.log" in the working folder receives it.
TEST( LogFile, LinesPassingTheLevelReachTovikLog )
{
    TovikTest::TempFolder folder;
    ASSERT_FALSE( folder.path().empty() );
    TovikTest::WorkingFolder working( folder.path() );
    folder.write( "Tovik.log", "last run\n" );

    Tovik::LogSystemInterface * log = nullptr;
    Tovik::FileSystemInterface * files = nullptr;
    ASSERT_TRUE( initInterfaceSystem( &log ) );
    ASSERT_TRUE( initInterfaceSystem( &files ) );

    // At the default level the progress line is dropped.
    files->inititalize( log );
    log->logMessage( "Version: ", 0 );
    log->logMessage( "1.0\n", 0 );
    log->logMessage( "Initializing Xml Engine...\n", 2 );
    EXPECT_EQ( folder.read( "Tovik.log" ), "Version: 1.0\n" );

    releaseInterfaceSystem( files );
    log->logMessage( "after the file system\n", 0 );
    EXPECT_EQ( folder.read( "Tovik.log" ), "Version: 1.0\n" );

    // Verbose from the start: the file's own first line is written.
    ASSERT_TRUE( initInterfaceSystem( &files ) );
    log->setVerboseLevel( 4 );
    files->inititalize( log );
    log->logMessage( "Initializing Xml Engine...\n", 2 );
    EXPECT_EQ( folder.read( "Tovik.log" ), "Starting log to Tovik.log\nInitializing Xml Engine...\n" );

    releaseInterfaceSystem( files );
    releaseInterfaceSystem( log );
}
