#pragma once

#include "scene/VisitorAdapter.h"

namespace Tovik
{
    // Updates a looping layer's direct children, first bringing each one
    // whose x has left the period [0, width) back by one width: a node
    // further out comes in over several updates, and one whose x is not a
    // number stays where it is. It does not descend: a node's update runs
    // its subtree.
    class VisitorUpdateLayer2DLoop
        : public VisitorAdapter<VisitorUpdateLayer2DLoop>
    {
    public:
        // Milliseconds; the layer's size, whose x is the period.
        VisitorUpdateLayer2DLoop( float _timing, const mt::vec2f & _layerSize );

    public:
        void visit( Node * _node );

    private:
        float m_timing;
        mt::vec2f m_layerSize;
    };
}
