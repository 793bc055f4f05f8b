/*
 * Checks the script module as a whole: what starting the engine logs, which names the module holds
 * and in what order, how script output reaches the log, and that wrapping the classes twice
 * changes nothing. The tests share the one engine that the test environment starts, so the first
 * reads the start-up messages from the copy in startLog(), because ModuleTest::SetUp empties the
 * live log. Expectations about the module are Python expressions passed to value(), which gives
 * back their repr as text. The inventory table is the reference for the module's contents, and a
 * name added, removed or moved in the bindings has to be changed there too.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "bindings/ScriptWrapper.h"
#include "nodes/Sprite.h"
#include "nodes/Window.h"
#include "pyshim/type_cast.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gmock/gmock.h>

#include <iterator>
#include <string>
#include <vector>

using namespace TovikTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::EndsWith;

namespace
{
    // One name of the module.
    struct ModuleEntry
    {
        // Compared with the key in the module's dictionary, so case and spelling count.
        const char * name;
        // True where the Python value is an instance of type; the layout test expects a built-in
        // function for the rest.
        bool isClass;
    };

    // The whole module in registration order: nodeWrap's classes and
    // functions, helperWrap's, soundWrap's, entityWrap's class and
    // functions, and the script logger's class.
    const ModuleEntry s_inventory[] = {
        { "vec2f", true }, { "vec3f", true }, { "quatf", true }, { "Color", true }, { "Joint2D", true },
        { "Identity", true }, { "ReversiAI", true }, { "CornersAI", true }, { "C4AI", true },
        { "Allocator2D", true }, { "Node", true }, { "Allocator3D", true }, { "SceneNode3D", true },
        { "RenderMesh", true }, { "Camera3D", true }, { "Emitter", true }, { "SoundEmitter", true },
        { "TextField", true }, { "Arrow", true }, { "Point", true }, { "Scene", true }, { "HotSpot", true },
        { "Sprite", true }, { "Animation", true }, { "RigidBody2D", true }, { "TilePolygon", true },
        { "Video", true }, { "Window", true },

        { "setCurrentScene", false }, { "setCurrentSceneCb", false }, { "getCurrentScene", false },
        { "setCamera2DPosition", false }, { "getCamera2DPosition", false }, { "setCamera2DDirection", false },
        { "setCamera2DTarget", false }, { "enableCamera2DFollowing", false }, { "setCamera2DBounds", false },
        { "createNodeFromXml", false }, { "schedule", false }, { "scheduleTimer", false },
        { "scheduleRemove", false }, { "scheduleRemoveAll", false }, { "scheduleStopAll", false },
        { "scheduleResumeAll", false }, { "scheduleFreeze", false }, { "getMouseX", false },
        { "getMouseY", false }, { "setCursorPosition", false }, { "getArrow", false },
        { "directResourceCompile", false }, { "directResourceRelease", false },
        { "directResourceUnload", false }, { "directResourceFileCompile", false },
        { "directResourceFileRelease", false }, { "directResourceFileUnload", false },
        { "quitApplication", false }, { "createShot", false }, { "setFullscreenMode", false },
        { "getFullscreenMode", false }, { "addResourceListener", false }, { "removeResourceListener", false },
        { "renderOneFrame", false }, { "writeImageToFile", false }, { "createResourceFromXml", false },
        { "createImageResource", false }, { "createFolder", false }, { "deleteFolder", false },
        { "screenToLocal", false }, { "minimizeWindow", false }, { "setMouseBounded", false },
        { "setBlow", false }, { "getBlow", false }, { "setEnoughBlow", false }, { "setBlowCallback", false },
        { "createDistanceJoint", false }, { "createHingeJoint", false }, { "createMouseJoint", false },
        { "destroyJoint", false }, { "isKeyDown", false }, { "isInViewport", false },

        { "randint", false }, { "sqrtf", false }, { "absf", false }, { "cosf", false }, { "sinf", false },
        { "tanf", false }, { "acosf", false }, { "atanf", false }, { "getVec2fX", false },
        { "getVec2fY", false }, { "getVec3fX", false }, { "getVec3fY", false }, { "getVec3fZ", false },
        { "getA", false }, { "getR", false }, { "getG", false }, { "getB", false },
        { "getTimeString", false }, { "addSetting", false }, { "changeSetting", false },
        { "getSetting", false }, { "createAccount", false }, { "selectAccount", false },
        { "deleteAccount", false }, { "saveAccount", false }, { "saveAccounts", false },
        { "saveAccountsInfo", false }, { "getDataPath", false }, { "getCurrentAccountName", false },
        { "setParticlesEnabled", false }, { "unicode", false }, { "getTextByKey", false },

        { "soundSetVolume", false }, { "soundGetVolume", false }, { "soundMute", false },
        { "commonSetVolume", false }, { "commonGetVolume", false }, { "musicPlayList", false },
        { "musicPlayTrack", false }, { "musicGetNumTracks", false }, { "musicSetVolume", false },
        { "musicGetVolume", false }, { "musicStop", false }, { "musicShuffle", false },
        { "musicGetPlaying", false }, { "musicVolumeTo", false }, { "musicGetPosMs", false },
        { "musicSetPosMs", false },

        { "Entity", true }, { "createEntity", false }, { "createEntityFromXml", false },

        { "ScriptLogger", true },
    };

    class ModuleLayout
        : public ModuleTest
    {
    };

    TEST_F( ModuleLayout, StartMakesMainThenTovikThenInstallsTheLogger )
    {
        // Only the texts are gathered here, so that one comparison checks number, order and
        // wording together; the levels are checked on their own below.
        std::vector<std::string> lines;
        for( const RecordingLogSystem::Message & message : startLog() )
        {
            lines.push_back( message.text );
        }
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma between the two strings would otherwise split the macro's arguments.
        EXPECT_EQ( ( std::vector<std::string>{ "init module \"__main__\"\n", "init module \"Tovik\"\n" } ), lines );
        for( const RecordingLogSystem::Message & message : startLog() )
        {
            // Start-up messages carry level 2 while script output carries level 0, which is how
            // takeOutput() tells them apart.
            EXPECT_EQ( 2, message.level ) << message.text;
        }

        // One logger object as both streams; the standard library is there
        // and the site module is not.
        EXPECT_EQ( value( "__import__('sys').stdout is __import__('sys').stderr" ), "True" );
        // The expected text has quotes of its own because value() returns a repr: a Python string
        // comes back as 'ScriptLogger', quotes included, while a bool comes back as plain True.
        EXPECT_EQ( value( "type(__import__('sys').stdout).__name__" ), "'ScriptLogger'" );
        EXPECT_EQ( value( "'site' in __import__('sys').modules" ), "False" );
        EXPECT_EQ( value( "__import__('json').dumps([1])" ), "'[1]'" );
        // At optimize level 1 Python drops assert statements and sets __debug__ to False, so a
        // test script cannot rely on assert to fail.
        EXPECT_EQ( value( "__import__('sys').flags.optimize" ), "1" );
    }

    TEST_F( ModuleLayout, PrintWritesEachLineToTheLogAtLevelZeroAndATracebackAsOneMessage )
    {
        // print() writes its pieces one by one: they reach the log as one line.
        ASSERT_TRUE( run( "print('first', 2)\nprint('a', end='')\nprint('b')\n" ) );
        // Three print calls give two messages: the first ends its own line, while 'a' has no line
        // end and is held until 'b' and its newline complete "ab\n".
        std::vector<RecordingLogSystem::Message> written = moduleLog().written();
        ASSERT_EQ( 2u, written.size() );
        EXPECT_EQ( "first 2\n", written[0].text );
        EXPECT_EQ( "ab\n", written[1].text );
        EXPECT_EQ( 0, written[0].level );

        // A line not yet ended waits for its end or a flush.
        moduleLog().clear();
        // With end='' no newline is ever written, so the text stays buffered across the end of
        // this run() and into the next one.
        ASSERT_TRUE( run( "print('waits', end='')\n" ) );
        EXPECT_TRUE( moduleLog().written().empty() );
        ASSERT_TRUE( run( "import sys\nsys.stdout.flush()\n" ) );
        ASSERT_EQ( 1u, moduleLog().written().size() );
        // The flush passes the text on as it stands and adds no newline.
        EXPECT_EQ( "waits", moduleLog().written()[0].text );

        // A traceback is one message of all its lines; flushing is allowed.
        moduleLog().clear();
        // The first statement still takes effect before the raise, so the log gets "x\n" and then
        // the traceback. The flush finds nothing left over after the completed line and must not
        // add an empty message, which the count of two below would show.
        EXPECT_FALSE( run( "print('x', flush=True)\nraise KeyError('lost')\n" ) );
        written = moduleLog().written();
        ASSERT_EQ( 2u, written.size() );
        EXPECT_EQ( "x\n", written[0].text );
        EXPECT_THAT( written[1].text, StartsWith( "Traceback (most recent call last):\n" ) );
        // KeyError prints the repr of its key, hence the quotes around lost.
        EXPECT_THAT( written[1].text, EndsWith( "KeyError: 'lost'\n" ) );
        EXPECT_EQ( 0, written[1].level );
        takeOutput();
    }

    TEST_F( ModuleLayout, TheModuleHoldsItsClassesAndFunctionsInRegistrationOrderAndNothingElse )
    {
        // Each name in the module, in registration order, class or function
        // as the inventory says.
        std::string expected = "[";
        // Counted apart from the comparison below, so a wrong total points at the table itself.
        // The classes are the 28 that open the table, then Entity and ScriptLogger, which makes
        // 30.
        int classes = 0;
        int functions = 0;
        for( const ModuleEntry & entry : s_inventory )
        {
            ( entry.isClass ? classes : functions ) += 1;
            // Builds the text Python prints for a list of tuples. A size of 1 means only the
            // bracket is there, so the first entry gets no comma: "[('vec2f', True)", then ",
            // ('vec3f', True)" and so on. Spacing and quotes must match Python's repr exactly.
            expected += std::string( expected.size() == 1 ? "" : ", " ) + "('" + entry.name + "', " + ( entry.isClass ? "True" : "False" ) + ")";
        }
        expected += "]";

        // The inventory is the module's whole table.
        EXPECT_EQ( 30, classes );
        EXPECT_EQ( 102, functions );
        // A Python dictionary iterates in insertion order, so comparing the whole list checks the
        // order of registration as well as the names. Names that start with two underscores, such
        // as __name__, are left out because Python's own module attributes are among them.
        EXPECT_EQ( value( "[(n, isinstance(v, type)) for n, v in Tovik.__dict__.items() if not n.startswith('__')]" ), expected );

        // Every function is one the binder made.
        EXPECT_EQ( value( "sorted({type(v).__name__ for n, v in Tovik.__dict__.items() if not n.startswith('__') and not isinstance(v, type)})" ),
            "['builtin_function_or_method']" );
        // The camera's following switch has a script name of its own.
        EXPECT_EQ( value( "hasattr(Tovik, 'enableCamera2DTargetFollowing')" ), "False" );
    }

    TEST_F( ModuleLayout, WrappingTheKindsAgainRegistersNothing )
    {
        // A converter made later for a type would replace the one in force,
        // so the same objects must answer after a second call.
        const std::type_info * const types[] = { &typeid( Tovik::Node * ), &typeid( Tovik::Scene * ),
                                                 &typeid( Tovik::Sprite * ), &typeid( Tovik::Window * ) };
        // Holds the converters' addresses from before the second call; the test compares identity,
        // since an equal but newly made converter would still be a replacement.
        std::vector<pyshim::type_cast *> before;
        for( const std::type_info * type : types )
        {
            before.push_back( pyshim::detail::find_type_info_extract( *type ) );
            // Without this check a type that has no converter would pass the comparison below,
            // null being equal to null.
            ASSERT_NE( nullptr, before.back() ) << type->name();
        }
        Tovik::ScriptWrapper::classWrapping();
        for( std::size_t i = 0; i != before.size(); ++i )
        {
            // types and before run in parallel, so index i names the same type in both.
            EXPECT_EQ( before[i], pyshim::detail::find_type_info_extract( *types[i] ) ) << types[i]->name();
        }

        // Nodes still reach scripts through the first registration.
        Tovik::Sprite sprite;
        sprite.setType( "Sprite" );
        sprite.setName( "again" );
        // bind() takes over the reference from getEmbedding(), so there is nothing to release
        // here.
        bind( "again", sprite.getEmbedding() );
        EXPECT_EQ( value( "(type(again).__name__, again.getName())" ), "('Sprite', 'again')" );
        // The sprite is a local and dies at the end of this body, before TearDown runs. Dropping
        // the namespace now releases its reference to the script object while the sprite still
        // exists; TearDown's own Py_CLEAR then finds null and does nothing.
        Py_CLEAR( m_ns );
    }
}
