/*
 * Runs the application object through start-up, failing start-ups, settings and shutdown on top of
 * faked subsystems, then compares what was recorded with exact expectations. The fakes and the
 * platform write into one shared journal, so the order of calls across different subsystems can be
 * checked as a single list. A normal run goes through initializeLogSystem, initialize,
 * setDesktopResolution, createRenderWindow and initGame, and resetting the pointer to the
 * application triggers the shutdown. Answers of the fakes and the setUpGame hook have to be set
 * before the call that uses them, and the journal is cleared when a test cares about just one
 * phase.
 */
#include "ShellFakes.h"

#include "application/Application.h"
#include "engine/FileEngine.h"
#include "engine/InputEngine.h"
#include "engine/RenderEngine.h"
#include "engine/SoundEngine.h"
#include "engine/XmlEngine.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"

#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceManager.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "nodes/ParticleSettingsInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

using namespace ShellTest;

namespace
{
    class ApplicationStartup
        : public ::testing::Test
    {
    protected:
        // Runs before each test on a fresh fixture, so a test that needs different contents
        // replaces the file afterwards with addApplicationFile.
        void SetUp() override
        {
            world.addDefaultApplicationFile();
        }

        // The new application is constructed before reset destroys the previous one, so for a
        // moment both exist. Tests that need the old one gone first call application.reset()
        // themselves. The application is handed the address of platform, which therefore has to
        // outlive it.
        Tovik::Application & make( bool _developer = false, const std::string & _userPath = std::string() )
        {
            application.reset( new Tovik::Application( &platform, _userPath, _developer, world.subsystems() ) );
            return *application;
        }

        // The shell's start-up calls up to the frames; false at the first refusal.
        bool startUp( const std::string & _commandLine = std::string() )
        {
            Tovik::Application & app = make();
            app.initializeLogSystem();
            if( app.initialize( "application.xml", _commandLine, true ) == false )
            {
                return false;
            }
            // Has to come before the window is created: a fullscreen game takes its resolution
            // from this value, while a windowed one stays at 800 x 600.
            app.setDesktopResolution( Tovik::Resolution( 1920, 1080 ) );
            // Just the address is used, as the window to render into. Being static, it stays valid
            // after this function returns, while the application lives on.
            static int s_window;
            // The && keeps initGame from running when the window was refused.
            return app.createRenderWindow( &s_window ) && app.initGame();
        }

        // The progress lines handed to the log system, newline removed.
        std::vector<std::string> logLines() const
        {
            std::vector<std::string> lines;
            for( const TovikTest::RecordingLogSystem::Message & message : world.logSystem.received() )
            {
                std::string text = message.text;
                // Strips one trailing newline at most and leaves an empty message alone, since
                // back() on an empty string is undefined.
                if( text.empty() == false && text.back() == '\n' )
                {
                    text.pop_back();
                }
                lines.push_back( text );
            }
            return lines;
        }

        // The volume the sound engine gives a new source of its own volume 1.
        float newSourceVolume()
        {
            Tovik::SoundEngine * sound = Tovik::Holder<Tovik::SoundEngine>::get();
            if( sound == nullptr || sound->createSoundSource( false, nullptr, false ) == 0 )
            {
                // No volume expected by the tests is negative, so -1 makes a missing engine or a
                // refused source fail the comparison instead of passing as muted.
                return -1.f;
            }
            // The newest source is taken to be the last one, so the index is the count minus one.
            // The count is above zero here because a source was just created.
            return world.soundSystem.source( world.soundSystem.sourceCount() - 1 )->volume;
        }

        // Matches the whole message, with the newline that logLines() removes, and the level too.
        // The same text at another level does not count.
        bool logged( const std::string & _text, int _level ) const
        {
            for( const TovikTest::RecordingLogSystem::Message & message : world.logSystem.received() )
            {
                if( message.text == _text + "\n" && message.level == _level )
                {
                    return true;
                }
            }
            return false;
        }

    public:
        // Declaration order matters: platform is built with world.journal, and members are
        // destroyed in reverse, so the application finalizes while the platform and the fakes
        // still exist. The members are public because the lambdas in the failure table reach them
        // through an ApplicationStartup reference, which protected access would not allow from a
        // derived test class.
        FakeWorld world;
        RecordingPlatform platform{ world.journal };
        // Read by the failure table test alone; startUp() uses its own literal name.
        std::string applicationFile = "application.xml";
        std::unique_ptr<Tovik::Application> application;
    };
}

