#include "pyshim/pyshim.h"

#include "pyshim/class_core.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#ifndef TOVIK_PYTHON_STDLIB
#define TOVIK_PYTHON_STDLIB "/usr/lib/python3.11"
#endif
#ifndef TOVIK_PYTHON_DYNLOAD
#define TOVIK_PYTHON_DYNLOAD TOVIK_PYTHON_STDLIB "/lib-dynload"
#endif

namespace pyshim
{
    static PyObject * s_current_module = nullptr;
    // The search path the interpreter started with (the standard library),
    // kept behind the game's own paths.
    static PyObject * s_standard_path = nullptr;
    // The main thread's state while initialize_ts has released the lock.
    static PyThreadState * s_released_thread = nullptr;
    static std::string s_syspath;
    // The engine's own code page until the engine chooses another.
    static std::string s_ansi_encoding( "utf-8" );

    // Text the converters hand out as pointers but had to make themselves (a
    // str holding lone surrogates has no UTF-8 form of its own, and a str
    // keeps no wide form): kept here, so no caller frees anything, and each
    // pointer stays valid through the next s_keptTexts - 1 such conversions,
    // more than the arguments of any call.
    static const std::size_t s_keptTexts = 16;
    static PyObject * s_escapedTexts[s_keptTexts] = {};
    static std::size_t s_nextEscapedText = 0;
    static std::wstring s_wideTexts[s_keptTexts];
    static std::size_t s_nextWideText = 0;

    // The one empty method table that every module made here starts with.
    static PyMethodDef module_methods[] = { { nullptr, nullptr, 0, nullptr } };

    static bool appendSearchPath_( PyConfig & _config, const char * _path )
    {
        wchar_t * wide = Py_DecodeLocale( _path, nullptr );
        if( wide == nullptr )
        {
            return false;
        }
        PyStatus status = PyWideStringList_Append( &_config.module_search_paths, wide );
        PyMem_RawFree( wide );
        return PyStatus_Exception( status ) == 0;
    }

    bool initialize()
    {
        if( Py_IsInitialized() )
        {
            return true;
        }

        // Isolated: PYTHONPATH, PYTHONHOME and the user's site folder of the
        // machine never reach the game's interpreter.
        PyConfig config;
        PyConfig_InitIsolatedConfig( &config );
        config.site_import = 0;
        config.optimization_level = 1;
        config.install_signal_handlers = 0;
        config.write_bytecode = 0;
        config.pathconfig_warnings = 0;

        // The interpreter needs its codecs while it starts, so the standard
        // library is on the path from the beginning.
        config.module_search_paths_set = 1;
        bool paths = appendSearchPath_( config, TOVIK_PYTHON_STDLIB )
            && appendSearchPath_( config, TOVIK_PYTHON_DYNLOAD );

        PyStatus status = paths ? Py_InitializeFromConfig( &config ) : PyStatus_NoMemory();
        PyConfig_Clear( &config );
        if( PyStatus_Exception( status ) )
        {
            std::printf( "Error: the script interpreter failed to start: %s\n"
                , status.err_msg != nullptr ? status.err_msg : "unknown error" );
            return false;
        }

        PyObject * path = PySys_GetObject( "path" );
        s_standard_path = path != nullptr ? PySequence_List( path ) : PyList_New( 0 );
        check_error();
        class_core::start_recycling();
        return true;
    }

    bool initialize_ts()
    {
        if( initialize() == false )
        {
            return false;
        }
        s_released_thread = PyEval_SaveThread();
        return true;
    }

    void finalize()
    {
        if( Py_IsInitialized() == 0 )
        {
            return;
        }
        if( s_released_thread != nullptr )
        {
            PyEval_RestoreThread( s_released_thread );
            s_released_thread = nullptr;
        }
        class_core::stop_recycling();
        Py_CLEAR( s_standard_path );
        s_current_module = nullptr;
        for( PyObject *& text : s_escapedTexts )
        {
            Py_CLEAR( text );
        }

        if( Py_FinalizeEx() < 0 )
        {
            std::printf( "Warning: the script interpreter could not flush its output while shutting down\n" );
        }
    }

    bool is_initialized()
    {
        return Py_IsInitialized() != 0;
    }

