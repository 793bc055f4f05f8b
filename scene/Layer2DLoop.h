#pragma once

#include "scene/Layer2D.h"

namespace Tovik
{
    // A 2-D layer whose content repeats along x with a period of the
    // layer's width, for endless scrolling backgrounds: the camera may
    // travel without end while the nodes stay within one period. Its
    // direct children are kept inside [0, width) by its update; its render
    // bends the camera's parallax so that the part seen always begins in
    // the first period, and draws a node a second time one width to the
    // side when that copy is on screen. Hot-spot tests and screen positions
    // of its nodes know the copies too.
    //
    // A layer without a positive width does not loop (its loader says so
    // once): it behaves as a plain 2-D layer.
    class Layer2DLoop
        : public Layer2D
    {
    public:
        Layer2DLoop();
        ~Layer2DLoop() override;

        static void * genObject( void * _data );

    public:
        // The factor that makes a viewport beginning at the given one
        // begin inside the first period once parallaxed: x is the layer's
        // own factor reduced by whole widths, y is the layer's.
        mt::vec2f loopParallax( const Viewport & _viewport ) const;

    public:
        void render( unsigned int _debugMask ) override;
        // Wraps the direct children into the period, one width an update,
        // then updates them; the layer's own hook runs first.
        void update( float _timing ) override;
        void loader( XmlElement * _element ) override;

        bool testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox ) override;
        bool testHotspot( const Viewport & _viewport
            , Node * _layerHotspot, const mt::polygon & _layerPolygon
            , Node * _screenHotspot, const mt::polygon & _screenPolygon ) override;
        bool testHotspot( const Viewport & _viewport
            , Node * _hotspot, const mt::polygon & _polygon
            , const mt::vec2f & _point ) override;
        // The position on the screen, wrapped by one width into the window.
        mt::vec2f calcScreenPosition( const Viewport & _viewport, Node * _node ) override;

    private:
        // A positive, finite width: a period to loop over.
        bool loops_() const;
        // The viewport with the loop parallax applied.
        Viewport loopViewport_( const Viewport & _viewport ) const;
    };
}
