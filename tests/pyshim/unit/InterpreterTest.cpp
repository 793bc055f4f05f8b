/*
 * Checks pyshim's free functions against the one interpreter that the fixture keeps for the whole
 * process: start-up flags, search path, imports, execution, conversion, containers and error
 * reporting. The cases are plain tests without a fixture class, so they release their namespaces
 * and references by hand. Script results come back through evalRepr() as repr text, which is why
 * the expected values are written as Python literals. Printed errors land in the logger behind
 * sys.stderr, and takeLog() empties it as it reads, so text left there is seen by the next reader.
 * Changes to sys.path and added modules outlive the case that made them.
 */
#include "PyshimFixture.h"

#include "pyshim/pyshim.h"

#include <gmock/gmock.h>

#include <new>
#include <sys/stat.h>
#include <stdexcept>

using namespace pyshim_test;
using ::testing::HasSubstr;

TEST( PyshimInterpreter, StartsIsolatedOptimisedWithoutSiteOrBytecode )
{
    EXPECT_TRUE( pyshim::is_initialized() );
    PyObject * ns = run( "import sys\n" );
    ASSERT_NE( ns, nullptr );
    EXPECT_EQ( evalRepr( "(sys.flags.optimize, sys.flags.no_site, sys.flags.isolated, sys.dont_write_bytecode)", ns ), "(1, 1, 1, True)" );
    // Follows from optimize being 1: Python fixes __debug__ when it starts and compiles assert
    // statements in scripts to nothing.
    EXPECT_EQ( evalRepr( "__debug__", ns ), "False" );
    // The no_site flag only stops the automatic import; this also shows that no other module has
    // pulled site in.
    EXPECT_EQ( evalRepr( "'site' in sys.modules", ns ), "False" );
    Py_DECREF( ns );
}

TEST( PyshimInterpreter, SysPathIsTheGamePathsThenTheStandardLibrary )
{
    PyObject * ns = run( "import sys\n" );
    ASSERT_NE( ns, nullptr );
    // Only a substring is checked, because an earlier test in the same process may have put its
    // own folders in front.
    EXPECT_THAT( pyshim::get_syspath(), HasSubstr( "python3.11" ) );

    // A call replaces the folders set by the call before it, while the two library folders stay at
    // the end: two folders here make a list of four.
    pyshim::set_syspath( "/game/scripts;/game/scenes" );
    EXPECT_EQ( evalRepr( "sys.path", ns ), "['/game/scripts', '/game/scenes', '" TOVIK_PYTHON_STDLIB "', '" TOVIK_PYTHON_DYNLOAD "']" );

    // A trailing ";" keeps an empty entry: the working folder.
    pyshim::set_syspath( "/a;/b;" );
    EXPECT_EQ( evalRepr( "sys.path[:3]", ns ), "['/a', '/b', '']" );

    // The standard library stays importable behind the game's paths.
    PyObject * json = pyshim::module_import( "json" );
    EXPECT_NE( json, nullptr );
    Py_XDECREF( json );
    Py_DECREF( ns );
    EXPECT_EQ( takeLog(), "" );
}

TEST( PyshimInterpreter, ImportsDottedModulesFromFoldersWithoutInit )
{
    std::string dir = makeTempDir( "import" );
    ASSERT_FALSE( dir.empty() );
    // Menu gets no __init__.py, so Python has to import it as a namespace package.
    ASSERT_EQ( mkdir( ( dir + "/Menu" ).c_str(), 0755 ), 0 );
    writeFile( dir + "/Menu/helper.py", "WHO = 'helper'\n" );
    // The relative import resolves against the package Menu, so it works only when the file is
    // loaded as Menu.Scene, not as a top-level Scene.
    writeFile( dir + "/Menu/Scene.py", "from . import helper\nNAME = 'menu:' + helper.WHO\n" );
    writeFile( dir + "/Broken.py", "raise ValueError('broken module')\n" );
    pyshim::set_syspath( dir.c_str() );

    // The result is the last module of the dotted name: NAME is found on it directly, not on the
    // package Menu.
    PyObject * scene = pyshim::module_import( "Menu.Scene" );
    ASSERT_NE( scene, nullptr );
    PyObject * name = pyshim::get_attr( scene, "NAME" );
    ASSERT_NE( name, nullptr );
    EXPECT_STREQ( pyshim::convert::to_string( name ), "menu:helper" );
    Py_DECREF( name );
    Py_DECREF( scene );

    // A failed import returns null with the error already printed and cleared, so the caller has
    // nothing pending to deal with.
    EXPECT_EQ( pyshim::module_import( "Broken" ), nullptr );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "ValueError: broken module" ) );

    EXPECT_EQ( pyshim::module_import( "NoSuchModule" ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "ModuleNotFoundError" ) );
}