TEST_F( ApplicationStartup, CreatesEverythingInTheDocumentedOrder )
{
    ASSERT_TRUE( startUp() );

    // The whole list is compared, so an extra, missing or swapped entry fails. The last entry
    // shows that initGame already gives the game one update with time 0, before a frame is run.
    const Journal expected = {
        "init Log",
        "create SceneManager", "create ResourceManager", "create TextManager",
        "init File", "init Input", "init Particle", "init Physic2D", "init Render", "init Sound",
        "register node types", "register resource types",
        "create ScriptEngine", "init ScriptEngine",
        "register codecs",
        "create Game", "game.loader Game.ini", "game.registerResources Data", "game.loadPersonality",
        "game.init", "game.update 0",
    };
    EXPECT_EQ( expected, world.journal );

    // These are compared letter for letter with what the application logs, spelling included, so a
    // changed message has to be changed here too.
    const std::vector<std::string> progress = {
        "Inititalizing File System...", "Initializing Input System...", "Initializing Particle System...",
        "Inititalizing Physics2D System...", "Initializing Render System...", "Initializing Sound System...",
        "Creating Object Factory...", "Creating Resource Factory...", "Initializing Xml Engine...",
        "Initializing Script Engine...", "Inititalizing Codecs...", "Create game file \"Game.ini\"",
    };
    EXPECT_EQ( progress, logLines() );

    EXPECT_NE( nullptr, Tovik::Holder<Tovik::LogEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::FileEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::InputEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::RenderEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::SoundEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::XmlEngine>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::DecoderManager>::get() );
    EXPECT_NE( nullptr, Tovik::Holder<Tovik::EncoderManager>::get() );
    // Compares addresses: the slot has to hold the very file system object the world supplied.
    EXPECT_EQ( &world.fileSystem, Tovik::Holder<Tovik::FileSystemInterface>::get() );
    EXPECT_EQ( application.get(), Tovik::Holder<Tovik::Application>::get() );
    EXPECT_NE( nullptr, world.inputSystem.handler );

    EXPECT_EQ( "Data", application->getBaseDir() );
    EXPECT_EQ( "Game.ini", application->getPathGameFile() );
    EXPECT_TRUE( application->getSoundEnabled() );
    EXPECT_TRUE( application->getParticlesEnabled() );
    EXPECT_FALSE( application->usePhysic() );
    EXPECT_STREQ( "1983", Tovik::Application::getVersionInfo() );
}

