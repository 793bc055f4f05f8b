/*
 * Checks what scripts find once the module environment has started: the modules made and their
 * order, the logger that stands in for Python's output streams, and the names in the Tovik module.
 * Text printed by a script passes through that logger into the recording log, where it is read
 * back as messages or as one joined text. The startup messages are kept in a list of their own,
 * apart from what scripts write later. The expected lists are exact, so registering, renaming or
 * moving a name means changing them as well.
 */
#include "tests/script/module/ModuleTestEnvironment.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class ModuleLayout
        : public ModuleTest
    {
    };

    TEST_F( ModuleLayout, StartMakesMainThenTovikThenInstallsTheLogger )
    {
        std::vector<std::string> lines;
        for( const RecordingLogSystem::Message & message : startLog() )
        {
            lines.push_back( message.text );
        }
        // The whole list is compared, so any further line at startup fails the test, not just a
        // wrong order.
        EXPECT_EQ( ( std::vector<std::string>{ "init module \"__main__\"\n", "init module \"Tovik\"\n" } ), lines );
        for( const RecordingLogSystem::Message & message : startLog() )
        {
            EXPECT_EQ( 2, message.level ) << message.text;
        }

        // One logger object as both streams; the standard library is there
        // and the site module is not.
        EXPECT_EQ( value( "__import__('sys').stdout is __import__('sys').stderr" ), "True" );
        EXPECT_EQ( value( "type(__import__('sys').stdout).__name__" ), "'ScriptLogger'" );
        // Looked up among the loaded modules rather than imported, since an import would load it.
        EXPECT_EQ( value( "'site' in __import__('sys').modules" ), "False" );
        EXPECT_EQ( value( "__import__('json').dumps([1])" ), "'[1]'" );
        // At this level Python drops assert statements, so a script run here cannot use them as
        // checks.
        EXPECT_EQ( value( "__import__('sys').flags.optimize" ), "1" );
    }

    TEST_F( ModuleLayout, PrintWritesEachPieceToTheLogAtLevelZeroUnchanged )
    {
        ASSERT_TRUE( run( "print('first', 2)\n" ) );
        std::vector<RecordingLogSystem::Message> written = moduleLog().written();
        // Python's print writes its arguments, the blank between them and the line end one by one:
        // two arguments make four writes. The logger must neither join them nor add a line end of
        // its own.
        ASSERT_EQ( 4u, written.size() );
        const char * const pieces[] = { "first", " ", "2", "\n" };
        for( size_t i = 0; i != 4; ++i )
        {
            EXPECT_EQ( pieces[i], written[i].text );
            EXPECT_EQ( 0, written[i].level );
        }

        // A traceback is printed the same way; flushing is allowed.
        moduleLog().clear();
        // A stream without a flush method would raise AttributeError at the print, and the
        // KeyError expected below would never come.
        EXPECT_FALSE( run( "print('x', flush=True)\nraise KeyError('lost')\n" ) );
        const std::string output = takeOutput();
        EXPECT_THAT( output, HasSubstr( "x\n" ) );
        EXPECT_THAT( output, HasSubstr( "Traceback (most recent call last):\n" ) );
        EXPECT_THAT( output, HasSubstr( "KeyError: 'lost'\n" ) );
    }

    TEST_F( ModuleLayout, TheModuleHoldsItsClassesAndFunctionsInRegistrationOrder )
    {
        // A module's dictionary keeps the order of insertion, so listing it shows the order of
        // registration. Names with two leading underscores are Python's own and are left out.
        ASSERT_TRUE( run(
            "names = [n for n in Tovik.__dict__ if not n.startswith('__')]\n"
            "classes = [n for n in names if isinstance(getattr(Tovik, n), type)]\n"
            "functions = [n for n in names if n not in classes]\n" ) );
        EXPECT_EQ( value( "classes" ),
            "['vec2f', 'vec3f', 'quatf', 'Color', 'Joint2D', 'Identity', 'ReversiAI', 'CornersAI', 'C4AI', "
            "'Allocator2D', 'Node', 'Allocator3D', 'Arrow', 'Point', 'Scene', 'HotSpot', 'Sprite', 'Animation', "
            "'RigidBody2D', 'Entity', 'ScriptLogger']" );
        // Whatever is not a type lands in this list, so a constant added to the module would show
        // up here too.
        EXPECT_EQ( value( "functions" ),
            "['createDistanceJoint', 'createHingeJoint', 'createMouseJoint', 'destroyJoint', "
            "'randint', 'sqrtf', 'absf', 'cosf', 'sinf', 'tanf', 'acosf', 'atanf', 'getVec2fX', 'getVec2fY', "
            "'getVec3fX', 'getVec3fY', 'getVec3fZ', 'getA', 'getR', 'getG', 'getB', 'getTimeString', 'addSetting', "
            "'changeSetting', 'getSetting', 'createAccount', 'selectAccount', 'deleteAccount', 'saveAccount', "
            "'saveAccounts', 'saveAccountsInfo', 'getDataPath', 'getCurrentAccountName', 'setParticlesEnabled', "
            "'unicode', 'getTextByKey', 'createEntity', 'createEntityFromXml']" );
    }
}
