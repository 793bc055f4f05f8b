#pragma once

#include "scene/Layer.h"

namespace Tovik
{
    // The plain parallax layer: it draws its nodes with the render camera's
    // viewport scaled by its factor, so a factor below 1 scrolls slower than
    // the camera moves.
    class Layer2D
        : public Layer
    {
    public:
        Layer2D();
        ~Layer2D() override;

        static void * genObject( void * _data );

    public:
        void setParallaxFactor( const mt::vec2f & _factor );
        const mt::vec2f & getParallaxFactor() const;

        // Point + factor x the render camera's viewport begin, per axis.
        mt::vec2f screenToLocal( const mt::vec2f & _point );

    public:
        // The render area, then the children through the render visitor with
        // the camera's parallax set to this layer's factor for the pass; the
        // camera is left as it was found.
        void render( unsigned int _debugMask ) override;
        void loader( XmlElement * _element ) override;

        bool testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox ) override;
        // Moves the layer itself.
        void setOffsetPosition( const mt::vec2f & _offset ) override;
        mt::vec2f calcScreenPosition( const Viewport & _viewport, Node * _node ) override;

    protected:
        void _addChildren( Node * _node ) override;
        // Only inside a scene; a layer has no debug outline.
        bool _activate() override;

    protected:
        mt::vec2f m_factor;
    };
}
