/*
 * Makes an entity through the script engine, from a type alone or from a type and XML text, then
 * places it and answers its Python embedding. Both creators end in the same placing helper, which
 * passes a null entity on as a null result. A caller therefore cannot tell a missing script engine
 * from an entity that was not made.
 */
#include "bindings/ScriptMethod.h"

#include "foundation/Holder.h"
#include "nodes/Entity.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    namespace
    {
        // The position first, then the direction: the direction is the
        // node's own and does not move it.
        PyObject * s_place( Entity * _entity, const mt::vec2f & _position, const mt::vec2f & _direction )
        {
            if( _entity == nullptr )
            {
                return nullptr;
            }
            _entity->setLocalPosition( _position );
            _entity->setLocalDirection( _direction );
            // Asked for last, so the caller gets the object with its position and direction
            // already set.
            return _entity->getEmbedding();
        }
    }

    PyObject * ScriptMethod::createEntity( std::string _type, const mt::vec2f & _position, const mt::vec2f & _direction )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr )
        {
            return nullptr;
        }
        return s_place( engine->createEntity( _type ), _position, _direction );
    }

    PyObject * ScriptMethod::createEntityFromXml( const std::string & _type, const std::string & _xml, const mt::vec2f & _position, const mt::vec2f & _direction )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr )
        {
            return nullptr;
        }
        return s_place( engine->createEntityWithXml( _type, _xml ), _position, _direction );
    }
}
