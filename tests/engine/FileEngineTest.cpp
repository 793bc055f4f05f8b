/*
 * Exercises FileEngine in two settings: on top of a real file system working in a temporary
 * folder, and on top of a small stub whose file delivers fewer bytes than expected. The fixture
 * builds a tree under Data, makes the temporary folder the working folder and loads Data, so names
 * in the tests are relative to it. Files that are written go to a separate application data
 * folder, which the fixture redirects into the same temporary folder.
 */
#include "engine/FileEngine.h"

#include "systems/files_win32/FileSystem.h"
#include "tests/engine/ShortStream.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
    // Set up from the outside in and taken down in reverse: the engine holds a pointer to the
    // system, so it goes first, then the system, and only then are the environment and the working
    // folder put back. The folder member is declared first and so is destroyed last, after
    // everything that uses it.
    struct FileEngineFixture
        : testing::Test
    {
        void SetUp() override
        {
            ASSERT_FALSE( folder.path().empty() );
            // Must come before loadPath, because "Data" is a relative path.
            working.reset( new TovikTest::WorkingFolder( folder.path() ) );
            // Must be in place before a test calls initAppDataPath, or the application data would
            // land outside the temporary folder.
            xdg.reset( new TovikTest::ScopedEnvironment( "XDG_DATA_HOME", folder.path( "xdg" ).c_str() ) );

            folder.write( "Data/Game.ini", "[GAME]\n" );
            folder.write( "Data/Scenes/Menu/Scene.xml", "<Scene/>" );
            // Far longer than Small.ptc, so that FileBufferIsReused can load the short file over
            // the long one and find leftovers behind it.
            folder.write( "Data/Particles/Big.ptc", std::string( 300, 'B' ) );
            folder.write( "Data/Particles/Small.ptc", "small" );

            ASSERT_TRUE( initInterfaceSystem( &system ) );
            system->inititalize( &log );
            engine.reset( new Tovik::FileEngine( system ) );
            engine->loadPath( "Data" );
        }

        void TearDown() override
        {
            engine.reset();
            releaseInterfaceSystem( system );
            xdg.reset();
            working.reset();
        }

        TovikTest::TempFolder folder;
        std::unique_ptr<TovikTest::WorkingFolder> working;
        std::unique_ptr<TovikTest::ScopedEnvironment> xdg;
        TovikTest::RecordingLogSystem log;
        Tovik::FileSystemInterface * system = nullptr;
        std::unique_ptr<Tovik::FileEngine> engine;
    };
}

TEST_F( FileEngineFixture, ReadsATreeOfRealFiles )
{
    struct Case { const char * name; const char * bytes; };
    // Both kinds of slash and any mix of upper and lower case must lead to the same file, even
    // where the disk itself tells case apart.
    const Case cases[] = {
        { "Game.ini", "[GAME]\n" },
        { "Scenes/Menu/Scene.xml", "<Scene/>" },
        { "Scenes\\Menu\\Scene.xml", "<Scene/>" },
        { "scenes/menu/scene.xml", "<Scene/>" },
        { "particles\\SMALL.PTC", "small" },
    };
    for( const Case & c : cases )
    {
        EXPECT_TRUE( engine->existFile( c.name ) ) << c.name;
        Tovik::DataStreamInterface * stream = engine->openFile( c.name );
        ASSERT_NE( stream, nullptr ) << c.name;
        std::string bytes( stream->size(), '\0' );
        EXPECT_EQ( stream->read( &bytes[0], stream->size() ), stream->size() ) << c.name;
        EXPECT_EQ( bytes, c.bytes ) << c.name;
        engine->closeStream( stream );
    }

    // A folder counts as existing but cannot be opened, so existFile returning true does not
    // promise a stream. The two failures also log different messages.
    EXPECT_TRUE( engine->existFile( "Scenes" ) );
    EXPECT_FALSE( engine->existFile( "Scenes/Missing.xml" ) );
    EXPECT_EQ( engine->openFile( "Scenes/Missing.xml" ), nullptr );
    EXPECT_EQ( engine->openFile( "Scenes" ), nullptr );
    EXPECT_TRUE( log.hasWritten( "file \"Scenes/Missing.xml\" does not exist\n" ) );
    EXPECT_TRUE( log.hasWritten( "Error while opening file Scenes\n" ) );
}

