#include "scene/VisitorRenderLayer2D.h"

namespace Tovik
{
    VisitorRenderLayer2D::VisitorRenderLayer2D( unsigned int _debugMask )
        : m_debugMask( _debugMask )
    {
    }

    void VisitorRenderLayer2D::visit( Node * _node )
    {
        // Node::render is exactly this rule: a renderable, visible node
        // draws itself and then its children, each under the same rule;
        // anything else is skipped with its subtree.
        _node->render( m_debugMask );
    }

    void VisitorRenderLayer2D::visit( Layer2D * _layer )
    {
        _layer->render( m_debugMask );
    }
}
