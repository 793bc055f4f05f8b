/*
 * Keeps the one reference an engine object holds to its script object, and calls script methods
 * through it. getEmbedding makes the script object on first use, setEmbedding installs one made
 * elsewhere, and disarmEmbedding cuts the tie. Callers of getEmbedding receive a reference of
 * their own and must give it back, as callMethod does.
 */
#include "scene/Scriptable.h"

#include "foundation/Holder.h"
#include "script/ScriptEngine.h"

#include "pyshim/class_core.h"

#include <cstdarg>

namespace Tovik
{
    Scriptable::Scriptable()
        : m_embedding( nullptr )
    {
    }

    Scriptable::~Scriptable()
    {
        disarmEmbedding();
    }

    void Scriptable::disarmEmbedding()
    {
        PyObject * embedding = m_embedding;
        if( embedding == nullptr )
        {
            return;
        }
        // Cleared first, so a repeated call, such as the base destructor's after a derived class
        // has disarmed early, returns at once.
        m_embedding = nullptr;
        // A script may keep the object, or a method taken from it, past
        // the object's end: they must raise from now on rather than reach
        // what is gone.
        pyshim::class_core::disarm( embedding );
        pyshim::decref( embedding );
    }

    PyObject * Scriptable::getEmbedding()
    {
        if( m_embedding == nullptr )
        {
            m_embedding = this->_embedded();
            if( m_embedding == nullptr )
            {
                return nullptr;
            }
        }
        pyshim::incref( m_embedding );
        return m_embedding;
    }

    void Scriptable::setEmbedding( PyObject * _embedding )
    {
        if( _embedding == m_embedding )
        {
            // The object already holds one reference; the caller's goes.
            if( _embedding != nullptr )
            {
                pyshim::decref( _embedding );
            }
            return;
        }
        PyObject * previous = m_embedding;
        // The new object is in place before the old one is released, because that release may run
        // script code.
        m_embedding = _embedding;
        if( previous != nullptr )
        {
            pyshim::decref( previous );
        }
    }

    bool Scriptable::isEmbedding( PyObject * _object ) const
    {
        return _object != nullptr && _object == m_embedding;
    }

    void Scriptable::callMethod( const std::string & _method, const char * _format, ... )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr )
        {
            return;
        }
        // This extra reference keeps the script object alive through the call, even if the method
        // makes the engine object drop its own.
        PyObject * embedding = this->getEmbedding();
        if( embedding == nullptr )
        {
            return;
        }
        if( engine->hasModuleFunction( embedding, _method ) == true )
        {
            PyObject * method = engine->getModuleFunction( embedding, _method );
            if( method != nullptr )
            {
                va_list va;
                va_start( va, _format );
                engine->callFunction( method, _format, va );
                va_end( va );
                engine->decref( method );
            }
        }
        engine->decref( embedding );
    }
}
