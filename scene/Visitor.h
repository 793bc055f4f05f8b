#pragma once

namespace Tovik
{
    class Node;
    class Sprite;
    class Animation;
    class Layer2D;
    class Track;
    class Arrow;
    class HotSpot;
    class TextField;
    class SoundEmitter;
    class Emitter;
    class Point;
    class RigidBody2D;
    class TileMap;
    class Camera2D;
    class Entity;
    class LayerScene;

    // The traversal of a layer's nodes: one entry per node kind. A node
    // enters through Node::visit, which always takes the Node entry, and a
    // visitor descends with Node::visitChildren.
    class Visitor
    {
    public:
        virtual void visit_impl( Node * _node ) = 0;
        virtual void visit_impl( Sprite * _node ) = 0;
        virtual void visit_impl( Animation * _node ) = 0;
        virtual void visit_impl( Layer2D * _node ) = 0;
        virtual void visit_impl( Track * _node ) = 0;
        virtual void visit_impl( Arrow * _node ) = 0;
        virtual void visit_impl( HotSpot * _node ) = 0;
        virtual void visit_impl( TextField * _node ) = 0;
        virtual void visit_impl( SoundEmitter * _node ) = 0;
        virtual void visit_impl( Emitter * _node ) = 0;
        virtual void visit_impl( Point * _node ) = 0;
        virtual void visit_impl( RigidBody2D * _node ) = 0;
        virtual void visit_impl( TileMap * _node ) = 0;
        virtual void visit_impl( Camera2D * _node ) = 0;
        virtual void visit_impl( Entity * _node ) = 0;
        virtual void visit_impl( LayerScene * _node ) = 0;

    protected:
        // Visitors live on the stack of the pass that uses them.
        ~Visitor() = default;
    };
}
