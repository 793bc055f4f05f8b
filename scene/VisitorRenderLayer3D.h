#pragma once

#include "scene/VisitorAdapter.h"

namespace Tovik
{
    // Draws a 3-D layer's nodes in tree order with no visibility test: a
    // renderable node draws itself and then its children under the same
    // rule; a node that is not renderable is skipped with its subtree. A
    // nested 2-D layer draws itself.
    class VisitorRenderLayer3D
        : public VisitorAdapter<VisitorRenderLayer3D>
    {
    public:
        explicit VisitorRenderLayer3D( unsigned int _debugMask );

    public:
        void visit( Node * _node );
        void visit( Layer2D * _layer );

    private:
        unsigned int m_debugMask;
    };
}
