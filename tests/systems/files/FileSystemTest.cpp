/*
 * Tests the file system interface against real files: finding and opening names, pooling streams,
 * logging, writing output, and creating and deleting folders. The fixture builds a small tree in a
 * temporary folder, makes that the working folder and points XDG_DATA_HOME and HOME into it, so
 * nothing outside is touched by name lookup or by the user data folder. A test then usually calls
 * loadPath to set the base for reading, inititalize to hand over the log, and initAppDataPath to
 * set the base for writing. What reached the disk is checked through the folder helper, and what
 * was reported through a recording log system.
 */
#include "systems/files_win32/FileSystem.h"

#include "tests/support/RecordingLogSystem.h"
#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A file system over a tree of real files in a temporary folder, which is
    // also the working folder and holds the user's data root.
    struct FileSystemFixture
        : testing::Test
    {
        // The working folder and the environment are in place before the system is made, so it
        // cannot pick up the real ones at any point of its life.
        void SetUp() override
        {
            ASSERT_FALSE( folder.path().empty() );
            working.reset( new TovikTest::WorkingFolder( folder.path() ) );
            xdg.reset( new TovikTest::ScopedEnvironment( "XDG_DATA_HOME", folder.path( "xdg" ).c_str() ) );
            home.reset( new TovikTest::ScopedEnvironment( "HOME", folder.path( "home" ).c_str() ) );

            folder.write( "Game/Scenes/Menu/Scene.xml", "<Scene/>" );
            folder.write( "Game/Images/Logo.PNG", "png" );
            folder.write( "Game/a.png", "a" );
            folder.write( "Game/\xd0\xa1\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0.xml", "cyrillic" );
            folder.makeFolder( "Game/Empty" );

            ASSERT_TRUE( initInterfaceSystem( &system ) );
        }

        // The system goes first, while the log it may have registered with still exists. The
        // working folder is left before the folder member deletes the tree. GoogleTest runs this
        // even when SetUp failed, so system may still be null here, which releaseInterfaceSystem
        // accepts.
        void TearDown() override
        {
            releaseInterfaceSystem( system );
            home.reset();
            xdg.reset();
            working.reset();
        }

        std::string readAll( Tovik::DataStreamInterface * _stream )
        {
            std::string bytes( _stream->size(), '\0' );
            // The string is cut to the count that read returned, so a short read shows up as a
            // shorter text and not as trailing zero bytes. It expects a stream still at position
            // 0.
            bytes.resize( _stream->read( &bytes[0], _stream->size() ) );
            return bytes;
        }

        // Declared first and so destroyed last, after the members that depend on the folder.
        TovikTest::TempFolder folder;
        std::unique_ptr<TovikTest::WorkingFolder> working;
        std::unique_ptr<TovikTest::ScopedEnvironment> xdg;
        std::unique_ptr<TovikTest::ScopedEnvironment> home;
        TovikTest::RecordingLogSystem log;
        Tovik::FileSystemInterface * system = nullptr;
    };
}

TEST_F( FileSystemFixture, JoinsAndTestsPaths )
{
    struct Join { const char * base; const char * name; const char * joined; };
    // An absolute name replaces the base. Otherwise one slash is put between the two without
    // looking at how the base ends, hence "Game//x". A name's own backslashes are kept as they
    // are.
    const Join joins[] = {
        { "", "a.png", "a.png" },
        { "Game", "Scenes/Menu.xml", "Game/Scenes/Menu.xml" },
        { "data", "x/y", "data/x/y" },
        { "Game", "C:\\x.png", "C:\\x.png" },
        { "Game", "/abs/x", "/abs/x" },
        { "Game", "\\x", "\\x" },
        { "Game/", "x", "Game//x" },
    };
    for( const Join & j : joins )
    {
        EXPECT_EQ( system->joinPath( j.base, j.name ), j.joined ) << j.base << " + " << j.name;
    }

    struct Absolute { const char * path; bool absolute; };
    // A path is absolute when it starts with either slash or has a colon as its second character,
    // so "d:" is absolute and "ab" is not.
    const Absolute paths[] = {
        { "", false }, { "a", false }, { "ab", false }, { "a/b", false },
        { "/", true }, { "\\x", true }, { "d:", true }, { "C:\\x.png", true },
    };
    for( const Absolute & p : paths )
    {
        EXPECT_EQ( system->isAbsolutePath( p.path ), p.absolute ) << p.path;
    }
}