    static void setStdHandle_( const char * _name, PyObject * _obj )
    {
        PyObject * sys = PyImport_AddModule( "sys" );
        PyObject_SetAttrString( sys, _name, _obj );
    }

    void setStdErrorHandle( PyObject * _obj )
    {
        setStdHandle_( "stderr", _obj );
    }

    void setStdOutHandle( PyObject * _obj )
    {
        setStdHandle_( "stdout", _obj );
    }

    PyObject * module_import( const char * _name )
    {
        PyObject * module = PyImport_ImportModule( _name );
        if( module == nullptr )
        {
            check_error();
        }
        return module;
    }

    PyObject * module_init( const char * _name )
    {
        PyObject * module = PyImport_AddModule( _name );
        if( module != nullptr )
        {
            PyModule_AddFunctions( module, module_methods );
        }
        return module;
    }

    PyObject * module_dict( PyObject * _module )
    {
        return PyModule_GetDict( _module );
    }

    void module_addobject( PyObject * _module, const char * _name, PyObject * _obj )
    {
        // PyModule_AddObject steals only on success; the caller has handed
        // the reference over either way.
        if( PyModule_AddObject( _module, _name, _obj ) < 0 )
        {
            Py_XDECREF( _obj );
            check_error();
        }
    }

    void set_currentmodule( PyObject * _module )
    {
        s_current_module = _module;
    }

    PyObject * get_currentmodule()
    {
        return s_current_module;
    }

    // Steps 3 to 6 of every call and ask: build the tuple, call, report.
    static PyObject * callObject_( PyObject * _callable, const char * _format, va_list _va )
    {
        PyObject * args = Py_VaBuildValue( _format, _va );
        PyObject * result = nullptr;
        if( args != nullptr )
        {
            result = PyObject_CallObject( _callable, args );
        }
        check_error();
        Py_XDECREF( args );
        check_error();
        return result;
    }

    static PyObject * askMethod_( PyObject * _obj, const char * _method, const char * _format, va_list _va, bool _ask )
    {
        PyObject * method = PyObject_GetAttrString( _obj, _method );
        if( method == nullptr )
        {
            check_error();
            return _ask ? ret_none() : nullptr;
        }
        PyObject * result = callObject_( method, _format, _va );
        Py_DECREF( method );
        check_error();
        return result;
    }

    PyObject * ask_va( PyObject * _callable, const char * _format, va_list _va )
    {
        PyObject * result = callObject_( _callable, _format, _va );
        check_error();
        return result;
    }

    PyObject * ask( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * result = ask_va( _callable, _format, va );
        va_end( va );
        return result;
    }

    PyObject * ask_ne( PyObject * _callable, const char * _format, ... )
    {
        PyErr_Clear();
        va_list va;
        va_start( va, _format );
        PyObject * result = ask_va( _callable, _format, va );
        va_end( va );
        return result;
    }

    PyObject * ask_ts( PyObject * _callable, const char * _format, ... )
    {
        PyGILState_STATE state = PyGILState_Ensure();
        va_list va;
        va_start( va, _format );
        PyObject * result = ask_va( _callable, _format, va );
        va_end( va );
        PyGILState_Release( state );
        return result;
    }

    PyObject * ask_method_va( PyObject * _obj, const char * _method, const char * _format, va_list _va )
    {
        return askMethod_( _obj, _method, _format, _va, true );
    }

    PyObject * ask_method( PyObject * _obj, const char * _method, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * result = askMethod_( _obj, _method, _format, va, true );
        va_end( va );
        return result;
    }

    PyObject * ask_method_ts( PyObject * _obj, const char * _method, const char * _format, ... )
    {
        PyGILState_STATE state = PyGILState_Ensure();
        va_list va;
        va_start( va, _format );
        PyObject * result = askMethod_( _obj, _method, _format, va, true );
        va_end( va );
        PyGILState_Release( state );
        return result;
    }

    void call_va( PyObject * _callable, const char * _format, va_list _va )
    {
        PyObject * result = callObject_( _callable, _format, _va );
        Py_XDECREF( result );
        check_error();
    }

    void call( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        call_va( _callable, _format, va );
        va_end( va );
    }

    void call_ne( PyObject * _callable, const char * _format, ... )
    {
        PyErr_Clear();
        va_list va;
        va_start( va, _format );
        call_va( _callable, _format, va );
        va_end( va );
    }