TEST( PyshimInterpreter, ModuleInitCreatesOnceAndModulesReceiveObjects )
{
    PyObject * first = pyshim::module_init( "TovikFresh" );
    ASSERT_NE( first, nullptr );
    // Asking again gives the same module object. The check with __main__ shows that it is the
    // entry in sys.modules, the one PyImport_AddModule finds.
    EXPECT_EQ( pyshim::module_init( "TovikFresh" ), first );
    EXPECT_EQ( pyshim::module_init( "__main__" ), PyImport_AddModule( "__main__" ) );

    pyshim::module_addobject( first, "answer", PyLong_FromLong( 42 ) );
    // No file stands behind TovikFresh: the import statement succeeds because the module is
    // already registered.
    PyObject * ns = run( "import TovikFresh\nvalue = TovikFresh.answer\n" );
    ASSERT_NE( ns, nullptr );
    EXPECT_EQ( evalRepr( "value", ns ), "42" );
    EXPECT_TRUE( pyshim::dict_check( pyshim::module_dict( first ) ) );
    Py_DECREF( ns );
}

TEST( PyshimInterpreter, ExecCompileAndExecFileReportErrorsInTheLog )
{
    PyObject * globals = PyDict_New();
    // PyEval_GetBuiltins lends its result and the dictionary takes a reference of its own, so
    // nothing is released here.
    PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );

    // One dictionary serves as globals and locals, so x stays in it for the later runs: 42 here,
    // then y = 42 + 1 = 43 from the script file.
    PyObject * result = pyshim::exec( "x = 6 * 7\n", globals, globals );
    ASSERT_NE( result, nullptr );
    Py_DECREF( result );
    EXPECT_EQ( evalRepr( "x", globals ), "42" );

    EXPECT_EQ( pyshim::exec( "1/0\n", globals, globals ), nullptr );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "ZeroDivisionError" ) );

    std::string dir = makeTempDir( "exec" );
    writeFile( dir + "/script.py", "y = x + 1\n" );
    result = pyshim::exec_file( ( dir + "/script.py" ).c_str(), globals, globals );
    ASSERT_NE( result, nullptr );
    Py_DECREF( result );
    EXPECT_EQ( evalRepr( "y", globals ), "43" );

    // A file that can't be opened is reported like an error in the script: null for the caller and
    // a Python exception in the log.
    EXPECT_EQ( pyshim::exec_file( ( dir + "/missing.py" ).c_str(), globals, globals ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "FileNotFoundError" ) );

    // Compiling runs nothing; the result is a code object that the caller releases. Source that
    // doesn't parse gives null and a printed SyntaxError.
    PyObject * code = pyshim::compile_string( "z = 1\n", "compiled.py" );
    ASSERT_NE( code, nullptr );
    EXPECT_TRUE( PyCode_Check( code ) );
    Py_DECREF( code );
    EXPECT_EQ( pyshim::compile_string( "def (:\n", "bad.py" ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "SyntaxError" ) );
    Py_DECREF( globals );
}

TEST( PyshimInterpreter, PrintGoesToTheLoggerAsSeparateWrites )
{
    PyObject * ns = run( "print('a', 'b')\n" );
    ASSERT_NE( ns, nullptr );
    // Python's print writes the words, the space and the line end piece by piece; the logger
    // appends them, so the joined text is what counts.
    EXPECT_EQ( takeLog(), "a b\n" );
    Py_DECREF( ns );
}

