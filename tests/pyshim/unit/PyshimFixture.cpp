/*
 * Starts the embedded interpreter once for the test program and supplies the helpers its tests
 * share. A global test environment starts Python, creates the module TovikTest, binds the classes
 * and sends the script output to a logger kept here. The order in its SetUp counts: the module is
 * made current before anything is bound, and the logger's class is bound before a holder is made
 * for the logger. The helpers then run code and read what it wrote.
 */
#include "PyshimFixture.h"

#include "TestClasses.h"

#include "pyshim/class.h"
#include "pyshim/def.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace pyshim_test
{
    int Counters::colours = 0;
    int Counters::sprites = 0;
    int Counters::adoptees = 0;

    namespace
    {
        // Stands in for the script engine's logger.
        class TestLogger
        {
        public:
            void write( const std::string & _text )
            {
                m_text += _text;
            }

            // Nothing is held back here, but Python calls flush on its standard streams, so the
            // method has to exist.
            void flush()
            {
            }

            std::string take()
            {
                std::string text;
                // Swapping hands over the whole text and leaves the member empty, so no text is
                // returned twice.
                text.swap( m_text );
                return text;
            }

        private:
            std::string m_text;
        };

        // Static, because sys.stdout and sys.stderr refer to it until the interpreter is
        // finalized.
        TestLogger s_logger;
        PyObject * s_module = nullptr;

        class PyshimEnvironment
            : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                ASSERT_TRUE( pyshim::initialize() );
                s_module = pyshim::module_init( "TovikTest" );
                ASSERT_NE( s_module, nullptr );
                pyshim::set_currentmodule( s_module );

                pyshim::class_<TestLogger>( "TestLogger" )
                    .def( "write", &TestLogger::write )
                    .def( "flush", &TestLogger::flush );
                registerTestClasses();

                PyObject * logger = pyshim::class_holder( &s_logger );
                pyshim::setStdErrorHandle( logger );
                pyshim::setStdOutHandle( logger );
                // Gives back the reference from class_holder; the two streams go on using the
                // holder.
                pyshim::decref( logger );
            }

            void TearDown() override
            {
                pyshim::finalize();
            }
        };

        ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new PyshimEnvironment );
    }

    std::string takeLog()
    {
        return s_logger.take();
    }

    PyObject * testModule()
    {
        return s_module;
    }

    PyObject * run( const char * _code )
    {
        PyObject * globals = PyDict_New();
        PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );
        // The import takes up the first line, so line numbers in a traceback are one higher than
        // in _code.
        std::string code = std::string( "import TovikTest\n" ) + _code;
        PyObject * result = pyshim::exec( code.c_str(), globals, globals );
        if( result == nullptr )
        {
            // The error is in the log by now; the caller gets null and has nothing to release.
            Py_DECREF( globals );
            return nullptr;
        }
        Py_DECREF( result );
        return globals;
    }

    PyObject * eval( const char * _expr, PyObject * _globals )
    {
        PyObject * value = PyRun_String( _expr, Py_eval_input, _globals, _globals );
        // Prints and clears an error the expression raised, so a failed call returns null with
        // nothing left pending.
        pyshim::check_error();
        return value;
    }

    std::string evalRepr( const char * _expr, PyObject * _globals )
    {
        PyObject * value = eval( _expr, _globals );
        if( value == nullptr )
        {
            return "<error>";
        }
        PyObject * repr = PyObject_Repr( value );
        Py_DECREF( value );
        // The characters belong to repr, so they are copied into the string before repr is
        // released.
        std::string text = repr != nullptr ? PyUnicode_AsUTF8( repr ) : "<error>";
        Py_XDECREF( repr );
        return text;
    }

    std::string makeTempDir( const char * _name )
    {
        std::string pattern = ::testing::TempDir() + "tovik_pyshim_" + _name + "_XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer.
        // On failure the result is an empty string.
        char * dir = mkdtemp( &pattern[0] );
        return dir != nullptr ? std::string( dir ) : std::string();
    }

    void writeFile( const std::string & _path, const std::string & _text )
    {
        std::ofstream file( _path, std::ios::binary | std::ios::trunc );
        file << _text;
    }
}
