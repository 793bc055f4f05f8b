#pragma once

#include "scene/EntityFactoryInterface.h"

namespace Tovik
{
    // The script engine's entity types as the node factory meets them: a
    // scene's description names an entity type where it names a node kind,
    // and the script engine makes it from the type's script class.
    class ScriptEntityFactory final
        : public EntityFactoryInterface
    {
    public:
        // False while there is no script engine.
        bool isEntityType( const std::string & _type ) override;
        Node * createEntity( const std::string & _type ) override;
    };
}
