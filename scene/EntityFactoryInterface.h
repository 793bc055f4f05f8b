#pragma once

#include <string>

namespace Tovik
{
    class Node;

    // The script bridge's entity types, as the node factory needs them: a
    // type name no node kind registered may name a script entity. Whoever
    // builds entities puts it in Holder<EntityFactoryInterface>; without
    // one, no name is an entity type.
    class EntityFactoryInterface
    {
    public:
        virtual bool isEntityType( const std::string & _type ) = 0;
        // A new entity of the type, its description loaded and "onLoader"
        // called; null when it cannot be made.
        virtual Node * createEntity( const std::string & _type ) = 0;

    protected:
        ~EntityFactoryInterface() = default;
    };
}
