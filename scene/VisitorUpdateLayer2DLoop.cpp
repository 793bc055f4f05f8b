/*
 * Wraps a child before its update, so the update already works from the new position: with width
 * 1000, x 1000 becomes 0 and x -10 becomes 990.
 */
#include "scene/VisitorUpdateLayer2DLoop.h"

namespace Tovik
{
    VisitorUpdateLayer2DLoop::VisitorUpdateLayer2DLoop( float _timing, const mt::vec2f & _layerSize )
        : m_timing( _timing )
        , m_layerSize( _layerSize )
    {
    }

    void VisitorUpdateLayer2DLoop::visit( Node * _node )
    {
        const float w = m_layerSize.x;
        const float x = _node->getLocalPosition().x;
        if( x >= w )
        {
            _node->translate( mt::vec2f( -w, 0.f ) );
        }
        else if( x < 0.f )
        {
            _node->translate( mt::vec2f( w, 0.f ) );
        }
        _node->update( m_timing );
    }
}
