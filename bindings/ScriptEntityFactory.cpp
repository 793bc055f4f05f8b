/*
 * Forwards the node factory's entity calls to the script engine, which is looked up afresh on each
 * call and not kept.
 */
#include "bindings/ScriptEntityFactory.h"

#include "foundation/Holder.h"
#include "nodes/Entity.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    bool ScriptEntityFactory::isEntityType( const std::string & _type )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        return engine != nullptr && engine->isEntityType( _type ) == true;
    }

    Node * ScriptEntityFactory::createEntity( const std::string & _type )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine == nullptr )
        {
            // Without an engine no entity can be made, so callers must expect null.
            return nullptr;
        }
        return engine->createEntity( _type );
    }
}
