#pragma once

#include "scene/VisitorAdapter.h"

namespace Tovik
{
    // Draws a looping layer's nodes: each renderable node where it is, when
    // visible, and once more one width to the right or, failing that, to
    // the left when that copy would be on screen, by moving the render
    // camera's offset for the copy. Every node is judged by itself: one
    // that is not renderable still has its children visited. A nested 2-D
    // or scene layer draws itself.
    class VisitorRenderLayer2DLoop
        : public VisitorAdapter<VisitorRenderLayer2DLoop>
    {
    public:
        // The layer's size; its x is the period, in layer pixels.
        VisitorRenderLayer2DLoop( unsigned int _debugMask, const mt::vec2f & _layerSize );

    public:
        void visit( Node * _node );
        void visit( Layer2D * _layer );
        void visit( LayerScene * _layer );

    private:
        // Draws the node with the camera's offset moved by dx for it.
        void drawCopy_( Node * _node, Camera2D * _camera, float _dx );

    private:
        unsigned int m_debugMask;
        mt::vec2f m_layerSize;
    };
}
