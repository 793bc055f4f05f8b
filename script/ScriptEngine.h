#pragma once

#include "pyshim/pyshim.h"

#include <cstdarg>
#include <string>

namespace Tovik
{
    class Node;

    // The engine's one door into the embedded interpreter. Engine code calls
    // scripts only through here: every script error a call raises is printed
    // (to the interpreter's standard error, which becomes the log) and
    // cleared before control returns, so callers see a null answer or
    // nothing. Ask operations answer a new reference that the caller owns;
    // call operations release the result themselves. Main thread only.
    // Reached through Holder<ScriptEngine>.
    class ScriptEngine
    {
    public:
        // Registers itself in Holder<ScriptEngine>; no interpreter is started.
        ScriptEngine();
        // Empties the holder slot when it still points here.
        ~ScriptEngine();

        ScriptEngine( const ScriptEngine & ) = delete;
        ScriptEngine & operator = ( const ScriptEngine & ) = delete;

    public:
        // Calls the callable (never null) with the arguments that the format
        // builds, by the interpreter's value-building rules ("()", "(O)",
        // "(Ob)"...); the result is dropped.
        void callFunction( PyObject * _callable, const char * _format, ... );
        void callFunction( PyObject * _callable, const char * _format, va_list _va );

        // As callFunction, but answers the result exactly as the script gave
        // it (None included), or null after a script error.
        PyObject * askFunction( PyObject * _callable, const char * _format, ... );
        PyObject * askFunction( PyObject * _callable, const char * _format, va_list _va );

        // The named attribute of a module or any script object, called.
        // Missing attribute: nothing is called; the ask form answers None (a
        // new reference). Null after a script error.
        PyObject * askModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... );
        void callModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... );

        // The attribute as a new reference, or null with the lookup error
        // pending: test with hasModuleFunction first.
        PyObject * getModuleFunction( PyObject * _module, const std::string & _name );
        // Whether the object (not null) has the attribute; an empty name is
        // never found.
        bool hasModuleFunction( PyObject * _module, const std::string & _name );

        // The named method of a node's script object; nothing when there is
        // no object or no such method. The script layer lies below the nodes,
        // so the node's caller hands its script object (Scriptable's
        // embedding), not the node.
        void callMethod( PyObject * _embedding, const std::string & _name, const char * _format, ... );
        bool hasMethod( PyObject * _embedding, const std::string & _name );

        // The script object for a node, made by the wrapper registered for
        // the node's type name (a new reference); null when there is none.
        PyObject * wrap( const std::string & _type, Node * _node );

        // True or False; an integer that is not zero; a float whose value
        // truncated toward zero is not zero. Any other object (None included)
        // is logged and answers false. The object must not be null.
        bool parseBool( PyObject * _object );

        // One reference of a non-null script object; decref destroys the
        // object when its count reaches zero.
        void incref( PyObject * _object );
        void decref( PyObject * _object );
    };
}
