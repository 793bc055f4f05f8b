#pragma once

#include <string>

namespace Tovik
{
    class Node;

    // What nodes need of the node factory: children made by type name while
    // a description loads, and the hand-back of a destroyed node. The
    // factory implements it and puts itself in Holder<NodeFactoryInterface>;
    // without one, no child is made and a destroyed node deletes itself.
    class NodeFactoryInterface
    {
    public:
        // A new node of a registered type, its type name set; null, silently,
        // for a type the factory cannot make.
        virtual Node * createNode( const std::string & _type ) = 0;

        // Deletes a node that has been destroyed; null is ignored.
        virtual void releaseNode( Node * _node ) = 0;

    protected:
        ~NodeFactoryInterface() = default;
    };
}