TEST( PyshimInterpreter, AttributesTypesAndReferences )
{
    PyObject * ns = run( "class Plain: pass\nclass Derived(object): pass\nobj = Plain()\n" );
    ASSERT_NE( ns, nullptr );
    // A borrowed reference: obj is valid as long as ns holds it and must not be released here.
    PyObject * obj = PyDict_GetItemString( ns, "obj" );

    // has_attr leaves no error behind, but get_attr leaves the AttributeError pending. It has to
    // be cleared before further Python calls are made.
    EXPECT_FALSE( pyshim::has_attr( obj, "missing" ) );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    EXPECT_EQ( pyshim::get_attr( obj, "missing" ), nullptr );
    EXPECT_NE( PyErr_Occurred(), nullptr );
    PyErr_Clear();

    PyObject * value = PyLong_FromLong( 5 );
    EXPECT_TRUE( pyshim::set_attr( obj, "x", value ) );
    EXPECT_TRUE( pyshim::has_attr( obj, "x" ) );
    // The count is compared with its own earlier value, since the interpreter shares small
    // integers such as 5 and their starting count is unknown.
    std::size_t before = pyshim::refcount( value );
    pyshim::incref( value );
    EXPECT_EQ( pyshim::refcount( value ), before + 1 );
    pyshim::decref( value );
    Py_DECREF( value );

    // Every class is a type in Python 3, the plain one included.
    EXPECT_TRUE( pyshim::check_type( PyDict_GetItemString( ns, "Plain" ) ) );
    EXPECT_TRUE( pyshim::check_type( PyDict_GetItemString( ns, "Derived" ) ) );
    EXPECT_FALSE( pyshim::check_type( obj ) );

    // Each call hands out a reference to a shared singleton, which the releases below give back.
    PyObject * none = pyshim::ret_none();
    PyObject * yes = pyshim::ret_true();
    PyObject * no = pyshim::ret_false();
    EXPECT_TRUE( pyshim::convert::is_none( none ) );
    EXPECT_TRUE( pyshim::convert::to_bool( yes ) );
    EXPECT_FALSE( pyshim::convert::to_bool( no ) );
    Py_DECREF( none );
    Py_DECREF( yes );
    Py_DECREF( no );
    Py_DECREF( ns );
}

TEST( PyshimInterpreter, ConvertHelpers )
{
    PyObject * one = PyLong_FromLong( 1 );
    PyObject * text = PyUnicode_FromString( "Heldé" );
    PyObject * bytes = PyBytes_FromString( "raw" );

    // This is not Python's truth test: the integer 1 gives false, and the object True gives true.
    EXPECT_FALSE( pyshim::convert::to_bool( one ) );
    EXPECT_TRUE( pyshim::convert::to_bool( Py_True ) );
    EXPECT_TRUE( pyshim::convert::is_bool( Py_False ) );
    EXPECT_FALSE( pyshim::convert::is_bool( one ) );
    EXPECT_TRUE( pyshim::convert::is_string( text ) );
    EXPECT_TRUE( pyshim::convert::is_string( bytes ) );
    EXPECT_FALSE( pyshim::convert::is_string( one ) );
    // Text comes back as UTF-8, so the single character é turns into the two bytes C3 A9; bytes
    // objects come back as they are.
    EXPECT_STREQ( pyshim::convert::to_string( text ), "Held\xc3\xa9" );
    EXPECT_STREQ( pyshim::convert::to_string( bytes ), "raw" );

    // The caller frees nothing; the text stays valid through later calls.
    const wchar_t * wide = pyshim::convert::to_unicode( text );
    ASSERT_NE( wide, nullptr );
    // With the first call this makes sixteen conversions before the first result is read again.
    for( int i = 0; i != 15; ++i )
    {
        EXPECT_NE( pyshim::convert::to_unicode( text ), nullptr );
    }
    EXPECT_EQ( std::wstring( wide ), std::wstring( L"Held\u00e9" ) );
    // An object that is no string gives null and leaves a TypeError pending instead of printing
    // it, so the test clears it.
    EXPECT_EQ( pyshim::convert::to_unicode( one ), nullptr );
    EXPECT_TRUE( PyErr_ExceptionMatches( PyExc_TypeError ) );
    PyErr_Clear();

    Py_DECREF( one );
    Py_DECREF( text );
    Py_DECREF( bytes );
}