TEST_F( FileSystemFixture, FindsNamesAsWindowsWould )
{
    system->loadPath( "Game" );

    struct Case { const char * name; bool exists; };
    // Case and the kind of slash are ignored in folder parts as well as in the last part. Folders
    // count as existing, while a path that leads through a file, as "a.png/x", does not. The
    // escaped name differs from the one on disk in its first two bytes too, so the matching has to
    // fold more than ASCII letters.
    const Case cases[] = {
        { "a.png", true },
        { "Scenes/Menu/Scene.xml", true },
        { "Scenes\\Menu\\Scene.xml", true },
        { "scenes/MENU/scene.XML", true },
        { "SCENES\\menu\\Scene.xml", true },
        { "images/logo.png", true },
        { "\xd1\x81\xd1\x86\xd0\xb5\xd0\xbd\xd0\xb0.XML", true },
        { "Empty", true },
        { "empty", true },
        { "Scenes/Menu", true },
        { "missing.png", false },
        { "Scenes/Missing/Scene.xml", false },
        { "a.png/x", false },
    };
    for( const Case & c : cases )
    {
        EXPECT_EQ( system->existFile( c.name ), c.exists ) << c.name;
    }

    // Absolute names ignore the base; relative ones without a base start
    // in the working folder.
    EXPECT_TRUE( system->existFile( folder.path( "game/A.PNG" ) ) );
    system->loadPath( "" );
    EXPECT_TRUE( system->existFile( "game\\scenes\\menu\\scene.xml" ) );
    // The base itself is matched the same loose way: "game\images" must lead to Game/Images.
    system->loadPath( "game\\images" );
    EXPECT_TRUE( system->existFile( "LOGO.png" ) );
}

TEST_F( FileSystemFixture, OpensMisCasedAndBackslashedNames )
{
    system->inititalize( &log );
    system->loadPath( "Game" );

    struct Case { const char * name; const char * bytes; };
    const Case cases[] = {
        { "Scenes/Menu/Scene.xml", "<Scene/>" },
        { "scenes\\menu\\SCENE.xml", "<Scene/>" },
        { "Images/logo.png", "png" },
        { "\xd0\xa1\xd0\xa6\xd0\x95\xd0\x9d\xd0\x90.xml", "cyrillic" },
    };
    for( const Case & c : cases )
    {
        Tovik::DataStreamInterface * stream = system->openFile( c.name );
        ASSERT_NE( stream, nullptr ) << c.name;
        EXPECT_EQ( readAll( stream ), c.bytes ) << c.name;
        system->closeStream( stream );
    }
}

TEST_F( FileSystemFixture, FindsFilesMadeAfterAListingWasCached )
{
    system->loadPath( "Game" );
    // This miss gives the system the chance to remember what the folder holds. The answers below
    // must follow the disk all the same, both for a file that appears and for one that goes.
    EXPECT_FALSE( system->existFile( "new.txt" ) );
    folder.write( "Game/New.TXT", "fresh" );
    EXPECT_TRUE( system->existFile( "new.txt" ) );
    std::filesystem::remove( folder.path( "Game/New.TXT" ) );
    EXPECT_FALSE( system->existFile( "new.txt" ) );
}

TEST_F( FileSystemFixture, OpenFileLogsItsSteps )
{
    system->inititalize( &log );
    system->loadPath( "Game" );
    // Drops whatever inititalize and loadPath logged, so that the counts below belong to openFile
    // alone.
    log.clear();

    EXPECT_EQ( system->openFile( "missing.xml" ), nullptr );
    ASSERT_EQ( log.received().size(), 2u );
    EXPECT_EQ( log.received()[0].text, "Opening file: \"missing.xml\"\n" );
    // Progress is logged at level 2 and failures at level 0, so a failure still shows at a low
    // verbose level.
    EXPECT_EQ( log.received()[0].level, 2 );
    EXPECT_EQ( log.received()[1].text, "file \"missing.xml\" does not exist\n" );
    EXPECT_EQ( log.received()[1].level, 0 );

    // A folder exists but is no file to read.
    log.clear();
    // The count of two below also proves that existFile logs nothing.
    EXPECT_TRUE( system->existFile( "Empty" ) );
    EXPECT_EQ( system->openFile( "Empty" ), nullptr );
    ASSERT_EQ( log.received().size(), 2u );
    EXPECT_EQ( log.received()[0].text, "Opening file: \"Empty\"\n" );
    EXPECT_EQ( log.received()[1].text, "Error while opening file Empty\n" );
    EXPECT_EQ( log.received()[1].level, 0 );

    // The name is logged as it was given.
    log.clear();
    Tovik::DataStreamInterface * stream = system->openFile( "Scenes\\Menu\\scene.xml" );
    ASSERT_NE( stream, nullptr );
    ASSERT_EQ( log.received().size(), 1u );
    EXPECT_EQ( log.received()[0].text, "Opening file: \"Scenes\\Menu\\scene.xml\"\n" );
    system->closeStream( stream );
}

