/*
 * Runs a script engine whose interpreter start is forced to fail, then calls its functions one
 * after another and expects null or false where an answer is checked. Arguments that would be
 * script objects point into a zeroed buffer instead. That buffer is compared with zero at the end,
 * so a call that slipped through to the interpreter shows up as a crash, a wrong answer or a
 * changed byte.
 */
#include "script/ScriptEngine.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

// A process whose interpreter never started: any call into it would read
// through the objects handed in, which are no script objects at all.
namespace
{
    class InterpreterThatFailsToStart
        : public Tovik::ScriptEngine
    {
    protected:
        // Replaces the real start with a failed one, which init() then reports as the error line
        // looked for below.
        bool _startInterpreter() override
        {
            return false;
        }
    };

    TEST( ScriptEngineWithoutInterpreter, EveryCallAnswersAsItsFailureWithoutReachingTheInterpreter )
    {
        // Has to exist before init(), or the error line would be written with nobody capturing it.
        TovikTest::LogCapture log;
        InterpreterThatFailsToStart engine;
        engine.init();
        ASSERT_FALSE( Py_IsInitialized() );
        const std::vector<std::string> & lines = log.lines();
        EXPECT_NE( std::find( lines.begin(), lines.end(), "Error: the script interpreter failed to start" ), lines.end() );

        // Zeroed memory in place of script objects.
        alignas( 16 ) unsigned char nothing[256] = {};
        PyObject * object = reinterpret_cast<PyObject *>( nothing );

        EXPECT_EQ( nullptr, engine.initModule( "Tovik" ) );
        EXPECT_EQ( nullptr, engine.importModule( "Game" ) );
        engine.setModulePath( { "Scripts" } );
        EXPECT_FALSE( engine.registerEntityType( "Crate" ) );
        EXPECT_FALSE( engine.isEntityType( "Crate" ) );
        EXPECT_EQ( nullptr, engine.createEntity( "Crate" ) );
        EXPECT_EQ( nullptr, engine.createEntityWithXml( "Crate", "<Entity/>" ) );
        EXPECT_EQ( nullptr, engine.createArrow( "Default.Arrow" ) );
        EXPECT_EQ( nullptr, engine.createScene( "Menu.Scene" ) );
        EXPECT_EQ( nullptr, engine.wrap( "Sprite", nullptr ) );

        // Calls without a result are covered by getting through them and by the buffer check
        // below.
        engine.callFunction( object, "(i)", 1 );
        EXPECT_EQ( nullptr, engine.askFunction( object, "()" ) );
        EXPECT_EQ( nullptr, engine.askModuleFunction( object, "onInit", "()" ) );
        engine.callModuleFunction( object, "onInit", "()" );
        engine.callModuleFunction( "Game", "onInit", "()" );
        EXPECT_FALSE( engine.hasModuleFunction( object, "onInit" ) );
        EXPECT_EQ( nullptr, engine.getModuleFunction( object, "onInit" ) );
        engine.callMethod( object, "onUpdate", "(f)", 1.0 );
        EXPECT_FALSE( engine.hasMethod( object, "onUpdate" ) );
        EXPECT_FALSE( engine.parseBool( object ) );
        // A real increment and decrement would bring the zero count back to zero and start a
        // deallocation through a null type pointer.
        engine.incref( object );
        engine.decref( object );
        engine.setCurrentModule( object );
        engine.handleException();
        engine.exec( "x = 1\n" );
        EXPECT_EQ( nullptr, engine.proxy( object, "Sprite", nothing ) );

        // Nothing was written into what stood for the objects.
        EXPECT_TRUE( std::all_of( std::begin( nothing ), std::end( nothing ), []( unsigned char _byte ) { return _byte == 0; } ) );
        EXPECT_FALSE( Py_IsInitialized() );
    }
}
