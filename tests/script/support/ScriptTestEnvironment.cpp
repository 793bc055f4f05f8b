/*
 * Starts one interpreter for the whole test process and collects what scripts print and what the
 * engine logs in two file-level objects, which the free functions expose to tests. The environment
 * sets up logging, the interpreter, the output redirection and the script engine in that order,
 * and takes them down in reverse. Each ScriptTest empties both collections first, then works on a
 * namespace dictionary it owns, which script() replaces and name() and repr() read.
 */
#include "tests/script/support/ScriptTestEnvironment.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "pyshim/class.h"
#include "script/ScriptEngine.h"

#include <memory>

namespace TovikTest
{
    namespace
    {
        // Stands in for the script engine's logger.
        class OutputCatcher
        {
        public:
            void write( const std::string & _text )
            {
                m_text += _text;
            }

            void flush()
            {
            }

            // Swapping hands the text over and leaves the member empty, so a second call in a row
            // returns nothing.
            std::string take()
            {
                std::string text;
                text.swap( m_text );
                return text;
            }

        private:
            std::string m_text;
        };

        OutputCatcher s_output;
        RecordingLogSystem s_log;

        // Handed to gtest during static initialization, which runs SetUp before the first test and
        // TearDown after the last one.
        class ScriptEnvironment
            : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                s_log.setVerboseLevel( 4 );
                m_logEngine.reset( new Tovik::LogEngine( &s_log ) );
                Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );

                ASSERT_TRUE( pyshim::initialize() );
                PyObject * module = pyshim::module_init( "TovikTestScript" );
                ASSERT_NE( module, nullptr );
                pyshim::set_currentmodule( module );

                // The class has to be known to the binding layer before class_holder() can wrap
                // s_output as an instance of it.
                pyshim::class_<OutputCatcher>( "OutputCatcher" )
                    .def( "write", &OutputCatcher::write )
                    .def( "flush", &OutputCatcher::flush );
                PyObject * catcher = pyshim::class_holder( &s_output );
                pyshim::setStdErrorHandle( catcher );
                pyshim::setStdOutHandle( catcher );
                pyshim::decref( catcher );

                m_engine.reset( new Tovik::ScriptEngine );
            }

            void TearDown() override
            {
                // The engine goes while the interpreter still runs, and the log engine outlives
                // both.
                m_engine.reset();
                pyshim::finalize();
                Tovik::Holder<Tovik::LogEngine>::clear();
                m_logEngine.reset();
            }

        private:
            std::unique_ptr<Tovik::LogEngine> m_logEngine;
            std::unique_ptr<Tovik::ScriptEngine> m_engine;
        };

        ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new ScriptEnvironment );
    }

    std::string takeScriptOutput()
    {
        return s_output.take();
    }

    RecordingLogSystem & scriptLog()
    {
        return s_log;
    }

    bool loggedAtLevel0( const std::string & _line )
    {
        for( const RecordingLogSystem::Message & message : s_log.written() )
        {
            // Compares the whole text, so "abc" matches a message "abc\n" but not "abcd\n".
            if( message.text == _line + "\n" && message.level == 0 )
            {
                return true;
            }
        }
        return false;
    }

    PyObject * runScript( const char * _code )
    {
        PyObject * globals = PyDict_New();
        PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );
        PyObject * result = pyshim::exec( _code, globals, globals );
        if( result == nullptr )
        {
            // On failure the namespace is released here, so the caller has nothing to free.
            Py_DECREF( globals );
            return nullptr;
        }
        Py_DECREF( result );
        return globals;
    }

    PyObject * scriptName( PyObject * _namespace, const char * _name )
    {
        // Accepts a null namespace, and a missing name also gives null. The result lives only as
        // long as the namespace holds it.
        return _namespace != nullptr ? PyDict_GetItemString( _namespace, _name ) : nullptr;
    }

    void ScriptTest::SetUp()
    {
        takeScriptOutput();
        s_log.clear();
    }

    void ScriptTest::TearDown()
    {
        Py_XDECREF( m_ns );
        m_ns = nullptr;
        // Checked after the release, so an error left pending by the test body fails the test even
        // though the namespace is gone.
        EXPECT_EQ( PyErr_Occurred(), nullptr );
    }

    void ScriptTest::script( const char * _code )
    {
        // The old namespace goes before the new code runs, so pointers borrowed through name()
        // must not be used across a second call.
        Py_XDECREF( m_ns );
        m_ns = runScript( _code );
        ASSERT_NE( m_ns, nullptr ) << takeScriptOutput();
    }

    PyObject * ScriptTest::name( const char * _name )
    {
        return scriptName( m_ns, _name );
    }

    std::string ScriptTest::repr( const char * _expr )
    {
        return scriptRepr( m_ns, _expr );
    }
}
