#pragma once

#include "scene/VisitorAdapter.h"

namespace Tovik
{
    // Draws a 2-D layer's nodes with the debug mask of the frame: a node
    // that is not renderable or not visible under the render camera is
    // skipped with its whole subtree; a nested 2-D layer draws itself.
    class VisitorRenderLayer2D
        : public VisitorAdapter<VisitorRenderLayer2D>
    {
    public:
        explicit VisitorRenderLayer2D( unsigned int _debugMask );

    public:
        void visit( Node * _node );
        void visit( Layer2D * _layer );

    private:
        unsigned int m_debugMask;
    };
}