TEST_F( ApplicationStartup, EachFailureEndsAsItsRowSays )
{
    // One row describes what to break, what the three start-up steps then answer, and what the
    // user and the log get to see.
    struct Case
    {
        const char * name;
        std::function<void ( ApplicationStartup & )> arrange;
        // The three answers form a chain, because a step is not called after a refusal. Once one
        // is false the later ones must be false as well: a refused window gives true, false,
        // false.
        bool initialize;
        bool renderWindow;
        bool initGame;
        const char * box;        // empty: no box
        const char * caption;
        const char * line;       // level 0 line, empty: none checked
    };

    // Not every failure stops the start. An unloadable game file shows a box and logs a line, yet
    // all three steps succeed; a render system that does not initialise lets initialize succeed
    // and is refused at the window.
    const Case cases[] = {
        { "missing application file", []( ApplicationStartup & t ) { t.applicationFile = "missing.xml"; },
          false, false, false, "Application files missing or corrupt", "Critical Error", "parse application xml failed \"missing.xml\"" },
        { "malformed application file", []( ApplicationStartup & t ) { t.world.addApplicationFile( "<Application><BaseDir" ); },
          false, false, false, "Application files missing or corrupt", "Critical Error", "parse application xml failed \"application.xml\"" },
        { "game file not loadable", []( ApplicationStartup & t ) { t.world.setUpGame = []( FakeGame & g ) { g.loaderAnswer = false; }; },
          true, true, true, "Application files missing or corrupt", "Critical Error", "Invalid game file \"Game.ini\"" },
        { "personality not loadable", []( ApplicationStartup & t ) { t.world.setUpGame = []( FakeGame & g ) { g.personalityAnswer = false; }; },
          true, true, true, "", "", "" },
        { "sound does not start", []( ApplicationStartup & t ) { t.world.soundSystem.initializeAnswer = false; },
          true, true, true, "", "", "" },
        { "render system does not initialise", []( ApplicationStartup & t ) { t.world.renderSystem.setInitializeResult( false ); },
          true, false, false, "Failed to initialize Render System", "Crititcal Error", "" },
        { "render window not created", []( ApplicationStartup & t ) { t.world.renderSystem.setCreateWindowResult( false ); },
          true, false, false, "Failed to create render window", "Critical Error", "" },
        { "game does not start", []( ApplicationStartup & t ) { t.world.setUpGame = []( FakeGame & g ) { g.initAnswer = false; }; },
          true, true, false, "", "", "" },
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // The old application goes first, so that whatever it records or logs while shutting down
        // is wiped by the clears that follow and cannot be taken for output of the next row.
        application.reset();
        world.journal.clear();
        world.logSystem.clear();
        world.setUpGame = nullptr;
        world.soundSystem.initializeAnswer = true;
        world.renderSystem.setInitializeResult( true );
        world.renderSystem.setCreateWindowResult( true );
        world.addDefaultApplicationFile();
        platform.boxes.clear();
        applicationFile = "application.xml";
        // Runs after the defaults are restored, otherwise they would undo the row's change, and
        // before initialize, which reads the file and the fakes' answers.
        c.arrange( *this );

        Tovik::Application & app = make();
        app.initializeLogSystem();
        const bool initialized = app.initialize( applicationFile, "", true );
        EXPECT_EQ( c.initialize, initialized );
        static int s_window;
        const bool renderWindow = initialized && app.createRenderWindow( &s_window );
        EXPECT_EQ( c.renderWindow, renderWindow );
        EXPECT_EQ( c.initGame, renderWindow && app.initGame() );

        if( *c.box != '\0' )
        {
            // Has to be an assertion that ends the test, since boxes[0] does not exist when the
            // list is empty. It also demands a single box, so a failure reported twice is caught.
            ASSERT_EQ( 1u, platform.boxes.size() );
            EXPECT_EQ( c.box, platform.boxes[0].text );
            EXPECT_EQ( c.caption, platform.boxes[0].caption );
        }
        else
        {
            EXPECT_TRUE( platform.boxes.empty() );
        }

        if( *c.line != '\0' )
        {
            EXPECT_TRUE( logged( c.line, 0 ) );
        }
    }
}

TEST_F( ApplicationStartup, FailedStartsStopWhereTheyFail )
{
    Tovik::Application & app = make();
    app.initializeLogSystem();
    ASSERT_FALSE( app.initialize( "missing.xml", "", true ) );
    EXPECT_TRUE( entriesStartingWith( world.journal, "create ScriptEngine" ).empty() );
    EXPECT_TRUE( entriesStartingWith( world.journal, "create Game" ).empty() );

    // Cleared before the second application is made. The first one is destroyed inside make() and
    // still adds its release entries, which do no harm because the checks below look for game
    // entries by prefix.
    world.journal.clear();
    world.addDefaultApplicationFile();
    world.setUpGame = []( FakeGame & g ) { g.loaderAnswer = false; };
    // The result is not checked here: the failure table already expects true for an unloadable
    // game file. What counts is that the later game calls are absent.
    make().initialize( "application.xml", "", true );
    EXPECT_TRUE( entriesStartingWith( world.journal, "game.registerResources" ).empty() );
    EXPECT_TRUE( entriesStartingWith( world.journal, "game.loadPersonality" ).empty() );
}