    void call_ts( PyObject * _callable, const char * _format, ... )
    {
        PyGILState_STATE state = PyGILState_Ensure();
        va_list va;
        va_start( va, _format );
        call_va( _callable, _format, va );
        va_end( va );
        PyGILState_Release( state );
    }

    void call_method_va( PyObject * _obj, const char * _method, const char * _format, va_list _va )
    {
        PyObject * result = askMethod_( _obj, _method, _format, _va, false );
        Py_XDECREF( result );
        check_error();
    }

    void call_method( PyObject * _obj, const char * _method, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        call_method_va( _obj, _method, _format, va );
        va_end( va );
    }

    void call_method_ts( PyObject * _obj, const char * _method, const char * _format, ... )
    {
        PyGILState_STATE state = PyGILState_Ensure();
        va_list va;
        va_start( va, _format );
        call_method_va( _obj, _method, _format, va );
        va_end( va );
        PyGILState_Release( state );
    }

    PyObject * exec( const char * _code, PyObject * _globals, PyObject * _locals )
    {
        PyObject * result = PyRun_StringFlags( _code, Py_file_input, _globals, _locals, nullptr );
        check_error();
        return result;
    }

    PyObject * exec_file( const char * _filename, PyObject * _globals, PyObject * _locals )
    {
        FILE * file = std::fopen( _filename, "r" );
        if( file == nullptr )
        {
            PyErr_SetFromErrnoWithFilename( PyExc_OSError, _filename );
            check_error();
            return nullptr;
        }
        PyObject * result = PyRun_FileExFlags( file, _filename, Py_file_input, _globals, _locals, 1, nullptr );
        check_error();
        return result;
    }

    PyObject * compile_string( const char * _code, const char * _filename )
    {
        PyObject * code = Py_CompileString( _code, _filename, Py_file_input );
        check_error();
        return code;
    }

    const char * get_syspath()
    {
        s_syspath.clear();
        const wchar_t * path = Py_GetPath();
        if( path != nullptr )
        {
            char * bytes = Py_EncodeLocale( path, nullptr );
            if( bytes != nullptr )
            {
                s_syspath = bytes;
                PyMem_Free( bytes );
            }
        }
        return s_syspath.c_str();
    }

    void set_syspath( const char * _path )
    {
        PyObject * list = PyList_New( 0 );
        if( list == nullptr )
        {
            check_error();
            return;
        }

        std::string path( _path );
        std::string::size_type begin = 0;
        for( ;; )
        {
            std::string::size_type end = path.find( ';', begin );
            std::string piece = path.substr( begin, end == std::string::npos ? std::string::npos : end - begin );
            PyObject * entry = PyUnicode_DecodeFSDefaultAndSize( piece.data(), static_cast<Py_ssize_t>( piece.size() ) );
            if( entry != nullptr )
            {
                PyList_Append( list, entry );
                Py_DECREF( entry );
            }
            if( end == std::string::npos )
            {
                break;
            }
            begin = end + 1;
        }

        if( s_standard_path != nullptr )
        {
            Py_ssize_t size = PyList_GET_SIZE( s_standard_path );
            for( Py_ssize_t i = 0; i != size; ++i )
            {
                PyList_Append( list, PyList_GET_ITEM( s_standard_path, i ) );
            }
        }

        // Not PySys_SetPath: it splits at ':' and is deprecated.
        PySys_SetObject( "path", list );
        Py_DECREF( list );
        check_error();
    }

    void incref( PyObject * _obj )
    {
        Py_INCREF( _obj );
    }

    void decref( PyObject * _obj )
    {
        Py_DECREF( _obj );
    }

    std::size_t refcount( PyObject * _obj )
    {
        return static_cast<std::size_t>( Py_REFCNT( _obj ) );
    }

    PyObject * ret_none()
    {
        Py_RETURN_NONE;
    }

    PyObject * ret_true()
    {
        Py_RETURN_TRUE;
    }

    PyObject * ret_false()
    {
        Py_RETURN_FALSE;
    }

    bool has_attr( PyObject * _obj, const char * _attr )
    {
        return PyObject_HasAttrString( _obj, _attr ) == 1;
    }

    PyObject * get_attr( PyObject * _obj, const char * _attr )
    {
        return PyObject_GetAttrString( _obj, _attr );
    }

