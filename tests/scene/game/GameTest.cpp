/*
 * Takes a Game through its whole life over in-memory files: a settings text is loaded, the
 * resource lists it names are registered, a script module is imported where one is wanted, and
 * then init, frames and input follow. The order is fixed: loading comes before registering,
 * loadPersonality() before init(), and frames and input after it. Resetting m_game ends one game,
 * and the next call of game() makes a new one, which is how a test checks the shutdown or runs
 * several games in turn. Results are read from getters, Holder slots, the logs and a script list
 * named calls.
 */
#include "scene/Game.h"
#include "scene/AccountFile.h"
#include "scene/Amplifier.h"
#include "scene/Camera2D.h"
#include "scene/GlobalKeyHandler.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/MousePickerSystem.h"
#include "scene/NodeTypes.h"
#include "scene/Player.h"
#include "scene/SceneManager.h"

#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceReference.h"

#include "tests/scene/game/GameTestFixture.h"
#include "tests/scene/game/PersonalityModule.h"
#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeArrow.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace TovikTest;

namespace
{
    // Compared whole with what the getters return, so the order of the entries and any repeated
    // ones count too.
    typedef std::list<std::string> Strings;
    // Name to folder. A name has one entry, so a second declaration of it shows up as a changed
    // folder and not as a second element.
    typedef std::map<std::string, std::string> Declarations;