TEST_F( FileSystemFixture, OpensWithoutALogSystem )
{
    // inititalize is not called here, so there is no log to write to; a failed and a successful
    // open both have to cope with that.
    system->loadPath( "Game" );
    EXPECT_EQ( system->openFile( "missing.xml" ), nullptr );
    Tovik::DataStreamInterface * stream = system->openFile( "a.png" );
    ASSERT_NE( stream, nullptr );
    system->closeStream( stream );
}

TEST_F( FileSystemFixture, ReusesClosedFileStreams )
{
    system->loadPath( "Game" );

    Tovik::DataStreamInterface * first = system->openFile( "a.png" );
    ASSERT_NE( first, nullptr );
    system->closeStream( first );

    Tovik::DataStreamInterface * second = system->openFile( "Images/Logo.PNG" );
    // The same object comes back for another file, so a pointer kept after closeStream may later
    // stand for a different file.
    EXPECT_EQ( second, first );
    EXPECT_EQ( readAll( second ), "png" );

    Tovik::DataStreamInterface * third = system->openFile( "a.png" );
    ASSERT_NE( third, nullptr );
    // While second is still open it must not be handed out again, so a new object is needed.
    EXPECT_NE( third, second );

    // Last closed, first reused; a failed open also returns its object.
    system->closeStream( second );
    system->closeStream( third );
    // The pool now holds second and then third. This open takes third, fails and puts it back on
    // top, so the next two opens give third and then second.
    EXPECT_EQ( system->openFile( "Empty" ), nullptr );
    Tovik::DataStreamInterface * fourth = system->openFile( "a.png" );
    EXPECT_EQ( fourth, third );
    Tovik::DataStreamInterface * fifth = system->openFile( "a.png" );
    EXPECT_EQ( fifth, second );

    // A stream given back twice is pooled once.
    system->closeStream( fourth );
    system->closeStream( fourth );
    system->closeStream( fifth );
    Tovik::DataStreamInterface * a = system->openFile( "a.png" );
    Tovik::DataStreamInterface * b = system->openFile( "a.png" );
    Tovik::DataStreamInterface * c = system->openFile( "a.png" );
    EXPECT_NE( a, b );
    EXPECT_NE( b, c );
    EXPECT_NE( a, c );
    system->closeStream( a );
    system->closeStream( b );
    system->closeStream( c );
    // Closing null is allowed and does nothing.
    system->closeStream( nullptr );
}

TEST_F( FileSystemFixture, MemoryStreamsLeaveTheirBlock )
{
    char block[] = "memory";
    // The size leaves out the terminating zero of the array. The block is on the stack, so the
    // stream may neither free it nor outlive it.
    Tovik::DataStreamInterface * stream = system->createMemoryFile( block, 6 );
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( readAll( stream ), "memory" );
    system->closeStream( stream );
    EXPECT_EQ( std::string( block ), "memory" );
}

TEST_F( FileSystemFixture, PaksChangeNothing )
{
    system->loadPath( "Game" );
    // a.png is a plain file and whatever.pak does not exist: neither call may hide the first or
    // make the second appear.
    system->loadPak( "Game/a.png" );
    system->unloadPak( "Game/a.png" );
    system->loadPak( "whatever.pak" );
    EXPECT_TRUE( system->existFile( "a.png" ) );
    EXPECT_FALSE( system->existFile( "whatever.pak" ) );
}