TEST_F( ApplicationStartup, SoundAndParticleSwitches )
{
    // After this command line both flags are off, so -soundtrack is enough to switch the sound
    // off.
    ASSERT_TRUE( startUp( "x -soundtrack -particles" ) );
    EXPECT_FALSE( application->getSoundEnabled() );
    EXPECT_FALSE( application->getParticlesEnabled() );
    // The emitter nodes read the switch through their slot.
    ASSERT_NE( nullptr, Tovik::Holder<Tovik::ParticleSettingsInterface>::get() );
    EXPECT_FALSE( Tovik::Holder<Tovik::ParticleSettingsInterface>::get()->getParticlesEnabled() );
    // Set through the application and read back through the slot, which shows that both look at
    // the same state.
    application->setParticlesEnabled( true );
    EXPECT_TRUE( Tovik::Holder<Tovik::ParticleSettingsInterface>::get()->getParticlesEnabled() );
    // The sound system still starts; the engine is muted.
    EXPECT_EQ( 1, world.soundSystem.initializeCount );
    EXPECT_EQ( 0.f, newSourceVolume() );

    // A sound system that does not start only clears the flag.
    world.soundSystem.initializeAnswer = false;
    // This start has no command line, so the cleared sound flag can come only from the failed
    // sound system.
    ASSERT_TRUE( startUp() );
    EXPECT_FALSE( application->getSoundEnabled() );
    // A volume of 1 means the engine was not muted this time, unlike the 0 after the command line
    // switch. It also proves that a source could still be created, since the helper would
    // otherwise give -1.
    EXPECT_EQ( 1.f, newSourceVolume() );
}

TEST_F( ApplicationStartup, ApplicationFileFieldsLastWinsAndMissingStaysEmpty )
{
    // Two Game elements are given: b.ini replaces a.ini, and the unknown element and attribute are
    // ignored. BaseDir is absent and stays empty.
    world.addApplicationFile( "<Application><Game File=\"a.ini\"/><Other File=\"x\"/><Game File=\"b.ini\" Extra=\"1\"/></Application>" );
    ASSERT_TRUE( startUp() );
    EXPECT_EQ( "", application->getBaseDir() );
    EXPECT_EQ( "b.ini", application->getPathGameFile() );

    // The root element has another name, so the Game element inside it is not picked up. The start
    // still succeeds, with an empty game path.
    world.addApplicationFile( "<Settings><Game File=\"a.ini\"/></Settings>" );
    ASSERT_TRUE( startUp() );
    EXPECT_EQ( "", application->getPathGameFile() );
}

TEST_F( ApplicationStartup, TheTitleBecomesOneSafeFolderName )
{
    struct Case
    {
        const char * title;
        const char * folder;
    };
    // Slashes, backslashes and control characters each become one underscore: in "../../Evil" the
    // two slashes change and the dots stay, giving ".._.._Evil". A title that is nothing but "."
    // or ".." has its dots replaced, since those names mean the current and parent folder. Bytes
    // of UTF-8 letters, spaces and brackets pass through unchanged.
    const Case cases[] = {
        { "Sample", "Tovik/Sample" },
        { "../../Evil", "Tovik/.._.._Evil" },
        { "A\\B/C", "Tovik/A_B_C" },
        { "..", "Tovik/__" },
        { ".", "Tovik/_" },
        { "Tab\tEnd\n", "Tovik/Tab_End_" },
        { "Caf\xc3\xa9 [Localize me, please!!!!!!]", "Tovik/Caf\xc3\xa9 [Localize me, please!!!!!!]" },
    };
    for( const Case & c : cases )
    {
        const std::string title = c.title;
        // The title is captured by value because the hook stays stored in world after this loop
        // pass, when the local string is gone.
        world.setUpGame = [title]( FakeGame & _game ) { _game.title = title; };
        ASSERT_TRUE( startUp() ) << c.title;
        EXPECT_EQ( c.folder, world.fileSystem.getAppDataPath() ) << c.title;
    }
}