TEST_F( FileEngineFixture, ForwardsPathsFoldersAndOutput )
{
    // An empty base adds no slash in front, and an absolute second part drops the base altogether.
    EXPECT_EQ( engine->joinPath( "", "a/b" ), "a/b" );
    EXPECT_EQ( engine->joinPath( "data", "x/y" ), "data/x/y" );
    EXPECT_EQ( engine->joinPath( "data", "/abs" ), "/abs" );
    EXPECT_TRUE( engine->isAbsolutePath( "\\x" ) );
    EXPECT_FALSE( engine->isAbsolutePath( "" ) );

    // Empty until initAppDataPath has succeeded; the lines below depend on that call.
    EXPECT_EQ( engine->getAppDataPath(), "" );
    ASSERT_TRUE( engine->initAppDataPath( "Tovik/Game", false ) );
    EXPECT_EQ( engine->getAppDataPath(), folder.path( "xdg/Tovik/Game" ) );

    // Two kinds of path are in use here. createFolder, deleteFile and deleteFolder are given the
    // full path, while openOutStream and replaceFile are given names relative to the application
    // data folder: "Player/settings.ini" ends up as xdg/Tovik/Game/Player/settings.ini.
    const std::string account = engine->getAppDataPath() + "/Player";
    EXPECT_TRUE( engine->createFolder( account ) );
    Tovik::OutStreamInterface * out = engine->openOutStream( "Player/settings.ini", false );
    ASSERT_NE( out, nullptr );
    out->write( std::string( "volume=" ) );
    // The number is written as text, not as raw bytes, which gives "volume=5" in the file.
    out->write( 5 );
    engine->closeOutStream( out );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/Player/settings.ini" ), "volume=5" );
    out = engine->openOutStream( "Player/settings.ini.tmp", false );
    ASSERT_NE( out, nullptr );
    out->write( std::string( "volume=6" ) );
    engine->closeOutStream( out );
    // The target already exists with "volume=5"; replacing must succeed all the same and leave the
    // new contents under the old name.
    EXPECT_TRUE( engine->replaceFile( "Player/settings.ini.tmp", "Player/settings.ini" ) );
    EXPECT_EQ( folder.read( "xdg/Tovik/Game/Player/settings.ini" ), "volume=6" );

    EXPECT_TRUE( engine->deleteFile( account + "/settings.ini" ) );
    EXPECT_TRUE( engine->deleteFolder( account ) );
    EXPECT_FALSE( folder.exists( "xdg/Tovik/Game/Player" ) );

    char block[] = "mem";
    // The array has 4 bytes with its closing zero, but only 3 are handed over, and the size must
    // be those 3.
    Tovik::DataStreamInterface * memory = engine->createMemoryFile( block, 3 );
    ASSERT_NE( memory, nullptr );
    EXPECT_EQ( memory->size(), 3 );
    engine->closeStream( memory );

    // The fixture creates no such pak. The calls return nothing, so what is checked is that the
    // loose files can still be found afterwards.
    engine->loadPak( "any.pak" );
    engine->unloadPak( "any.pak" );
    EXPECT_TRUE( engine->existFile( "Game.ini" ) );
}

TEST_F( FileEngineFixture, FileBufferIsReused )
{
    std::pair<void *, int> big = engine->getFileBuffer( "Particles/Big.ptc" );
    ASSERT_NE( big.first, nullptr );
    ASSERT_EQ( big.second, 300 );
    EXPECT_EQ( std::string( static_cast<char *>( big.first ), 300 ), std::string( 300, 'B' ) );
    // The spare bytes the buffer grew by are zero.
    EXPECT_EQ( static_cast<char *>( big.first )[300], '\0' );
    EXPECT_EQ( static_cast<char *>( big.first )[301], '\0' );

    std::pair<void *, int> small = engine->getFileBuffer( "particles/small.ptc" );
    // The same address comes back, so a pointer from an earlier call now shows the later file. A
    // caller must be done with one buffer before asking for the next.
    EXPECT_EQ( small.first, big.first );
    ASSERT_EQ( small.second, 5 );
    EXPECT_EQ( std::string( static_cast<char *>( small.first ), 5 ), "small" );
    // What the smaller file did not cover is left as it was.
    EXPECT_EQ( static_cast<char *>( small.first )[5], 'B' );

    // A failed load gives null and 0 but does not touch the buffer, so the contents of the
    // previous file are still readable.
    std::pair<void *, int> missing = engine->getFileBuffer( "Particles/Missing.ptc" );
    EXPECT_EQ( missing.first, nullptr );
    EXPECT_EQ( missing.second, 0 );
    EXPECT_EQ( std::string( static_cast<char *>( small.first ), 5 ), "small" );
}

namespace
{
    // A file system whose every file is one short stream.
    class ShortFileSystem final
        : public Tovik::FileSystemInterface
    {
    public:
        TovikTest::ShortStream stream{ "abc", 10 };
        // The stream is a member and nothing is freed on closing, so counting is all closeStream
        // has to do.
        int closed = 0;

        bool inititalize( Tovik::LogSystemInterface * ) override { return true; }
        void loadPath( const std::string & ) override {}
        void loadPak( const std::string & ) override {}
        void unloadPak( const std::string & ) override {}
        bool existFile( const std::string & ) override { return true; }
        bool deleteFile( const std::string & ) override { return false; }
        // Ignores the name and lends out the member; it stays owned by this object, so whoever
        // closes it must go through closeStream.
        Tovik::DataStreamInterface * openFile( const std::string & ) override { return &stream; }
        Tovik::DataStreamInterface * createMemoryFile( void *, int ) override { return nullptr; }
        void closeStream( Tovik::DataStreamInterface * ) override { ++closed; }
        Tovik::OutStreamInterface * openOutStream( const std::string &, bool ) override { return nullptr; }
        bool closeOutStream( Tovik::OutStreamInterface * ) override { return true; }
        bool createFolder( const std::string & ) override { return false; }
        bool deleteFolder( const std::string & ) override { return false; }
        bool initAppDataPath( const std::string &, bool ) override { return false; }
        const std::string & getAppDataPath() override { return m_path; }
        bool isAbsolutePath( const std::string & ) override { return false; }
        std::string joinPath( const std::string &, const std::string & _path ) override { return _path; }
        bool replaceFile( const std::string &, const std::string & ) override { return false; }

    private:
        // Exists because getAppDataPath returns a reference and needs a string that outlives the
        // call.
        std::string m_path;
    };
}

TEST( FileEngine, FileBufferReportsOnlyTheBytesRead )
{
    ShortFileSystem system;
    Tovik::FileEngine engine( &system );

    std::pair<void *, int> buffer = engine.getFileBuffer( "short.bin" );
    ASSERT_NE( buffer.first, nullptr );
    // The count is what the read delivered, 3, and not the 10 the stream was built with; otherwise
    // a caller would take old buffer bytes for file contents.
    EXPECT_EQ( buffer.second, 3 );
    EXPECT_EQ( std::string( static_cast<char *>( buffer.first ), 3 ), "abc" );
    // Closed exactly once, even though the read fell short.
    EXPECT_EQ( system.closed, 1 );
}
