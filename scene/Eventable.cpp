/*
 * Maps event numbers to script callables and runs them with arguments built from a format string.
 * The two registerEvent forms fill the map, callEvent and askEvent look a callable up in it, and
 * removeAllEvent, which the destructor also runs, empties it. The map owns one reference to each
 * callable, and a call takes another for as long as it lasts. Registering and calling do nothing
 * without a ScriptEngine in its Holder.
 */
#include "scene/Eventable.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "script/ScriptEngine.h"

#include <cstdarg>

namespace Tovik
{
    Eventable::Eventable()
    {
    }

    Eventable::~Eventable()
    {
        removeAllEvent();
    }

    bool Eventable::registerEvent( EEventName _event, const std::string & _method, PyObject * _object )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr || _object == nullptr )
        {
            return false;
        }
        // Tested before the lookup, so a refused event leaves no new reference to give back.
        if( m_mapEvent.find( _event ) != m_mapEvent.end() )
        {
            return false;
        }
        if( engine->hasModuleFunction( _object, _method ) == false )
        {
            return false;
        }
        PyObject * callable = engine->getModuleFunction( _object, _method );
        if( callable == nullptr )
        {
            pyshim::check_error();
            return false;
        }
        // The lookup's new reference becomes the map's.
        m_mapEvent.insert( std::make_pair( _event, callable ) );
        return true;
    }

    bool Eventable::registerEvent( EEventName _event, PyObject * _callable )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr || _callable == nullptr )
        {
            return false;
        }
        if( m_mapEvent.find( _event ) != m_mapEvent.end() )
        {
            return false;
        }
        // This callable is the caller's, so the map takes a reference of its own, unlike the form
        // above, which keeps the one its lookup made.
        engine->incref( _callable );
        m_mapEvent.insert( std::make_pair( _event, _callable ) );
        return true;
    }

    void Eventable::callEvent( EEventName _event, const char * _format, ... )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        TMapEvent::const_iterator it = m_mapEvent.find( _event );
        if( engine == nullptr || it == m_mapEvent.end() )
        {
            return;
        }
        // The handler may clear this object's events while it runs.
        PyObject * callable = it->second;
        engine->incref( callable );
        va_list va;
        // Variable arguments are promoted: a float arrives as a double and a bool as an int, and
        // the format has to be read that way.
        va_start( va, _format );
        engine->callFunction( callable, _format, va );
        va_end( va );
        engine->decref( callable );
    }

    bool Eventable::askEvent( bool & _handled, EEventName _event, const char * _format, ... )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        TMapEvent::const_iterator it = m_mapEvent.find( _event );
        if( engine == nullptr || it == m_mapEvent.end() )
        {
            return false;
        }
        PyObject * callable = it->second;
        engine->incref( callable );
        va_list va;
        va_start( va, _format );
        PyObject * answer = engine->askFunction( callable, _format, va );
        va_end( va );
        engine->decref( callable );

        if( answer == nullptr )
        {
            return false;
        }
        // A handler that ends without a return statement gives None, which is reported instead of
        // being taken for False.
        if( pyshim::convert::is_none( answer ) == true )
        {
            LoggerOperator( __FILE__, 0 )( "Error: Event \"%d\" must have return [True/False] value", static_cast<int>( _event ) );
            engine->decref( answer );
            return false;
        }
        // A false return can mean "no" or "no answer". If _handled was true before the call, it
        // stays true only in the second case.
        _handled = pyshim::convert::to_bool( answer );
        engine->decref( answer );
        return _handled;
    }

    PyObject * Eventable::getEvent( EEventName _event ) const
    {
        TMapEvent::const_iterator it = m_mapEvent.find( _event );
        if( it == m_mapEvent.end() )
        {
            return nullptr;
        }
        return it->second;
    }

    void Eventable::removeAllEvent()
    {
        // Emptied before the releases: a callable's destruction may run
        // script code that reaches this object again.
        TMapEvent events;
        events.swap( m_mapEvent );
        for( TMapEvent::value_type & entry : events )
        {
            // Goes to pyshim directly, so the references are given back even when the Holder has
            // no ScriptEngine.
            pyshim::decref( entry.second );
        }
    }
}