TEST( PyshimInterpreter, ContainerForwards )
{
    PyObject * tuple = pyshim::build_value( "(iis)", 1, 2, "three" );
    ASSERT_TRUE( pyshim::tuple_check( tuple ) );
    EXPECT_EQ( pyshim::tuple_size( tuple ), 3u );
    EXPECT_STREQ( pyshim::convert::to_string( pyshim::tuple_getitem( tuple, 2 ) ), "three" );
    // Resizing may move the tuple, so its address is passed and the later calls use the pointer
    // that comes back. Python allows this only while the tuple has a single holder, as here.
    EXPECT_TRUE( pyshim::tuple_resize( &tuple, 2 ) );
    EXPECT_EQ( pyshim::tuple_size( tuple ), 2u );
    Py_DECREF( tuple );

    PyObject * fresh = pyshim::tuple_new( 1 );
    // In Python's C API, setting a tuple item takes over the reference, while appending to a list
    // adds one. That is why this integer is not released and the list item below is.
    EXPECT_TRUE( pyshim::tuple_setitem( fresh, 0, PyLong_FromLong( 9 ) ) );
    Py_DECREF( fresh );

    PyObject * list = PyList_New( 0 );
    PyObject * item = PyLong_FromLong( 3 );
    EXPECT_TRUE( pyshim::list_check( list ) );
    EXPECT_TRUE( pyshim::list_appenditem( list, item ) );
    EXPECT_EQ( pyshim::list_size( list ), 1u );
    EXPECT_EQ( pyshim::list_getitem( list, 0 ), item );
    Py_DECREF( item );
    Py_DECREF( list );

    PyObject * dict = PyDict_New();
    PyObject * value = PyLong_FromLong( 4 );
    EXPECT_TRUE( pyshim::dict_set( dict, "a", value ) );
    EXPECT_TRUE( pyshim::dict_set( dict, "b", value ) );
    // The position starts at 0 and is advanced by dict_next alone. Key and value are only lent, so
    // the loop releases neither; two entries give two rounds, and the third call ends the loop.
    std::size_t pos = 0;
    PyObject * key = nullptr;
    PyObject * got = nullptr;
    int items = 0;
    while( pyshim::dict_next( dict, pos, &key, &got ) )
    {
        EXPECT_EQ( got, value );
        ++items;
    }
    EXPECT_EQ( items, 2 );
    Py_DECREF( value );
    Py_DECREF( dict );
}

TEST( PyshimInterpreter, ErrorMessageSetsTypeErrorWithoutPrinting )
{
    pyshim::error_message( "invalid function call args is not equal %d != %d\n", 0, 1 );
    EXPECT_EQ( takeLog(), "" );
    ASSERT_TRUE( PyErr_ExceptionMatches( PyExc_TypeError ) );
    // error_message only sets the exception; check_error is the step that prints and clears it.
    pyshim::check_error();
    EXPECT_EQ( PyErr_Occurred(), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError: invalid function call args is not equal 0 != 1" ) );

    // Longer than the buffer: cut, never overrun.
    std::string longText( 3000, 'x' );
    pyshim::error_message( "%s", longText.c_str() );
    pyshim::check_error();
    EXPECT_THAT( takeLog(), HasSubstr( std::string( 1023, 'x' ) ) );
}

TEST( PyshimInterpreter, ExceptionFilterMapsNativeExceptionsToPrintedScriptErrors )
{
    struct Case
    {
        // Lambdas without captures turn into plain function pointers, which lets a table hold the
        // throwing code.
        void (*raise)();
        const char * printed;
    };
    const Case cases[] = {
        { [] { throw std::bad_alloc(); }, "MemoryError" },
        { [] { throw std::out_of_range( "slot 9" ); }, "IndexError: slot 9" },
        { [] { throw std::runtime_error( "engine said no" ); }, "RuntimeError: engine said no" },
        { [] { throw 7; }, "RuntimeError: unidentifiable C++ exception" },
    };
    for( const Case & c : cases )
    {
        try
        {
            c.raise();
        }
        catch( ... )
        {
            // The filter takes no argument, so the exception being handled is all it has to tell
            // the type by. It must therefore be called from inside a catch block.
            pyshim::exception_filter();
        }
        EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.printed;
        std::string log = takeLog();
        EXPECT_THAT( log, HasSubstr( c.printed ) );
        // std::bad_alloc is a std::exception too, so a filter that tested the general type first
        // would report it as a RuntimeError.
        if( std::string( c.printed ) == "MemoryError" )
        {
            EXPECT_THAT( log, ::testing::Not( HasSubstr( "RuntimeError" ) ) );
        }
    }
}