TEST_F( FileSystemFixture, StartsTheLogFileInTheWorkingFolder )
{
    folder.write( "Tovik.log", "the previous run's lines\n" );

    // The level has to be raised before inititalize, because the starting line is written during
    // that call and would be filtered out at a lower level.
    log.setVerboseLevel( 2 );
    EXPECT_TRUE( system->inititalize( &log ) );
    ASSERT_EQ( log.loggers().size(), 1u );
    EXPECT_TRUE( log.hasWritten( "Starting log to Tovik.log\n" ) );

    // Settled later, the data folder does not move the log.
    EXPECT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );

    log.logMessage( "second line\n", 0 );
    // The previous run's text is gone, so the file is started afresh and not appended to. The
    // second line can be read at once, without closing the log.
    EXPECT_EQ( folder.read( "Tovik.log" ), "Starting log to Tovik.log\nsecond line\n" );

    releaseInterfaceSystem( system );
    // Keeps TearDown from releasing the system a second time.
    system = nullptr;
    // The system takes its file logger back out of the log when it is released, so the log is not
    // left with a pointer to a dead object.
    EXPECT_TRUE( log.loggers().empty() );
}

TEST_F( FileSystemFixture, StartsWithoutALogFile )
{
    // No log system: no file. A working folder that cannot take the file:
    // still true, nothing registered.
    EXPECT_TRUE( system->inititalize( nullptr ) );
    EXPECT_FALSE( folder.exists( "Tovik.log" ) );

    // A folder that bears the log's name makes opening the file fail.
    folder.makeFolder( "Tovik.log" );
    EXPECT_TRUE( system->inititalize( &log ) );
    EXPECT_TRUE( log.loggers().empty() );
}

TEST_F( FileSystemFixture, WritesOutputIntoTheApplicationDataFolder )
{
    // No data folder is set yet, so a relative name is written to the working folder.
    Tovik::OutStreamInterface * out = system->openOutStream( "Accounts.ini", false );
    ASSERT_NE( out, nullptr );
    out->write( std::string( "before" ) );
    system->closeOutStream( out );
    EXPECT_EQ( folder.read( "Accounts.ini" ), "before" );

    ASSERT_TRUE( system->initAppDataPath( "Tovik\\My Game/", false ) );
    // The backslash has become a slash and the trailing slash is gone, which lets callers append
    // "/name" to the path.
    EXPECT_EQ( system->getAppDataPath(), folder.path( "xdg/Tovik/My Game" ) );

    struct Case { const char * name; const char * file; };
    // A named string, since cases keeps a bare pointer into it.
    const std::string absolute = folder.path( "xdg/Tovik/My Game/inside.txt" );
    // An absolute name is accepted when it lies inside the data folder, and ".." when the result
    // still does. "default/Settings.INI" has to reach the existing Default/settings.ini and not
    // make a second file beside it.
    const Case cases[] = {
        { "Accounts.ini", "xdg/Tovik/My Game/Accounts.ini" },
        { "Default\\settings.ini", "xdg/Tovik/My Game/Default/settings.ini" },
        { "default/Settings.INI", "xdg/Tovik/My Game/Default/settings.ini" },
        { "Default/../Accounts2.ini", "xdg/Tovik/My Game/Accounts2.ini" },
        { absolute.c_str(), "xdg/Tovik/My Game/inside.txt" },
    };
    folder.makeFolder( "xdg/Tovik/My Game/Default" );
    // The old text has 22 bytes and the name written over it has 20, so without truncation two old
    // bytes would be left at the end.
    folder.write( "xdg/Tovik/My Game/Default/settings.ini", "a much longer old text" );
    for( const Case & c : cases )
    {
        out = system->openOutStream( c.name, true );
        ASSERT_NE( out, nullptr ) << c.name;
        // The text written is the case's own name, so the file shows which case reached it.
        out->write( std::string( c.name ) );
        system->closeOutStream( out );
        EXPECT_EQ( folder.read( c.file ), c.name ) << c.name;
    }
    // Once the data folder is set, the same relative name no longer reaches the working folder's
    // file.
    EXPECT_EQ( folder.read( "Accounts.ini" ), "before" );

    // openOutStream does not make missing folders; the caller has to create them first.
    EXPECT_EQ( system->openOutStream( "Missing/x.ini", false ), nullptr );
    system->closeOutStream( nullptr );
}

