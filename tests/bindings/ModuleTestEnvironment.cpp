/*
 * Starts the script engine once for the whole test process and gives each test a namespace of its
 * own to run Python in. A global gtest environment builds the log, the fake host, the scene
 * manager, the module and the engine in that order, and publishes several of them through Holder.
 * Script output ends up in the shared log, which the ModuleTest helpers read and clear. Only the
 * namespace and the log are fresh for a test: the interpreter, its imported modules and the fake
 * application carry over from one test to the next.
 */
#include "tests/bindings/ModuleTestEnvironment.h"
#include "tests/script/support/ScriptRepr.h"

#include "script/ScriptEngine.h"
#include "bindings/ScriptModule.h"
#include "bindings/ScriptModuleHost.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "nodes/NodeKinds.h"
#include "nodes/ParticleSettingsInterface.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/NodeTypes.h"
#include "scene/SceneManager.h"

#include <memory>

namespace TovikTest
{
    namespace
    {
        RecordingLogSystem s_log;
        std::vector<RecordingLogSystem::Message> s_startLog;
        // ModuleTest::SetUp does not reset this, so a test that reads windowRequests or the flags
        // should first put them into the state it expects.
        FakeApplication s_application;

        // Stands behind two holders as one object and keeps no state itself: settings and requests
        // go to s_application, where tests reach them through fakeApplication().
        class FakeHost final
            : public Tovik::ScriptModuleHost
            , public Tovik::ParticleSettingsInterface
        {
        public:
            void setParticlesEnabled( bool _enabled ) override
            {
                s_application.particles = _enabled;
            }

            bool getParticlesEnabled() const override
            {
                return s_application.particles;
            }

            unsigned int getDebugMask() const override
            {
                return s_application.debugMask;
            }

            void quit() override
            {
                // The request is only noted, so a script that quits does not end the test process.
                s_application.windowRequests.push_back( "quit" );
            }

            void setFullscreenMode( bool _fullscreen ) override
            {
                s_application.windowRequests.push_back( std::string( "fullscreen " ) + ( _fullscreen ? "1" : "0" ) );
            }

            void minimizeWindow() override
            {
                s_application.windowRequests.push_back( "minimize" );
            }

            void setMouseBounded( bool _bounded ) override
            {
                s_application.windowRequests.push_back( std::string( "bounded " ) + ( _bounded ? "1" : "0" ) );
            }
        };

        // Registered during static initialisation, because gtest must know an environment before
        // the tests are run. gtest owns the object and deletes it.
        class ModuleEnvironment
            : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                s_log.setVerboseLevel( 4 );
                // The log engine comes first so that whatever is built after it can already log.
                m_logEngine.reset( new Tovik::LogEngine( &s_log ) );
                Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );
                Tovik::Holder<Tovik::ScriptModuleHost>::set( &m_host );
                Tovik::Holder<Tovik::ParticleSettingsInterface>::set( &m_host );

                m_scenes.reset( new Tovik::SceneManager() );
                Tovik::registerNodeTypes( *m_scenes );
                Tovik::registerNodeKinds( *m_scenes );
                Tovik::Holder<Tovik::SceneManager>::set( m_scenes.get() );

                m_module.reset( new Tovik::ScriptModule() );
                m_engine.reset( new Tovik::ScriptEngine() );
                // The module has to be set before init(), during which its "init module" line is
                // logged.
                m_engine->setModule( m_module.get() );
                m_engine->init();
                // A copy, since the first test's SetUp clears s_log.
                s_startLog = s_log.received();
            }

            void TearDown() override
            {
                // The engine goes before the module it was given as a plain pointer, and the log
                // engine goes last so that the others can still log while they are destroyed.
                m_engine.reset();
                m_module.reset();
                m_scenes.reset();
                Tovik::Holder<Tovik::SceneManager>::clear();
                Tovik::Holder<Tovik::NodeImageSourceInterface>::clear();
                Tovik::Holder<Tovik::ScriptModuleHost>::clear();
                Tovik::Holder<Tovik::ParticleSettingsInterface>::clear();
                Tovik::Holder<Tovik::LogEngine>::clear();
                m_logEngine.reset();
            }

        private:
            FakeHost m_host;
            std::unique_ptr<Tovik::LogEngine> m_logEngine;
            std::unique_ptr<Tovik::SceneManager> m_scenes;
            std::unique_ptr<Tovik::ScriptModule> m_module;
            std::unique_ptr<Tovik::ScriptEngine> m_engine;
        };

        ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new ModuleEnvironment );
    }

    RecordingLogSystem & moduleLog()
    {
        return s_log;
    }

    const std::vector<RecordingLogSystem::Message> & startLog()
    {
        return s_startLog;
    }

    FakeApplication & fakeApplication()
    {
        return s_application;
    }

    void ModuleTest::SetUp()
    {
        s_log.clear();
        m_ns = PyDict_New();
        // PyEval_GetBuiltins lends its reference and the dictionary takes one of its own, so
        // neither needs releasing here.
        PyDict_SetItemString( m_ns, "__builtins__", PyEval_GetBuiltins() );
        // A failed import is fatal: gtest then skips the test body but still calls TearDown.
        ASSERT_TRUE( run( "import Tovik\n" ) ) << takeOutput();
    }

    void ModuleTest::TearDown()
    {
        // The namespace goes first, because destroying its objects can run Python code; the check
        // after it then also covers an error left by that.
        Py_CLEAR( m_ns );
        EXPECT_EQ( PyErr_Occurred(), nullptr );
    }

    bool ModuleTest::run( const char * _code )
    {
        // One dictionary serves as both globals and locals, so functions defined by one run() can
        // see names bound by another.
        PyObject * result = pyshim::exec( _code, m_ns, m_ns );
        if( result == nullptr )
        {
            return false;
        }
        Py_DECREF( result );
        return true;
    }

    std::string ModuleTest::value( const char * _expr )
    {
        return scriptRepr( m_ns, _expr );
    }

    PyObject * ModuleTest::object( const char * _name )
    {
        // Null when the name is not bound, with no Python error set.
        return PyDict_GetItemString( m_ns, _name );
    }

    void ModuleTest::bind( const char * _name, PyObject * _value )
    {
        // The dictionary takes a reference of its own, so the caller's is released and the
        // namespace is left as the holder.
        PyDict_SetItemString( m_ns, _name, _value );
        Py_XDECREF( _value );
    }

    std::string ModuleTest::takeOutput()
    {
        std::string text;
        for( const RecordingLogSystem::Message & message : s_log.written() )
        {
            // Messages at other levels are not returned, yet the clear() below drops them too.
            if( message.level == 0 )
            {
                text += message.text;
            }
        }
        s_log.clear();
        return text;
    }

    bool ModuleTest::logged( const std::string & _line ) const
    {
        for( const RecordingLogSystem::Message & message : s_log.written() )
        {
            // The whole text must match, newline included, at whatever level. Nothing is cleared
            // here, so ask before takeOutput() empties the log.
            if( message.text == _line + "\n" )
            {
                return true;
            }
        }
        return false;
    }
}
