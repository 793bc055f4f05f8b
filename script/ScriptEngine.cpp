#include "script/ScriptEngine.h"

#include "script/ScriptClassWrapperFactory.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "pyshim/type_cast.h"

namespace Tovik
{
    ScriptEngine::ScriptEngine()
    {
        Holder<ScriptEngine>::set( this );
    }

    ScriptEngine::~ScriptEngine()
    {
        if( Holder<ScriptEngine>::get() == this )
        {
            Holder<ScriptEngine>::clear();
        }
    }

    void ScriptEngine::callFunction( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        pyshim::call_va( _callable, _format, va );
        va_end( va );
    }

    void ScriptEngine::callFunction( PyObject * _callable, const char * _format, va_list _va )
    {
        pyshim::call_va( _callable, _format, _va );
    }

    PyObject * ScriptEngine::askFunction( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * result = pyshim::ask_va( _callable, _format, va );
        va_end( va );
        return result;
    }

    PyObject * ScriptEngine::askFunction( PyObject * _callable, const char * _format, va_list _va )
    {
        return pyshim::ask_va( _callable, _format, _va );
    }

    PyObject * ScriptEngine::askModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... )
    {
        // A missing function is not a script error: nothing is printed.
        if( hasModuleFunction( _module, _name ) == false )
        {
            return pyshim::ret_none();
        }
        va_list va;
        va_start( va, _format );
        PyObject * result = pyshim::ask_method_va( _module, _name.c_str(), _format, va );
        va_end( va );
        return result;
    }

    void ScriptEngine::callModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... )
    {
        if( hasModuleFunction( _module, _name ) == false )
        {
            return;
        }
        va_list va;
        va_start( va, _format );
        pyshim::call_method_va( _module, _name.c_str(), _format, va );
        va_end( va );
    }

    PyObject * ScriptEngine::getModuleFunction( PyObject * _module, const std::string & _name )
    {
        return pyshim::get_attr( _module, _name.c_str() );
    }

    bool ScriptEngine::hasModuleFunction( PyObject * _module, const std::string & _name )
    {
        if( _name.empty() )
        {
            return false;
        }
        return pyshim::has_attr( _module, _name.c_str() );
    }

    void ScriptEngine::callMethod( PyObject * _embedding, const std::string & _name, const char * _format, ... )
    {
        if( hasMethod( _embedding, _name ) == false )
        {
            return;
        }
        va_list va;
        va_start( va, _format );
        try
        {
            pyshim::call_method_va( _embedding, _name.c_str(), _format, va );
        }
        catch( ... )
        {
            pyshim::exception_filter();
        }
        va_end( va );
    }

    bool ScriptEngine::hasMethod( PyObject * _embedding, const std::string & _name )
    {
        if( _embedding == nullptr )
        {
            return false;
        }
        return hasModuleFunction( _embedding, _name );
    }

    PyObject * ScriptEngine::wrap( const std::string & _type, Node * _node )
    {
        return ScriptClassWrapperFactory::wrap( _type, _node );
    }

    bool ScriptEngine::parseBool( PyObject * _object )
    {
        // The conversion throws for what it refuses; no exception may leave
        // an engine interface, so the refusal becomes false and one line.
        try
        {
            return pyshim::extract<bool>( _object );
        }
        catch( const pyshim::bad_extract & )
        {
            LoggerOperator( __FILE__, 0 )( "Error: script value is not a bool value" );
        }
        return false;
    }

    void ScriptEngine::incref( PyObject * _object )
    {
        pyshim::incref( _object );
    }

    void ScriptEngine::decref( PyObject * _object )
    {
        pyshim::decref( _object );
    }
}
