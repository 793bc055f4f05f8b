#pragma once

// The binding library's interface to the embedded interpreter: start and stop,
// modules, calls into scripts, running source text, references, attributes,
// containers and errors. Every script error raised by a call made here is
// printed through sys.stderr and cleared before control returns; engine code
// sees a null result (ask forms) or nothing (call forms).

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdarg>
#include <cstddef>

namespace pyshim
{
    // Starts the interpreter isolated from the environment: no site import,
    // optimisation level 1, no signal handlers, no bytecode written. False (and
    // one line on standard output) when it cannot start.
    bool initialize();
    // The same, then releases the interpreter lock so other threads may take it
    // through the _ts forms.
    bool initialize_ts();
    void finalize();
    bool is_initialized();

    // sys.stderr and sys.stdout; the attribute takes its own reference.
    void setStdErrorHandle( PyObject * _obj );
    void setStdOutHandle( PyObject * _obj );

    // New reference, or null after printing the import error.
    PyObject * module_import( const char * _name );
    // Creates the module, or returns the existing one of that name (borrowed).
    PyObject * module_init( const char * _name );
    // Borrowed.
    PyObject * module_dict( PyObject * _module );
    // The module takes over the caller's reference (also on failure).
    void module_addobject( PyObject * _module, const char * _name, PyObject * _obj );

    // The module that classes and functions are bound into when none is named.
    // Holds no reference of its own.
    void set_currentmodule( PyObject * _module );
    PyObject * get_currentmodule();

    // Asks return a new reference, or null after a script error; the method
    // forms give None when the attribute is missing. Calls release the result.
    // The format builds the argument tuple by Py_BuildValue rules: "()", "(O)"...
    PyObject * ask( PyObject * _callable, const char * _format, ... );
    PyObject * ask_va( PyObject * _callable, const char * _format, va_list _va );
    // Discards a pending error, without printing it, before the call.
    PyObject * ask_ne( PyObject * _callable, const char * _format, ... );
    // Holds the interpreter lock state for the whole call.
    PyObject * ask_ts( PyObject * _callable, const char * _format, ... );
    PyObject * ask_method( PyObject * _obj, const char * _method, const char * _format, ... );
    PyObject * ask_method_va( PyObject * _obj, const char * _method, const char * _format, va_list _va );
    PyObject * ask_method_ts( PyObject * _obj, const char * _method, const char * _format, ... );

    void call( PyObject * _callable, const char * _format, ... );
    void call_va( PyObject * _callable, const char * _format, va_list _va );
    void call_ne( PyObject * _callable, const char * _format, ... );
    void call_ts( PyObject * _callable, const char * _format, ... );
    void call_method( PyObject * _obj, const char * _method, const char * _format, ... );
    void call_method_va( PyObject * _obj, const char * _method, const char * _format, va_list _va );
    void call_method_ts( PyObject * _obj, const char * _method, const char * _format, ... );

    // Statements in file-input mode; new reference or null (error printed).
    PyObject * exec( const char * _code, PyObject * _globals, PyObject * _locals );
    PyObject * exec_file( const char * _filename, PyObject * _globals, PyObject * _locals );
    // A code object; new reference or null (error printed).
    PyObject * compile_string( const char * _code, const char * _filename );

    // The interpreter's computed default search path (UTF-8, owned here).
    const char * get_syspath();
    // sys.path := the pieces of _path split at every ";" (empty pieces kept),
    // followed by the standard library's folders, so scripts may import it.
    void set_syspath( const char * _path );

    void incref( PyObject * _obj );
    void decref( PyObject * _obj );
    std::size_t refcount( PyObject * _obj );

    PyObject * ret_none();
    PyObject * ret_true();
    PyObject * ret_false();

    // A failed lookup leaves no error behind.
    bool has_attr( PyObject * _obj, const char * _attr );
    // New reference; when missing, the lookup error stays pending.
    PyObject * get_attr( PyObject * _obj, const char * _attr );
    bool set_attr( PyObject * _obj, const char * _attr, PyObject * _value );
    // Whether _obj is a type object (every class is, in Python 3).
    bool check_type( PyObject * _obj );

    bool list_check( PyObject * _obj );
    std::size_t list_size( PyObject * _obj );
    PyObject * list_getitem( PyObject * _obj, std::size_t _it );
    bool list_appenditem( PyObject * _obj, PyObject * _item );
    bool dict_check( PyObject * _obj );
    bool dict_set( PyObject * _dict, const char * _key, PyObject * _value );
    // _pos starts at 0; true while an item was produced (key and value borrowed).
    bool dict_next( PyObject * _dict, std::size_t & _pos, PyObject ** _key, PyObject ** _value );
    bool tuple_check( PyObject * _obj );
    std::size_t tuple_size( PyObject * _obj );
    PyObject * tuple_getitem( PyObject * _obj, std::size_t _it );
    // Takes over the item's reference.
    bool tuple_setitem( PyObject * _obj, std::size_t _it, PyObject * _item );
    bool tuple_resize( PyObject ** _obj, std::size_t _size );
    PyObject * tuple_new( std::size_t _size );
    PyObject * build_value( const char * _format, ... );

    // Prints (and so clears) a pending script error.
    void check_error();
    // Sets a TypeError with the printf-formatted text; prints nothing.
    void error_message( const char * _format, ... );
    // Inside a handler: turns the native exception being handled into a
    // script error and prints it.
    void exception_filter();

    namespace detail
    {
        // The UTF-8 text of a str as to_string gives it.
        const char * utf8_text( PyObject * _str );

        // A new tuple of the _count objects (new references to them), or
        // null with the memory error pending.
        PyObject * tuple_from_array( PyObject * const * _items, Py_ssize_t _count );

        // Inside a handler: sets the script error that the native exception
        // being handled maps to, and leaves it pending for the calling script.
        void set_exception_error();
    }

    namespace convert
    {
        bool is_none( PyObject * _obj );
        bool is_bool( PyObject * _obj );
        // True only for the object True.
        bool to_bool( PyObject * _obj );
        // str or bytes.
        bool is_string( PyObject * _obj );
        // UTF-8 text of a str, or the bytes of a bytes object, valid while the
        // object lives. A str with lone surrogates (what the engine's
        // surrogateescape decoding makes of bytes that are not UTF-8) gives
        // its original bytes, valid through the next 15 such conversions.
        // Null (error pending) for anything else, or a str that no bytes
        // give. The caller frees nothing.
        const char * to_string( PyObject * _obj );
        // The wide text of a str, valid through the next 15 calls; the caller
        // frees nothing. Null with a TypeError pending for anything else.
        const wchar_t * to_unicode( PyObject * _obj );

        // The codec that byte strings given as wide text are decoded with (the
        // game's ANSI code page, e.g. "cp1251"), "utf-8" until set; empty:
        // the locale's encoding.
        void set_ansi_encoding( const char * _encoding );
        const char * get_ansi_encoding();
    }
}
