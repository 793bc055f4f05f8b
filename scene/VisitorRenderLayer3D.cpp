/*
 * Walks the tree by passing itself to visitChildren after a node's own draw, so a parent is drawn
 * before the nodes below it.
 */
#include "scene/VisitorRenderLayer3D.h"

namespace Tovik
{
    VisitorRenderLayer3D::VisitorRenderLayer3D( unsigned int _debugMask )
        : m_debugMask( _debugMask )
    {
    }

    void VisitorRenderLayer3D::visit( Node * _node )
    {
        if( _node->isRenderable() == false )
        {
            return;
        }
        _node->_render( m_debugMask );
        _node->visitChildren( this );
    }

    void VisitorRenderLayer3D::visit( Layer2D * _layer )
    {
        _layer->render( m_debugMask );
    }
}
