/*
 * Shows a layer that wraps around in x by drawing a node up to twice: at its own place, and again
 * with the render camera's offset shifted by one layer width. The camera is shared state:
 * drawCopy_ puts its offset back but leaves the shifted view matrix in the engine, so visit sets
 * the matrix anew before a node's own draw. Children are visited after both draws of their parent,
 * when the offset is restored.
 */
#include "scene/VisitorRenderLayer2DLoop.h"


#include "engine/RenderEngine.h"
#include "foundation/Holder.h"

namespace Tovik
{
    VisitorRenderLayer2DLoop::VisitorRenderLayer2DLoop( unsigned int _debugMask, const mt::vec2f & _layerSize )
        : m_debugMask( _debugMask )
        , m_layerSize( _layerSize )
    {
    }

    void VisitorRenderLayer2DLoop::visit( Node * _node )
    {
        if( _node->isRenderable() == false )
        {
            _node->visitChildren( this );
            return;
        }

        Camera2D * camera = Layer::renderCamera();
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( camera != nullptr && renderEngine != nullptr )
        {
            renderEngine->setViewMatrix( camera->getViewMatrix() );
        }

        if( _node->checkVisibility() == true )
        {
            _node->_render( m_debugMask );
        }

        if( camera != nullptr )
        {
            const float w = m_layerSize.x;
            const mt::box2f & box = _node->getBoundingBox();
            const Viewport & viewport = camera->getViewport();
            const mt::vec2f period( w, 0.f );
            // At most one copy, the right-hand one first.
            if( viewport.testRectangle( box.minimum + period, box.maximum + period ) == true )
            {
                // Moving the camera left by w shows the node w further right: with w = 1000, a
                // node at x 100 appears where x 1100 would.
                drawCopy_( _node, camera, -w );
            }
            else if( viewport.testRectangle( box.minimum - period, box.maximum - period ) == true )
            {
                drawCopy_( _node, camera, w );
            }
        }

        // Each child makes its own copy decision.
        _node->visitChildren( this );
    }

    void VisitorRenderLayer2DLoop::drawCopy_( Node * _node, Camera2D * _camera, float _dx )
    {
        // Kept by value, so the exact offset returns; subtracting _dx again could leave a rounding
        // error.
        const mt::vec2f offset = _camera->getOffset();
        _camera->setOffset( mt::vec2f( offset.x + _dx, offset.y ) );
        if( RenderEngine * renderEngine = Holder<RenderEngine>::get() )
        {
            renderEngine->setViewMatrix( _camera->getViewMatrix() );
        }
        // Judged against the moved viewport.
        if( _node->checkVisibility() == true )
        {
            _node->_render( m_debugMask );
        }
        // The next node sets the view matrix again.
        _camera->setOffset( offset );
    }

    void VisitorRenderLayer2DLoop::visit( Layer2D * _layer )
    {
        _layer->render( m_debugMask );
    }

    void VisitorRenderLayer2DLoop::visit( LayerScene * _layer )
    {
        _layer->render( m_debugMask );
    }
}