TEST_F( ApplicationStartup, UserDataFolderAndWindowMode )
{
    ASSERT_TRUE( startUp() );
    EXPECT_EQ( "Tovik/Sample", world.fileSystem.getAppDataPath() );
    EXPECT_EQ( 800u, application->getCurrentResolution().getWidth() );
    EXPECT_EQ( 600u, application->getCurrentResolution().getHeight() );
    EXPECT_FALSE( Tovik::Holder<Tovik::InputEngine>::get()->getMouseBounded() );
    EXPECT_TRUE( platform.handleMouse );

    // Destroys the windowed application before the next is constructed, so their lifetimes do not
    // overlap as they would inside make().
    application.reset();
    Tovik::Application & app = make( true, "/work/User" );
    world.setUpGame = []( FakeGame & g ) { g.fullscreen = true; };
    app.initializeLogSystem();
    ASSERT_TRUE( app.initialize( "application.xml", "-dev", true ) );
    app.setDesktopResolution( Tovik::Resolution( 1920, 1080 ) );
    static int s_window;
    ASSERT_TRUE( app.createRenderWindow( &s_window ) );
    // The given user path is used as it stands, without the "Tovik/" prefix and the title seen in
    // the first half.
    EXPECT_EQ( "/work/User", world.fileSystem.getAppDataPath() );
    EXPECT_EQ( 1920u, app.getCurrentResolution().getWidth() );
    EXPECT_EQ( 1080u, app.getCurrentResolution().getHeight() );
    EXPECT_TRUE( app.getFullscreenMode() );
    // Fullscreen keeps the mouse inside the window and turns the platform's mouse handling off,
    // the reverse of the windowed values above.
    EXPECT_TRUE( Tovik::Holder<Tovik::InputEngine>::get()->getMouseBounded() );
    EXPECT_FALSE( platform.handleMouse );
}

TEST_F( ApplicationStartup, FinalizeDeletesThenReleasesInOrderAndEmptiesEverySlot )
{
    ASSERT_TRUE( startUp() );
    // Drops the start-up entries, so the list below holds the shutdown alone.
    world.journal.clear();
    application.reset();

    // Objects are deleted before the subsystems are released, and the releases run in exact
    // reverse of the init order, from Sound back to Log. The bracketed text is part of the
    // compared entry: it shrinks after the game is deleted and is empty by the first release.
    const Journal expected = {
        "delete Game [DE2PRFISXL]",
        "delete TextManager [2PRFISXL]",
        "delete SceneManager [2PRFISXL]",
        "delete ResourceManager [2PRFISXL]",
        "delete ScriptEngine [2PRFISXL]",
        "release Sound []", "release Render []", "release Physic2D []", "release Particle []",
        "release Input []", "release File []", "release Log []",
    };
    EXPECT_EQ( expected, world.journal );

    EXPECT_EQ( nullptr, Tovik::Holder<Tovik::FileSystemInterface>::get() );
    EXPECT_EQ( nullptr, Tovik::Holder<Tovik::Application>::get() );
}