    bool set_attr( PyObject * _obj, const char * _attr, PyObject * _value )
    {
        return PyObject_SetAttrString( _obj, _attr, _value ) == 0;
    }

    bool check_type( PyObject * _obj )
    {
        return PyType_Check( _obj ) != 0;
    }

    bool list_check( PyObject * _obj )
    {
        return PyList_Check( _obj ) != 0;
    }

    std::size_t list_size( PyObject * _obj )
    {
        return static_cast<std::size_t>( PyList_Size( _obj ) );
    }

    PyObject * list_getitem( PyObject * _obj, std::size_t _it )
    {
        return PyList_GetItem( _obj, static_cast<Py_ssize_t>( _it ) );
    }

    bool list_appenditem( PyObject * _obj, PyObject * _item )
    {
        return PyList_Append( _obj, _item ) == 0;
    }

    bool dict_check( PyObject * _obj )
    {
        return PyDict_Check( _obj ) != 0;
    }

    bool dict_set( PyObject * _dict, const char * _key, PyObject * _value )
    {
        return PyDict_SetItemString( _dict, _key, _value ) == 0;
    }

    bool dict_next( PyObject * _dict, std::size_t & _pos, PyObject ** _key, PyObject ** _value )
    {
        Py_ssize_t pos = static_cast<Py_ssize_t>( _pos );
        int produced = PyDict_Next( _dict, &pos, _key, _value );
        _pos = static_cast<std::size_t>( pos );
        return produced != 0;
    }

    bool tuple_check( PyObject * _obj )
    {
        return PyTuple_Check( _obj ) != 0;
    }

    std::size_t tuple_size( PyObject * _obj )
    {
        return static_cast<std::size_t>( PyTuple_Size( _obj ) );
    }

    PyObject * tuple_getitem( PyObject * _obj, std::size_t _it )
    {
        return PyTuple_GetItem( _obj, static_cast<Py_ssize_t>( _it ) );
    }

    bool tuple_setitem( PyObject * _obj, std::size_t _it, PyObject * _item )
    {
        return PyTuple_SetItem( _obj, static_cast<Py_ssize_t>( _it ), _item ) == 0;
    }

    bool tuple_resize( PyObject ** _obj, std::size_t _size )
    {
        return _PyTuple_Resize( _obj, static_cast<Py_ssize_t>( _size ) ) == 0;
    }

    PyObject * tuple_new( std::size_t _size )
    {
        return PyTuple_New( static_cast<Py_ssize_t>( _size ) );
    }

    PyObject * build_value( const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * value = Py_VaBuildValue( _format, va );
        va_end( va );
        return value;
    }

    namespace
    {
        // Prints the pending error with its traceback to sys.stderr in one
        // write, not line by line, so the log takes it as one message. When
        // the text cannot be caught first it is printed as usual.
        void s_printErrorWhole()
        {
            // SystemExit prints nothing and ends the process in PyErr_Print.
            if( PyErr_ExceptionMatches( PyExc_SystemExit ) )
            {
                PyErr_Print();
                return;
            }

            // The interpreter is not called with an error pending: it waits
            // aside while the buffer is made.
            PyObject * type = nullptr;
            PyObject * value = nullptr;
            PyObject * traceback = nullptr;
            PyErr_Fetch( &type, &value, &traceback );

            PyObject * stderrObject = PySys_GetObject( "stderr" );
            PyObject * io = stderrObject != nullptr ? PyImport_ImportModule( "io" ) : nullptr;
            PyObject * buffer = io != nullptr ? PyObject_CallMethod( io, "StringIO", nullptr ) : nullptr;
            Py_XDECREF( io );
            PyErr_Clear();
            PyErr_Restore( type, value, traceback );
            if( buffer == nullptr )
            {
                PyErr_Print();
                return;
            }

            Py_INCREF( stderrObject );
            PySys_SetObject( "stderr", buffer );
            PyErr_Print();
            PySys_SetObject( "stderr", stderrObject );

            PyObject * text = PyObject_CallMethod( buffer, "getvalue", nullptr );
            if( text != nullptr && PyUnicode_GET_LENGTH( text ) != 0 )
            {
                PyObject * written = PyObject_CallMethod( stderrObject, "write", "O", text );
                Py_XDECREF( written );
            }
            Py_XDECREF( text );
            Py_DECREF( buffer );
            Py_DECREF( stderrObject );
            PyErr_Clear();
        }
    }