    // Each row is a complete game file, and every setting is checked for each of them, including
    // the ones the row leaves out.
    TEST_F( GameTest, TheGameFileKeysFillTheSettings )
    {
        struct Case
        {
            // Doubles as the trace text, so a failure shows the very file that caused it.
            const char * ini;
            const char * title;
            Tovik::Resolution content;
            Tovik::Resolution window;
            bool fixed;
            int bits;
            bool fullscreen;
            bool windowPanel;
            Strings resourceFiles;
        };
        // The first row mixes the accepted separators: an equals sign, a colon and a tab. Its Bits
        // value shows that the sign survives, and its three ResourceFile lines show that a
        // repeated key adds to a list in file order instead of replacing the value before it.
        const Case cases[] = {
            { "[GAME]\nTitle=Sample\nResourceResolutionWidth=1024\nResourceResolutionHeight:768\n"
              "FixedContentResolution=1\nWidth\t800\nHeight=600\nBits=-16\nFullscreen=1\nWindowPanel=0\n"
              "ResourceFile=A.xml\nResourceFile=Data/B.xml\nResourceFile=C.xml\n",
              "Sample", { 1024, 768 }, { 800, 600 }, true, -16, true, false, { "A.xml", "Data/B.xml", "C.xml" } },
            // Every key but WindowPanel is assigned when missing.
            { "[GAME]\nPersonalityModule=Game\n", "", { 0, 0 }, { 0, 0 }, false, 0, false, true, {} },
            // A bool is a number: a word reads as false; an empty WindowPanel keeps the panel.
            { "[GAME]\nFullscreen=true\nFixedContentResolution=2\nWindowPanel=\n", "", { 0, 0 }, { 0, 0 }, true, 0, false, true, {} },
            // Only the GAME section counts.
            { "[OTHER]\nTitle=Wrong\nFullscreen=1\n[GAME]\nWidth=320\n", "", { 0, 0 }, { 320, 0 }, false, 0, false, true, {} },
        };

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.ini );
            // A new game for each row, or the resource files gathered from one row could still be
            // there in the next.
            m_game.reset();
            ASSERT_TRUE( this->loadGame( c.ini ) );
            const Tovik::Game & g = this->game();
            EXPECT_EQ( c.title, g.getTitle() );
            EXPECT_EQ( c.content.getWidth(), g.getResourceResolution().getWidth() );
            EXPECT_EQ( c.content.getHeight(), g.getResourceResolution().getHeight() );
            EXPECT_EQ( c.window.getWidth(), g.getResolution().getWidth() );
            EXPECT_EQ( c.window.getHeight(), g.getResolution().getHeight() );
            EXPECT_EQ( c.fixed, g.isContentResolutionFixed() );
            EXPECT_EQ( c.bits, g.getBits() );
            EXPECT_EQ( c.fullscreen, g.getFullscreen() );
            EXPECT_EQ( c.windowPanel, g.getHasWindowPanel() );
            EXPECT_EQ( c.resourceFiles, g.getResourcePaths() );
        }
    }

    // A failed load must leave the constructor's values alone. They differ from what a loaded file
    // without the keys gives: here the title is "Game" and fullscreen is on, while the rows above
    // get an empty title and fullscreen off.
    TEST_F( GameTest, BeforeAndWithoutAGameFileTheConstructorDefaultsHold )
    {
        Tovik::Game & g = this->game();
        EXPECT_FALSE( g.loader( "Missing.ini" ) );

        EXPECT_EQ( "Game", g.getTitle() );
        EXPECT_TRUE( g.getFullscreen() );
        EXPECT_TRUE( g.getHasWindowPanel() );
        EXPECT_TRUE( g.getTextureFiltering() );
        EXPECT_FALSE( g.getVSync() );
        EXPECT_EQ( 0, g.getFSAAType() );
        EXPECT_EQ( 0, g.getFSAAQuality() );
        EXPECT_EQ( "None", g.getPhysicSystemName() );
        EXPECT_EQ( &g, static_cast<Tovik::ApplicationGame *>( &g ) );
        // The player exists and fills its slot from the moment the game is constructed, well
        // before init().
        EXPECT_EQ( g.getPlayer(), Tovik::Holder<Tovik::Player>::get() );

        // The player goes with the game and empties its slot. The reference g is dead from here
        // on, so only the Holder is asked.
        m_game.reset();
        EXPECT_EQ( nullptr, Tovik::Holder<Tovik::Player>::get() );
    }

    // One game reads five lists: two good ones, one with another root element, one that does not
    // exist and one that breaks off. A bad list must not stop the ones after it, and what each
    // good block declares is checked name by name.
    TEST_F( GameTest, ResourceListsDeclareFoldersAndHandOnTheirPacks )
    {
        m_files.addFile( "Data/Resources.xml", R"(<?xml version="1.0"?>
<Resources>
  <Scenes Path="Scenes"><Menu><Intro/></Menu><Level1/></Scenes>
  <Scenes Path="More"><Level1/></Scenes>
  <Arrows Path="Arrows"><Default/></Arrows>
  <Entities Path="Entities"><Ball Extra="ignored"/></Entities>
  <Resource Path="Packs"><Common/></Resource>
  <Scripts Path="Lib"><Entities Path="Nested"><Box/></Entities></Scripts>
  <Text Path="Texts/English.xml"/>
  <Unknown><Scenes><Orphan/></Scenes></Unknown>
</Resources>)" );
        // This list lies at the top, so its own folder is empty: the first block gives "Top" and
        // the one without a Path gives an empty path.
        m_files.addFile( "Res.xml", R"(<Resources><Scripts Path="Top"/><Scripts/></Resources>)" );
        // Well-formed, but its root is not Resources, so Hidden must turn up nowhere below.
        m_files.addFile( "Other.xml", R"(<NotResources><Scenes Path="X"><Hidden/></Scenes></NotResources>)" );
        // The Oops element is never closed. The Scenes block ahead of it still counts: Early is
        // declared in Late although the list is then reported as invalid.
        m_files.addFile( "Broken.xml", R"(<Resources><Scenes Path="Late"><Early/></Scenes><Oops></Resources>)" );
        // Found through the Resource block of the first list: the list's folder Data/, the block's
        // Path Packs, the name Common and the ending .resource.
        m_files.addFile( "Data/Packs/Common.resource", R"(<?xml version="1.0"?>
<DataBlock><Resource Name="Logo" Type="ResourceImageDefault"><File Path="CreateImage"/></Resource></DataBlock>)" );

        ASSERT_TRUE( this->loadGame( "[GAME]\nResourceFile=Data/Resources.xml\nResourceFile=Res.xml\n"
                                     "ResourceFile=Other.xml\nResourceFile=Missing.xml\nResourceFile=Broken.xml\n" ) );
        Tovik::Game & g = this->game();
        // A copy, since registering changes the interpreter's import path, which outlives this
        // game. PySys_GetObject only lends its result, while PySequence_List returns a new list
        // that this test owns.
        PyObject * savedPath = PySequence_List( PySys_GetObject( "path" ) );
        // The base folder goes in front of the folders the interpreter imports from. The
        // declarations and the path lists keep their paths without it.
        g.registerResources( "Base/" );

        // The interpreter imports from those folders, in that order, first.
        script( "import sys\nfirst = sys.path[:11]\n" );
        // Put back as soon as the script has copied the slice it needs, so that a failed check
        // further down cannot leave the Base/ folders in the path for later tests.
        PySys_SetObject( "path", savedPath );
        // PySys_SetObject takes a reference of its own, so the one from PySequence_List has to be
        // dropped here.
        Py_DECREF( savedPath );
        // Eleven entries: the ten folders that getModulePath() returns as well, then the first
        // entry that comes after them.
        EXPECT_EQ( repr( "first" ), "['Base/Data/Lib', 'Base/Top', 'Base/', 'Base/Data/Entities', 'Base/Data/Nested', "
                                    "'Base/Data/Scenes', 'Base/Data/More', 'Base/Data/', 'Base/Late', 'Base/Data/Arrows', '']" );

        // Level1 is declared twice and the later block wins, hence Data/More. Intro sits inside
        // Menu and gets the same folder, as nesting adds nothing to the path. Orphan's block has
        // no Path, which leaves the list's own folder Data/. The extra parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        EXPECT_EQ( ( Declarations{ { "Early", "Late" }, { "Intro", "Data/Scenes" }, { "Level1", "Data/More" },
                                   { "Menu", "Data/Scenes" }, { "Orphan", "Data/" } } ),
                   g.getSceneDeclarations() );
        EXPECT_EQ( ( Declarations{ { "Default", "Data/Arrows" } } ), g.getArrowDeclarations() );
        // Box stands in an Entities block inside a Scripts block, yet its folder is Data/Nested
        // and not Data/Lib/Nested: only the list's folder and the block's own Path are joined.
        EXPECT_EQ( ( Declarations{ { "Ball", "Data/Entities" }, { "Box", "Data/Nested" } } ), g.getEntityDeclarations() );
        EXPECT_EQ( ( Declarations{ { "Common", "Data/Packs" } } ), g.getResourceDeclarations() );

        EXPECT_EQ( ( Strings{ "Data/Lib", "Top", "" } ), g.getScriptsPaths() );
        EXPECT_EQ( ( Strings{ "Data/Texts/English.xml" } ), g.getTextsPaths() );
        // A block adds its folder in reading order, whether or not its names are declared again
        // elsewhere.
        EXPECT_EQ( ( Strings{ "Data/Scenes", "Data/More", "Data/", "Late" } ), g.getScenesPaths() );

        // Scripts, then entities, scenes and arrows, whatever the block order.
        EXPECT_EQ( ( Strings{ "Base/Data/Lib", "Base/Top", "Base/", "Base/Data/Entities", "Base/Data/Nested",
                              "Base/Data/Scenes", "Base/Data/More", "Base/Data/", "Base/Late", "Base/Data/Arrows" } ),
                   g.getModulePath() );

        // Scenes and entities give folder, slash and name without an ending, while a resource also
        // gets .resource. An undeclared name gives an empty path, not a bare file name.
        EXPECT_EQ( "Data/Scenes/Menu", g.getPathScene( "Menu" ) );
        EXPECT_EQ( "Data/Entities/Ball", g.getPathEntity( "Ball" ) );
        EXPECT_EQ( "", g.getPathEntity( "Nobody" ) );
        EXPECT_EQ( "Data/Packs/Common.resource", g.getPathResource( "Common" ) );
        EXPECT_EQ( "", g.getPathResource( "Nobody" ) );
        // The category is what remains once the file name and the folder right above it are cut
        // off: Data/Packs/Common.resource becomes Data/. A file with no folder has an empty
        // category.
        EXPECT_EQ( "Data/", g.getCategoryResource( "Data/Packs/Common.resource" ) );
        EXPECT_EQ( "", g.getCategoryResource( "Common.resource" ) );

        // The pack was read with its category, group and file.
        EXPECT_EQ( ( Strings{ "Data/Packs/Common.resource" } ), g.getResourceFilePaths() );
        // getResource() adds a reference, so each successful call here is paired with a
        // releaseResource().
        Tovik::ResourceReference * logo = m_resources->getResource( "Logo" );
        ASSERT_NE( nullptr, logo );
        EXPECT_EQ( "Data/", logo->getFactoryParams().category );
        EXPECT_EQ( "Common", logo->getFactoryParams().group );
        EXPECT_EQ( "Data/Packs/Common.resource", logo->getFactoryParams().file );
        m_resources->releaseResource( logo );

        // A list that cannot be read is logged; one without Resources is not.
        EXPECT_TRUE( logged( "Invalid resource file \"Missing.xml\"" ) );
        EXPECT_TRUE( logged( "Invalid resource file \"Broken.xml\"" ) );
        EXPECT_FALSE( logged( "Invalid resource file \"Other.xml\"" ) );
        // Each entity type goes to the script engine, which looks for its
        // module (there is none here), and the declared arrow is made from
        // its module at once.
        EXPECT_TRUE( scriptLog().hasWritten( "register entity type \"Ball\"\n" ) );
        EXPECT_TRUE( scriptLog().hasWritten( "register entity type \"Box\"\n" ) );
        // The factory is asked once, for the declared name followed by .Arrow.
        EXPECT_EQ( ( std::vector<std::string>{ "Default.Arrow" } ), m_arrows.asked );
        EXPECT_NE( nullptr, g.getArrow( "Default" ) );
    }

    // The settings name a module that does not exist. That is reported but not fatal: the game
    // starts, and all input takes the player's way.
    TEST_F( GameTest, WithoutAPersonalityTheGameRunsAndThePlayerGetsTheInput )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\nPersonalityModule=Game\nResourceResolutionWidth=640\n"
                                      "ResourceResolutionHeight=480\n" ) );
        Tovik::Game & g = this->game();

        EXPECT_FALSE( g.loadPersonality() );
        EXPECT_EQ( nullptr, g.getPersonality() );
        EXPECT_NE( std::string::npos, takeScriptOutput().find( "ModuleNotFoundError: No module named 'Game'" ) );

        ASSERT_TRUE( g.init() );

        // The white pixel is registered and compiled.
        Tovik::ResourceReference * white = m_resources->getResource( "WhitePixel" );
        ASSERT_NE( nullptr, white );
        // One reference is the game's own and the other was added by getResource() just above.
        EXPECT_EQ( 2u, white->countReference() );
        m_resources->releaseResource( white );

        // The render camera covers the content resolution around its middle.
        Tovik::Camera2D * camera = g.getPlayer()->getRenderCamera2D();
        ASSERT_NE( nullptr, camera );
        // The viewport is the content resolution of 640 by 480 and the position is half of that,
        // 320 by 240, so the visible area begins at the origin.
        EXPECT_EQ( 640.f, camera->getViewportSize().x );
        EXPECT_EQ( 480.f, camera->getViewportSize().y );
        EXPECT_EQ( 320.f, camera->getLocalPosition().x );
        EXPECT_EQ( 240.f, camera->getLocalPosition().y );
        EXPECT_NE( nullptr, Tovik::Holder<Tovik::MousePickerSystem>::get() );
        EXPECT_NE( nullptr, g.getPlayer()->getScheduleManager() );

        // No scene yet: frames and events run through to nobody.
        g.update( 0.f );
        g.update( 16.f );
        g.render( 0 );
        EXPECT_FALSE( g.handleKeyEvent( 0x1C, 13, true ) );
        EXPECT_FALSE( g.handleMouseButtonEvent( 0, true ) );
        EXPECT_FALSE( g.handleMouseMove( 1.f, 2.f, 0 ) );
        g.handleMouseEnter();
        g.handleMouseLeave();
        g.onFocus( false );
        g.onFullscreen( true );
        EXPECT_EQ( nullptr, g.getPlayer()->getCurrentScene() );
        // Menu was never declared. Asking for it gives null and a log line, and destroying it
        // afterwards must do no harm.
        EXPECT_EQ( nullptr, g.getScene( "Menu" ) );
        EXPECT_TRUE( logged( "Can't create scene \"Menu\"" ) );
        g.destroyScene( "Menu" );

        // The game's reference goes with the game, the picker's slot with the player.
        m_game.reset();
        white = m_resources->getResource( "WhitePixel" );
        ASSERT_NE( nullptr, white );
        // The resource itself stays registered after the game has let go, and the single reference
        // left is the one just taken here.
        EXPECT_EQ( 1u, white->countReference() );
        m_resources->releaseResource( white );
        EXPECT_EQ( nullptr, Tovik::Holder<Tovik::MousePickerSystem>::get() );
    }

    // The resource name is already in use when the game wants to register its own white pixel. The
    // start must still succeed, with the earlier resource left in place.
    TEST_F( GameTest, APacksWhitePixelKeepsTheNameAndTheGamesOwnImageIsNotKept )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n" ) );
        // Has to come before init(), where the game registers its own; the other way round, this
        // one would be the duplicate.
        Tovik::ResourceReference * pack = m_resources->createResourceFromXml( "<Resource Name=\"WhitePixel\" Type=\"ResourceImageDefault\"/>" );
        ASSERT_NE( nullptr, pack );
        // Taken after the pack's resource exists and before init(), so any difference later would
        // come from the game's own image.
        const size_t images = m_render.imageCount();

        ASSERT_TRUE( this->game().init() );
        // The game does not hold on to the pack's resource in place of its own.
        EXPECT_EQ( 0u, pack->countReference() );
        EXPECT_EQ( images, m_render.imageCount() );
        EXPECT_TRUE( logged( "Warning: Duplicate resource name \"WhitePixel\" in group \"\"" ) );
        m_game.reset();
        // Checked again after the game has gone, since its end must not take away an image that it
        // does not own.
        EXPECT_EQ( images, m_render.imageCount() );
    }

    // The new text first goes into a file with .tmp added to its name. Only when that file has
    // closed without an error does it take the place of the old one, so a failed write leaves the
    // old accounts readable.
    TEST_F( GameTest, AnAccountFileReplacesTheOldOneOnlyOnceItWasClosedWhole )
    {
        // Reads a file whole, with a missing file giving an empty text. The stream must be closed
        // again because TearDown() expects none to be open.
        const auto fileText = [this]( const std::string & _name ) {
            Tovik::DataStreamInterface * stream = m_files.openFile( _name );
            std::string text( stream != nullptr ? static_cast<std::size_t>( stream->size() ) : 0u, '\0' );
            if( stream != nullptr )
            {
                stream->read( &text[0], stream->size() );
                m_files.closeStream( stream );
            }
            return text;
        };
        m_files.addFile( "Accounts.ini", "old" );
        m_files.setCloseFails( true );
        EXPECT_FALSE( Tovik::AccountFile::write( "Accounts.ini", "new" ) );
        // The text did reach the temporary file; the failed close alone is enough to refuse it.
        EXPECT_EQ( "new", m_files.writtenText( "Accounts.ini.tmp" ) );
        EXPECT_EQ( "old", fileText( "Accounts.ini" ) );

        m_files.setCloseFails( false );
        // The temporary file left over from the failed attempt does not get in the way of the next
        // write.
        EXPECT_TRUE( Tovik::AccountFile::write( "Accounts.ini", "new" ) );
        EXPECT_EQ( "new", fileText( "Accounts.ini" ) );
    }

    // Takes what it is told to and counts what it is offered.
    class GlobalHandler
        : public Tovik::GlobalKeyHandler
        , public Tovik::GlobalMouseHandler
    {
    public:
        bool handleGlobalKeyEvent( unsigned int, unsigned int, bool ) override
        {
            ++offered;
            return takes;
        }

        bool handleGlobalMouseButtonEvent( unsigned int, bool ) override
        {
            ++offered;
            return takes;
        }

        bool handleGlobalMouseMove( float, float, int ) override
        {
            ++offered;
            return takes;
        }

        // The answer given to every offer, whichever kind of event it is.
        bool takes = false;
        // Keys, buttons and moves are counted together, so one event of each kind adds three.
        int offered = 0;
    };

    // With no personality and no scene, the handlers registered with the player are the only ones
    // left to answer, and the game must hand their answer back to the caller.
    TEST_F( GameTest, InputWithoutAPersonalityReachesThePlayersGlobalHandlers )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\n" ) );
        Tovik::Game & g = this->game();
        ASSERT_TRUE( g.init() );

        GlobalHandler first;
        GlobalHandler second;
        for( GlobalHandler * handler : { &first, &second } )
        {
            // Keys and mouse have separate registrations, so a handler that wants both has to be
            // entered twice.
            g.getPlayer()->regGlobalKeyEventable( handler );
            g.getPlayer()->regGlobalMouseEventable( handler );
        }

        // Nobody takes them: every handler is asked, and the answer is false.
        EXPECT_FALSE( g.handleKeyEvent( 0x1E, 'a', true ) );
        EXPECT_FALSE( g.handleMouseButtonEvent( 0, true ) );
        EXPECT_FALSE( g.handleMouseMove( 3.f, 4.f, 0 ) );
        EXPECT_EQ( 3, first.offered );
        EXPECT_EQ( 3, second.offered );

        // The first that takes one ends it, in the set's (address) order.
        GlobalHandler * earlier = &first < &second ? &first : &second;
        GlobalHandler * later = earlier == &first ? &second : &first;
        // Only the handler that is asked first takes events. If the later one took them, both
        // would still be asked and the early stop would not show.
        earlier->takes = true;
        EXPECT_TRUE( g.handleKeyEvent( 0x1E, 'a', false ) );
        EXPECT_TRUE( g.handleMouseButtonEvent( 1, false ) );
        EXPECT_TRUE( g.handleMouseMove( -1.f, 0.f, 120 ) );
        // Three offers from the first round and three from the second make six, while the other
        // handler stays at three because it was not asked again.
        EXPECT_EQ( 6, earlier->offered );
        EXPECT_EQ( 3, later->offered );
    }

    // Without a scene manager the player gets no camera, and init() must answer false.
    TEST_F( GameTest, InitFailsWithoutAPlayerCamera )
    {
        // The object and its slot both have to go, and before the game is made, so that the game
        // cannot pick up a stale pointer.
        m_scenes.reset();
        Tovik::Holder<Tovik::SceneManager>::clear();
        ASSERT_TRUE( this->startGame( "[GAME]\n" ) );
        EXPECT_FALSE( this->game().init() );
        // startGame() supplies a cursor, so a missing arrow is not what made init() fail. Without
        // this check the test could pass for the wrong reason.
        EXPECT_FALSE( logged( "Player::init default arrow not found" ) );
    }

    TEST_F( GameTest, TheGameMakesTheMusicPlayerAndFadesTheMusicEachFrame )
    {
        Tovik::SoundEngine sound( nullptr );
        // Set before the game is made, so that the engine can be found at whatever point the music
        // player needs it.
        Tovik::Holder<Tovik::SoundEngine>::set( &sound );

        ASSERT_TRUE( this->startGame( "[GAME]\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n" ) );
        Tovik::Game & g = this->game();
        ASSERT_TRUE( g.init() );

        Tovik::Amplifier * amplifier = Tovik::Holder<Tovik::Amplifier>::get();
        ASSERT_NE( nullptr, amplifier );
        // A fade to silence over 100 units of time. After 50 the volume is halfway, at 0.5;
        // another 60 makes 110, past the end, and the volume must stop at 0 instead of going below
        // it.
        amplifier->volumeTo( 100.f, 0.f );
        g.update( 50.f );
        EXPECT_FLOAT_EQ( 0.5f, sound.getMusicVolume() );
        g.update( 60.f );
        EXPECT_FLOAT_EQ( 0.f, sound.getMusicVolume() );

        // The game has to end while sound is still alive, and the slot must be cleared here too,
        // because sound is a local that is gone by the time TearDown() runs.
        m_game.reset();
        EXPECT_EQ( nullptr, Tovik::Holder<Tovik::Amplifier>::get() );
        Tovik::Holder<Tovik::SoundEngine>::clear();
    }
}