TEST_F( FileSystemFixture, RefusesOutputNamesThatLeaveTheirFolder )
{
    ASSERT_TRUE( system->inititalize( &log ) );
    folder.write( "keep.txt", "kept" );
    folder.write( "xdg/keep.txt", "kept" );

    // Before the user data folder is set, names stay in the working folder;
    // after, in the user data folder.
    const std::string outside = folder.path( "keep.txt" );
    const std::string root = folder.path( "xdg/keep.txt" );
    struct Case
    {
        const char * name;
        bool appData;
    };
    // The order matters: the first three cases need a system without a data folder, and once one
    // is set this test does not unset it. From xdg/Tovik/Game, "../../keep.txt" and
    // "Default/../../../keep.txt" both lead to xdg/keep.txt, a file that exists, so a name let
    // through would destroy its text.
    const Case cases[] = {
        { "../keep.txt", false },
        { "a/../../keep.txt", false },
        { "..\\..\\keep.txt", false },
        { "../keep.txt", true },
        { "../../keep.txt", true },
        { "Default/../../../keep.txt", true },
        { outside.c_str(), true },
        { root.c_str(), true },
        { "C:\\keep.txt", true },
    };
    for( const Case & c : cases )
    {
        if( c.appData )
        {
            ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
        }
        log.clear();
        EXPECT_EQ( system->openOutStream( c.name, false ), nullptr ) << c.name;
        // The name is logged as the caller gave it, backslashes included.
        EXPECT_TRUE( log.hasWritten( std::string( "Can't write \"" ) + c.name + "\": it lies outside the user data folder\n" ) ) << c.name;
    }
    EXPECT_EQ( folder.read( "keep.txt" ), "kept" );
    EXPECT_EQ( folder.read( "xdg/keep.txt" ), "kept" );
    // A converted "C:/keep.txt" would be an ordinary relative path on this platform, so no folder
    // of that name may have been made.
    EXPECT_FALSE( std::filesystem::exists( folder.path( "C:" ) ) );

    // A title with ".." must not put the user data folder elsewhere.
    log.clear();
    // Both names resolve to "escaped" beside the xdg folder. Each must be refused before a folder
    // is made, and the path set earlier stays in force.
    EXPECT_FALSE( system->initAppDataPath( "Tovik/../../escaped", false ) );
    EXPECT_FALSE( system->initAppDataPath( "..\\escaped", false ) );
    EXPECT_TRUE( log.hasWritten( "Can't use \"..\\escaped\" as the user data folder: it lies outside the user's data\n" ) );
    EXPECT_EQ( system->getAppDataPath(), folder.path( "xdg/Tovik/Game" ) );
    EXPECT_FALSE( std::filesystem::exists( folder.path( "escaped" ) ) );
}

TEST_F( FileSystemFixture, ReplacesAFileInOneStepInsideItsFolder )
{
    ASSERT_TRUE( system->inititalize( &log ) );
    ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
    folder.makeFolder( "xdg/Tovik/Game/Player" );
    folder.write( "xdg/Tovik/Game/Player/settings.ini", "old" );
    // The usual way to save safely: the new text is written under a second name and then moved
    // over the old file, so a reader finds either the old or the new text.
    folder.write( "xdg/Tovik/Game/Player/settings.ini.tmp", "new" );

    // Relative names lie in the user data folder, as openOutStream's do.
    EXPECT_TRUE( system->replaceFile( "Player\\settings.ini.tmp", "Player/settings.ini" ) );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/Player/settings.ini" ), "new" );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/Player/settings.ini.tmp" ) );

    // Nothing to move: the target stays as it is.
    EXPECT_FALSE( system->replaceFile( "Player/missing.tmp", "Player/settings.ini" ) );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/Player/settings.ini" ), "new" );

    // Neither name may leave the folder.
    folder.write( "keep.txt", "kept" );
    const std::string outside = folder.path( "keep.txt" );
    // Counted from xdg/Tovik/Game, "../../../keep.txt" is the real keep.txt. As target it would be
    // overwritten and as source it would be moved away, so both names need the check.
    const struct { const char * source; const char * target; } refused[] = {
        { "Player/settings.ini", "../../../keep.txt" },
        { "../../../keep.txt", "Player/settings.ini" },
        { "Player/settings.ini", outside.c_str() },
    };
    for( const auto & c : refused )
    {
        log.clear();
        EXPECT_FALSE( system->replaceFile( c.source, c.target ) ) << c.source << " " << c.target;
        EXPECT_TRUE( log.hasWritten( std::string( "Can't move \"" ) + c.source + "\" to \"" + c.target + "\": it lies outside the user data folder\n" ) );
    }
    EXPECT_EQ( folder.read( "keep.txt" ), "kept" );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/Player/settings.ini" ), "new" );
}