    void check_error()
    {
        if( PyErr_Occurred() != nullptr )
        {
            s_printErrorWhole();
        }
    }

    void error_message( const char * _format, ... )
    {
        char message[1024];
        va_list va;
        va_start( va, _format );
        std::vsnprintf( message, sizeof( message ), _format, va );
        va_end( va );
        PyErr_SetString( PyExc_TypeError, message );
    }

    namespace detail
    {
        PyObject * tuple_from_array( PyObject * const * _items, Py_ssize_t _count )
        {
            PyObject * tuple = PyTuple_New( _count );
            for( Py_ssize_t i = 0; tuple != nullptr && i != _count; ++i )
            {
                Py_INCREF( _items[i] );
                PyTuple_SET_ITEM( tuple, i, _items[i] );
            }
            return tuple;
        }
    }

    namespace detail
    {
        const char * utf8_text( PyObject * _str )
        {
            const char * text = PyUnicode_AsUTF8( _str );
            if( text != nullptr )
            {
                return text;
            }
            if( PyErr_ExceptionMatches( PyExc_UnicodeEncodeError ) == 0 )
            {
                return nullptr;
            }
            PyErr_Clear();
            // The bytes the engine's own decoding turned into lone surrogates.
            PyObject * bytes = PyUnicode_AsEncodedString( _str, "utf-8", "surrogateescape" );
            if( bytes == nullptr )
            {
                return nullptr;
            }
            PyObject * previous = s_escapedTexts[s_nextEscapedText];
            s_escapedTexts[s_nextEscapedText] = bytes;
            s_nextEscapedText = ( s_nextEscapedText + 1 ) % s_keptTexts;
            Py_XDECREF( previous );
            return PyBytes_AS_STRING( bytes );
        }

        void set_exception_error()
        {
            try
            {
                throw;
            }
            catch( const std::bad_alloc & )
            {
                PyErr_NoMemory();
            }
            catch( const std::out_of_range & _ex )
            {
                PyErr_SetString( PyExc_IndexError, _ex.what() );
            }
            catch( const std::exception & _ex )
            {
                PyErr_SetString( PyExc_RuntimeError, _ex.what() );
            }
            catch( ... )
            {
                PyErr_SetString( PyExc_RuntimeError, "unidentifiable C++ exception" );
            }
        }
    }

    void exception_filter()
    {
        detail::set_exception_error();
        check_error();
    }

    namespace convert
    {
        bool is_none( PyObject * _obj )
        {
            return _obj == Py_None;
        }

        bool is_bool( PyObject * _obj )
        {
            return PyBool_Check( _obj ) != 0;
        }

        bool to_bool( PyObject * _obj )
        {
            return _obj == Py_True;
        }

        bool is_string( PyObject * _obj )
        {
            return PyUnicode_Check( _obj ) != 0 || PyBytes_Check( _obj ) != 0;
        }

        const char * to_string( PyObject * _obj )
        {
            if( PyUnicode_Check( _obj ) )
            {
                return detail::utf8_text( _obj );
            }
            return PyBytes_AsString( _obj );
        }

        const wchar_t * to_unicode( PyObject * _obj )
        {
            if( PyUnicode_Check( _obj ) == 0 )
            {
                PyErr_Format( PyExc_TypeError, "expected str, got %.200s", Py_TYPE( _obj )->tp_name );
                return nullptr;
            }
            Py_ssize_t size = 0;
            wchar_t * wide = PyUnicode_AsWideCharString( _obj, &size );
            if( wide == nullptr )
            {
                return nullptr;
            }
            std::wstring & kept = s_wideTexts[s_nextWideText];
            s_nextWideText = ( s_nextWideText + 1 ) % s_keptTexts;
            kept.assign( wide, static_cast<std::size_t>( size ) );
            PyMem_Free( wide );
            return kept.c_str();
        }

        void set_ansi_encoding( const char * _encoding )
        {
            s_ansi_encoding = _encoding != nullptr ? _encoding : "";
        }

        const char * get_ansi_encoding()
        {
            return s_ansi_encoding.c_str();
        }
    }
}