TEST_F( ApplicationStartup, ShutDownReleasesTheResourcesWhileTheCodecsAreStillThere )
{
    // The engine's own resource manager and codecs over the fakes' systems.
    const Tovik::ApplicationSubsystems engine = Tovik::engineSubsystems();
    Tovik::ApplicationSubsystems subsystems = world.subsystems();
    // These four are replaced together, because the test needs real resources, real codecs and the
    // real release step to meet. The remaining subsystems stay fakes, so the written file and the
    // image can be inspected afterwards.
    subsystems.resourceManager = engine.resourceManager;
    subsystems.registerResourceTypes = engine.registerResourceTypes;
    subsystems.registerCodecs = engine.registerCodecs;
    subsystems.releaseResources = engine.releaseResources;

    application.reset( new Tovik::Application( &platform, std::string(), false, subsystems ) );
    application->initializeLogSystem();
    ASSERT_TRUE( application->initialize( "application.xml", "", true ) );

    // A shot still in use when the program ends: its release writes it to
    // its cache file through the PNG encoder.
    ResourceFactoryParam params;
    params.name = "Shot";
    Tovik::ResourceImageDynamic * shot = new Tovik::ResourceImageDynamic( params );
    shot->setRenderImage( Tovik::Holder<Tovik::RenderEngine>::get()->createImage( "Shot", 2.f, 2.f, Tovik::PF_A8R8G8B8 ) );

    Tovik::ResourceManager * resources = Tovik::Holder<Tovik::ResourceManager>::get();
    ASSERT_NE( nullptr, resources );
    // From here the test leaves the object to the application's shutdown and does not delete it.
    ASSERT_TRUE( resources->registerResource( shot ) );
    ASSERT_EQ( shot, resources->getResource( "Shot" ) );

    application.reset();

    // The first four bytes of a PNG file. They can be there only if the encoder and the file
    // system were still usable when the resource was released. With nothing written, substr( 0, 4
    // ) of an empty string gives an empty string, so the comparison fails without throwing.
    EXPECT_EQ( "\x89PNG", world.fileSystem.writtenText( "cache_Shot.png" ).substr( 0, 4 ) );
    EXPECT_EQ( nullptr, world.renderSystem.findImage( "Shot" ) );
    EXPECT_EQ( nullptr, Tovik::Holder<Tovik::ResourceManager>::get() );
}

TEST_F( ApplicationStartup, PartialStartUpFinalizesWhatExists )
{
    Tovik::Application & app = make();
    app.initializeLogSystem();
    app.finalize();
    // A second finalize finds nothing left to do.
    app.finalize();
    application.reset();

    // Three rounds of seven releases: two from the finalize calls and one from destroying the
    // application. Log is the only subsystem that was started, so it is non-null just in the first
    // round. The release functions are called even for null, so they have to accept it.
    const Journal expected = {
        "init Log",
        "release Sound (null) []", "release Render (null) []", "release Physic2D (null) []",
        "release Particle (null) []", "release Input (null) []", "release File (null) []", "release Log []",
        "release Sound (null) []", "release Render (null) []", "release Physic2D (null) []",
        "release Particle (null) []", "release Input (null) []", "release File (null) []", "release Log (null) []",
        "release Sound (null) []", "release Render (null) []", "release Physic2D (null) []",
        "release Particle (null) []", "release Input (null) []", "release File (null) []", "release Log (null) []",
    };
    EXPECT_EQ( expected, world.journal );
}

TEST_F( ApplicationStartup, PluginsStartInOrderAndShutDownLastToFirst )
{
    // A writable array, since mkstemp replaces the X characters in place and creates the file. The
    // descriptor is closed at once because just the path is needed.
    char pattern[] = "/tmp/tovik-plugin-XXXXXX";
    const int file = mkstemp( pattern );
    ASSERT_GE( file, 0 );
    close( file );
    // Set before the first plugin is loaded, because the plugins write their start lines while
    // loading.
    setenv( "TOVIK_TEST_PLUGIN_LOG", pattern, 1 );

    Tovik::Application & app = make();
    app.loadPlugin_( TOVIK_TEST_PLUGIN_A );
    app.loadPlugin_( TOVIK_TEST_PLUGIN_B );
    // A library that cannot be loaded is kept and given back like the others.
    app.loadPlugin_( "/nonexistent/libnothing.so" );
    app.loadPlugins_( "/tmp" );
    // Shuts the plugins down, which has to happen before the log file is read.
    application.reset();

    std::ifstream log( pattern );
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ( "A start\nB start\nB shutdown\nA shutdown\n", text.str() );
    // One unload for each of the three loadPlugin_ calls, the failed library included; scanning
    // /tmp adds none.
    EXPECT_EQ( 3u, entriesStartingWith( world.journal, "platform.unload" ).size() );

    unsetenv( "TOVIK_TEST_PLUGIN_LOG" );
    std::remove( pattern );
}
