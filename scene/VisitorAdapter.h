#pragma once

#include "scene/Camera2D.h"
#include "scene/Layer2D.h"
#include "scene/LayerScene.h"
#include "scene/Visitor.h"

namespace Tovik
{
    // Turns the entries of Visitor into calls of the concrete visitor's
    // visit overloads, so a concrete visitor derives from the adapter made
    // for itself and writes only visit functions; the most specific
    // overload the concrete visitor has is chosen.
    //
    // The kinds of the node-kinds layer (sprites, hot spots, ...) never
    // enter through their own entries: Node::visit hands every node over
    // as a Node. This layer cannot see their bases to pass them on, so
    // their entries do nothing.
    template<class T>
    class VisitorAdapter
        : public Visitor
    {
    public:
        void visit_impl( Node * _node ) override
        {
            static_cast<T *>( this )->visit( _node );
        }

        void visit_impl( Layer2D * _node ) override
        {
            static_cast<T *>( this )->visit( _node );
        }

        void visit_impl( LayerScene * _node ) override
        {
            static_cast<T *>( this )->visit( _node );
        }

        // The camera as its node part.
        void visit_impl( Camera2D * _node ) override
        {
            static_cast<T *>( this )->visit( static_cast<Node *>( _node ) );
        }

        void visit_impl( Sprite * ) override {}
        void visit_impl( Animation * ) override {}
        void visit_impl( Track * ) override {}
        void visit_impl( Arrow * ) override {}
        void visit_impl( HotSpot * ) override {}
        void visit_impl( TextField * ) override {}
        void visit_impl( SoundEmitter * ) override {}
        void visit_impl( Emitter * ) override {}
        void visit_impl( Point * ) override {}
        void visit_impl( RigidBody2D * ) override {}
        void visit_impl( TileMap * ) override {}
        void visit_impl( Entity * ) override {}

    protected:
        ~VisitorAdapter() = default;
    };
}