TEST_F( FileSystemFixture, AFailedWriteFoundAtCloseIsLogged )
{
    ASSERT_TRUE( system->inititalize( &log ) );
    ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
    // A full disk inside the user data folder.
    std::filesystem::create_symlink( "/dev/full", folder.path( "xdg/Tovik/Game/full.ini" ) );

    Tovik::OutStreamInterface * out = system->openOutStream( "full.ini", false );
    // The open succeeds, because the device takes the open and fails the writes.
    ASSERT_NE( out, nullptr );
    out->write( std::string( "[Account]" ) );
    // Cleared after the write, so the message checked below must come from closeOutStream. That
    // call returns nothing here, which leaves the log as the place to learn of the failure.
    log.clear();
    system->closeOutStream( out );
    EXPECT_TRUE( log.hasWritten( "Error while writing file " + folder.path( "xdg/Tovik/Game/full.ini" ) + "\n" ) );

    // A good file closes quietly.
    out = system->openOutStream( "good.ini", false );
    ASSERT_NE( out, nullptr );
    out->write( std::string( "[Account]" ) );
    log.clear();
    system->closeOutStream( out );
    EXPECT_FALSE( log.hasWritten( "Error while writing" ) );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/good.ini" ), "[Account]" );
}

TEST_F( FileSystemFixture, SettlesTheApplicationDataFolder )
{
    // The path is empty until it has been set.
    EXPECT_EQ( system->getAppDataPath(), "" );

    // Absolute: taken as it is, unchecked.
    EXPECT_TRUE( system->initAppDataPath( "/no/such/folder", true ) );
    EXPECT_EQ( system->getAppDataPath(), "/no/such/folder" );

    {
        // Without XDG_DATA_HOME the root is .local/share below HOME. That folder does not exist
        // yet, so the call has to make the whole chain.
        TovikTest::ScopedEnvironment noXdg( "XDG_DATA_HOME", nullptr );
        EXPECT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
        EXPECT_EQ( system->getAppDataPath(), folder.path( "home/.local/share/Tovik/Game" ) );
        EXPECT_TRUE( std::filesystem::is_directory( system->getAppDataPath() ) );

        // A relative XDG_DATA_HOME is not a valid one.
        TovikTest::ScopedEnvironment relative( "XDG_DATA_HOME", "relative/data" );
        EXPECT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
        EXPECT_EQ( system->getAppDataPath(), folder.path( "home/.local/share/Tovik/Game" ) );

        // The relative value is still set and HOME is now gone, so there is no root left. The
        // failure keeps the former path. At the end of the block the three objects restore the
        // variables in reverse order.
        TovikTest::ScopedEnvironment noHome( "HOME", nullptr );
        EXPECT_FALSE( system->initAppDataPath( "Tovik/Other", false ) );
        EXPECT_EQ( system->getAppDataPath(), folder.path( "home/.local/share/Tovik/Game" ) );
    }

    // A file where the folder should be.
    folder.write( "xdg/Tovik/Blocked", "file" );
    EXPECT_FALSE( system->initAppDataPath( "Tovik/Blocked", false ) );
    EXPECT_FALSE( system->initAppDataPath( "Tovik/Blocked/Game", false ) );
    EXPECT_EQ( system->getAppDataPath(), folder.path( "home/.local/share/Tovik/Game" ) );
}

TEST_F( FileSystemFixture, CreatesOneFolderAtATime )
{
    EXPECT_TRUE( system->createFolder( folder.path( "User" ) ) );
    EXPECT_TRUE( std::filesystem::is_directory( folder.path( "User" ) ) );
    // A folder that exists already gives false, so false alone does not tell a caller that the
    // folder is missing.
    EXPECT_FALSE( system->createFolder( folder.path( "User" ) ) );
    // The parent is missing and is not made on the way, unlike in initAppDataPath.
    EXPECT_FALSE( system->createFolder( folder.path( "No/Parent" ) ) );
    EXPECT_TRUE( system->createFolder( folder.path( "User\\Sub" ) ) );
    EXPECT_TRUE( std::filesystem::is_directory( folder.path( "User/Sub" ) ) );
}

