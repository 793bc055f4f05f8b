#include "scene/VisitorRenderLayer2DPool.h"

#include "scene/Camera2D.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "interfaces/RenderImageInterface.h"

namespace Tovik
{
    VisitorRenderLayer2DPool::VisitorRenderLayer2DPool( const Layer2DAccumulator::TVectorImageRect & _tiles, float _gridSize )
        : m_tiles( _tiles )
        , m_gridSize( _gridSize )
        , m_renderEngine( Holder<RenderEngine>::get() )
        , m_camera( Layer::renderCamera() )
        , m_current( nullptr )
    {
    }

    void VisitorRenderLayer2DPool::visit( Node * _node )
    {
        if( _node->isRenderable() == false )
        {
            return;
        }
        if( m_renderEngine != nullptr && m_camera != nullptr )
        {
            const mt::box2f & box = _node->getBoundingBox();
            for( const Layer2DAccumulator::ImageRect & tile : m_tiles )
            {
                if( box.maximum.y > tile.minimum.y && tile.maximum.y > box.minimum.y
                    && box.maximum.x > tile.minimum.x && tile.maximum.x > box.minimum.x )
                {
                    drawInto_( tile );
                    // No debug drawing, and no visibility test: the tile
                    // test stands for it.
                    _node->_render( 0 );
                }
            }
        }
        // Once, whatever the node overlaps: a child drawn once for each
        // tile of its parent would be blended into it as many times.
        _node->visitChildren( this );
    }

    void VisitorRenderLayer2DPool::drawInto_( const Layer2DAccumulator::ImageRect & _tile )
    {
        if( m_current == &_tile )
        {
            return;
        }
        m_current = &_tile;

        // Whatever the tile held stays: it was cleared once, when it was new.
        m_renderEngine->setRenderTarget( _tile.image->getDescription(), false );
        // The tile's own pixels, one to one.
        const mt::vec2f size( m_gridSize, m_gridSize );
        m_renderEngine->setRenderArea( mt::vec4f( 0.f, 0.f, size.x, size.y ) );
        m_renderEngine->setProjectionMatrix( m_renderEngine->getProjection2D( size ) );

        const Viewport & viewport = m_camera->getViewport();
        m_camera->setLocalPosition( _tile.minimum + ( viewport.end - viewport.begin ) * 0.5f );
        m_renderEngine->setViewMatrix( m_camera->getViewMatrix() );
    }
}