namespace
{
    // Ends with a line break because startGame() appends its own keys directly to this text.
    std::string s_personalityIni( const std::string & _module )
    {
        return "[GAME]\nPersonalityModule=" + _module + "\nInitFunction=onInit\nUpdateFunction=onUpdate\n"
               "FinilizeFunction=onFinalize\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n";
    }

    // The module leaves a trace of each call in calls, so one list shows which functions ran, in
    // what order and with what arguments.
    TEST_F( GameTest, ThePersonalityStartsTheGameHearsEveryFrameAndEndsWithIt )
    {
        script( "calls = []\n" );
        // The key function takes only key 1, the button function takes everything, and there is no
        // function for mouse moves. That covers the three ways an event can go: taken, passed on,
        // and not heard at all.
        addPersonality( m_ns, "GamePersonalityFull",
            "def onInit():\n    calls.append('init')\n    return True\n"
            "def onUpdate(timing):\n    calls.append(('update', timing))\n"
            "def onFinalize():\n    calls.append('finalize')\n"
            "def onHandleKeyEvent(key, char, down):\n    calls.append(('key', key, char, down))\n    return key == 1\n"
            "def onHandleMouseButtonEvent(button, down):\n    calls.append(('button', button, down))\n    return True\n"
            "def onMouseLeave():\n    calls.append('leave')\n"
            "def onMouseEnter():\n    calls.append('enter')\n" );
        ASSERT_TRUE( this->startGame( s_personalityIni( "GamePersonalityFull" ) ) );
        Tovik::Game & g = this->game();

        // Emptied so that the import line checked below can only come from loadPersonality().
        scriptLog().clear();
        ASSERT_TRUE( g.loadPersonality() );
        // It must be the very module object that the interpreter keeps in sys.modules, not a
        // second copy with a state of its own.
        EXPECT_EQ( PyDict_GetItemString( PyImport_GetModuleDict(), "GamePersonalityFull" ), g.getPersonality() );
        EXPECT_TRUE( scriptLog().hasWritten( "import module \"GamePersonalityFull\"" ) );

        ASSERT_TRUE( g.init() );
        g.update( 16.f );
        // The personality's answer decides first; a key it does not take,
        // and the moves it has no handler for, go to the player.
        EXPECT_TRUE( g.handleKeyEvent( 1, 65, true ) );
        EXPECT_FALSE( g.handleKeyEvent( 2, 66, false ) );
        EXPECT_TRUE( g.handleMouseButtonEvent( 0, true ) );
        EXPECT_FALSE( g.handleMouseMove( 1.f, 2.f, 0 ) );
        // The timing arrives as a float and the pressed state as 1 or 0. The mouse move has left
        // no entry.
        EXPECT_EQ( repr( "calls" ), "['init', ('update', 16.0), ('key', 1, 65, 1), ('key', 2, 66, 0), ('button', 0, 1)]" );

        // The pointer leaving and coming back: the module hears it, and the
        // cursor after it all the same.
        FakeArrow * cursor = static_cast<FakeArrow *>( g.getDefaultArrow() );
        ASSERT_NE( nullptr, cursor );
        g.handleMouseLeave();
        g.handleMouseEnter();
        EXPECT_EQ( repr( "calls[-2:]" ), "['leave', 'enter']" );
        EXPECT_EQ( 1, cursor->leaves );
        EXPECT_EQ( 1, cursor->enters );

        m_game.reset();
        EXPECT_EQ( repr( "calls[-1]" ), "'finalize'" );
        // The finalizing function must run once for each game, however many steps the shutdown
        // has.
        EXPECT_EQ( repr( "calls.count('finalize')" ), "1" );
    }