TEST_F( FileSystemFixture, DeletesFilesAndFolders )
{
    system->loadPath( "Game" );
    ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
    folder.write( "xdg/Tovik/Game/Player/settings.ini", "x" );
    folder.write( "xdg/Tovik/Game/Accounts.ini", "x" );

    // The names here are absolute, so the base set by loadPath plays no part.
    EXPECT_TRUE( system->deleteFile( system->getAppDataPath() + "/Accounts.ini" ) );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/Accounts.ini" ) );
    EXPECT_FALSE( system->deleteFile( system->getAppDataPath() + "/Accounts.ini" ) );

    // Player still holds settings.ini, so the folder is removed together with its contents.
    EXPECT_TRUE( system->deleteFolder( system->getAppDataPath() + "\\Player" ) );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/Player" ) );
    EXPECT_FALSE( system->deleteFolder( system->getAppDataPath() + "/Player" ) );
    EXPECT_TRUE( folder.exists( "xdg/Tovik/Game" ) );
}

TEST_F( FileSystemFixture, DeletingNeverFollowsALinkOut )
{
    ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
    folder.write( "outside/keep.txt", "keep" );
    folder.makeFolder( "xdg/Tovik/Game/Player" );
    // Three ways to meet a link: inside a folder being deleted, as a file, and as the folder named
    // in the call. In each the link goes and its target stays.
    std::filesystem::create_directory_symlink( folder.path( "outside" ), folder.path( "xdg/Tovik/Game/Player/link" ) );
    std::filesystem::create_symlink( folder.path( "outside/keep.txt" ), folder.path( "xdg/Tovik/Game/file-link" ) );
    std::filesystem::create_directory_symlink( folder.path( "outside" ), folder.path( "xdg/Tovik/Game/folder-link" ) );

    const std::string data = system->getAppDataPath();
    EXPECT_TRUE( system->deleteFolder( data + "/Player" ) );
    EXPECT_TRUE( system->deleteFile( data + "/file-link" ) );
    EXPECT_TRUE( system->deleteFolder( data + "/folder-link" ) );

    // exists looks at the link itself, so a link left behind would still be seen even if its
    // target were gone.
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/Player" ) );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/file-link" ) );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/folder-link" ) );
    EXPECT_EQ( folder.read( "outside/keep.txt" ), "keep" );
}

TEST_F( FileSystemFixture, RefusesToDeleteTheFoldersItWorksIn )
{
    system->loadPath( folder.path( "Game" ) );
    ASSERT_TRUE( system->initAppDataPath( "Tovik/Game", false ) );
    const std::string data = system->getAppDataPath();
    folder.write( "xdg/Tovik/Game/Accounts.ini", "x" );

    // The data folder, the base and the working folder are refused, and so are folders that
    // contain them, such as xdg/Tovik and "/". Spelling must not matter: a trailing slash, "/.",
    // "Sub/.." and "game/../Game" name the same folders.
    const std::vector<std::string> refused = {
        "", data, data + "/", data + "/.", data + "/Sub/..", folder.path( "xdg/Tovik" ),
        folder.path( "Game" ), folder.path( "Game/" ), "Game", "./Game", folder.path( "game/../Game" ),
        folder.path(), ".", "/",
    };
    for( const std::string & path : refused )
    {
        EXPECT_FALSE( system->deleteFolder( path ) ) << path;
        // deleteFile gets the same list, so neither call can be used to get round the other.
        EXPECT_FALSE( system->deleteFile( path ) ) << path;
    }

    EXPECT_TRUE( folder.exists( "xdg/Tovik/Game/Accounts.ini" ) );
    EXPECT_TRUE( folder.exists( "Game/a.png" ) );

    // A link to the data folder is only a link.
    std::filesystem::create_directory_symlink( data, folder.path( "data-link" ) );
    // Resolving the link before the comparison would give the data folder and a refusal; the link
    // has to be judged by its own place.
    EXPECT_TRUE( system->deleteFolder( folder.path( "data-link" ) ) );
    EXPECT_TRUE( folder.exists( "xdg/Tovik/Game/Accounts.ini" ) );
}

TEST( FileSystemEntry, NullArgumentsDoNothing )
{
    // The cast gives the null pointer a type, which selects the file system's entry point.
    EXPECT_FALSE( initInterfaceSystem( static_cast<Tovik::FileSystemInterface **>( nullptr ) ) );
    releaseInterfaceSystem( static_cast<Tovik::FileSystemInterface *>( nullptr ) );
}
