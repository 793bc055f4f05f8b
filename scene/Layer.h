#pragma once

#include "scene/Node.h"

#include "foundation/Viewport.h"
#include "mt/box2f.h"
#include "mt/polygon.h"
#include "mt/vec4f.h"

#include <string>

namespace Tovik
{
    class Camera2D;
    class Scene;

    // A direct child of a scene that holds nodes and decides how they map
    // between the screen (the window's content coordinates, where the
    // cursor lives) and the layer. The tests below serve the hot spots'
    // picking; they never change the layer. A hot spot passes itself as a
    // node with its outline, so the layers need not know the kind.
    class Layer
        : public Node
    {
    public:
        Layer();
        ~Layer() override;

    public:
        // Stores the flag and, inside a scene, becomes its main layer
        // whatever the value.
        void setMain( bool _main );
        bool isMain() const;

        void setScene( Scene * _scene );
        Scene * getScene() const;

        void setSize( const mt::vec2f & _size );
        const mt::vec2f & getSize() const;

        void setRenderArea( const mt::vec4f & _renderArea );
        const mt::vec4f & getRenderArea() const;

    public:
        void loader( XmlElement * _element ) override;

        // The player's render camera, which the layers shift while they
        // draw; null without a player or a camera.
        static Camera2D * renderCamera();

    protected:
        // Hands the render area to the render engine.
        void _render( unsigned int _debugMask ) override;
        // A layer's box is only the union of its children's.
        void _updateBoundingBox( mt::box2f & _box ) override;

    public:
        // Strict overlap of the layer box and the screen box moved by the
        // viewport's begin corner: touching edges do not overlap.
        virtual bool testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox );
        // The layer hot spot placed at its screen position against the
        // screen hot spot placed at its world position, both by their world
        // directions.
        virtual bool testHotspot( const Viewport & _viewport
            , Node * _layerHotspot, const mt::polygon & _layerPolygon
            , Node * _screenHotspot, const mt::polygon & _screenPolygon );
        // Even-odd test of a screen point against the hot spot's outline
        // placed at its screen position; an empty outline is never hit.
        virtual bool testHotspot( const Viewport & _viewport
            , Node * _hotspot, const mt::polygon & _polygon
            , const mt::vec2f & _point );
        virtual void setOffsetPosition( const mt::vec2f & _offset );
        virtual void setRenderTarget( const std::string & _target );
        // The node's world position minus the viewport's begin corner.
        virtual mt::vec2f calcScreenPosition( const Viewport & _viewport, Node * _node );

    protected:
        // Where a node of this layer appears on the screen now: measured
        // against the render camera's viewport, or the given one when no
        // camera is published.
        mt::vec2f screenPositionOf_( const Viewport & _viewport, Node * _node );
        // Even-odd test of the point against the outline turned by the unit
        // direction and moved to the position; an empty outline is never hit.
        static bool pointInPlacedPolygon_( const mt::polygon & _polygon
            , const mt::vec2f & _direction, const mt::vec2f & _position
            , const mt::vec2f & _point );

    protected:
        bool m_main;
        mt::vec2f m_size;
        mt::vec4f m_renderArea;
        Scene * m_scene;
    };
}
