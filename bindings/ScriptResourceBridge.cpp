/*
 * Gives resource code access to script functions by forwarding to the script engine held at the
 * time of each call.
 */
#include "bindings/ScriptResourceBridge.h"

#include "foundation/Holder.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    PyObject * ScriptResourceBridge::getModuleFunction( PyObject * _module, const char * _name )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        // The order matters: the null tests come before the engine is used, and asking first makes
        // an absent function a quiet null.
        if( engine == nullptr || _module == nullptr || engine->hasModuleFunction( _module, _name ) == false )
        {
            return nullptr;
        }
        PyObject * function = engine->getModuleFunction( _module, _name );
        if( function == nullptr )
        {
            // Null at this point is a failed lookup, not an absent function.
            pyshim::check_error();
        }
        return function;
    }

    void ScriptResourceBridge::callFunction( PyObject * _function, const char * _text )
    {
        if( ScriptEngine * engine = Holder<ScriptEngine>::get() )
        {
            // The parentheses in the format make a tuple of one string argument.
            engine->callFunction( _function, "(s)", _text );
        }
    }

    void ScriptResourceBridge::incref( PyObject * _object )
    {
        pyshim::incref( _object );
    }

    void ScriptResourceBridge::decref( PyObject * _object )
    {
        pyshim::decref( _object );
    }

    std::string ScriptResourceBridge::utf8ToAnsi( const std::string & _text )
    {
        return _text;
    }
}