    // Only a real yes or no from the init function is accepted. False is a valid answer that stops
    // the start without an error, whereas None, a text or an exception stops it and is logged. A
    // number such as 1 passes as true, and a module without the function starts as well.
    TEST_F( GameTest, TheInitFunctionsAnswerDecidesTheStart )
    {
        const struct
        {
            const char * name;
            const char * source;
            bool started;
            // Whether the answer was rejected as not being a bool, which is separate from an
            // answer of false.
            bool refused;
        } cases[] = {
            { "GameInitTrue", "def onInit():\n    return True\n", true, false },
            { "GameInitOne", "def onInit():\n    return 1\n", true, false },
            { "GameInitFalse", "def onInit():\n    return False\n", false, false },
            { "GameInitNone", "def onInit():\n    pass\n", false, true },
            { "GameInitText", "def onInit():\n    return 'yes'\n", false, true },
            { "GameInitRaises", "def onInit():\n    raise RuntimeError('no start')\n", false, true },
            { "GameInitMissing", "def onUpdate(timing):\n    pass\n", true, false },
        };
        script( "calls = []\n" );
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            m_game.reset();
            addPersonality( m_ns, c.name, c.source );
            ASSERT_TRUE( this->startGame( s_personalityIni( c.name ) ) );
            ASSERT_TRUE( this->game().loadPersonality() );
            // Clears what earlier rows and this row's loading have written, or a refusal from
            // GameInitRaises would still be found in the last row, which expects none.
            scriptLog().clear();
            EXPECT_EQ( c.started, this->game().init() );
            EXPECT_EQ( c.refused, logged( "Error: script value is not a bool value" ) );
            // The exception must have been dealt with inside init(), since a pending one would
            // upset the next call into the interpreter.
            EXPECT_EQ( PyErr_Occurred(), nullptr );
        }
        // Asked once after the loop; the traceback of the raising row is expected in the output
        // gathered over all rows.
        EXPECT_NE( std::string::npos, takeScriptOutput().find( "RuntimeError: no start" ) );
    }
}
