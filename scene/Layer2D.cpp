/*
 * Draws child nodes with a per-axis parallax factor and applies the same factor when it converts
 * between screen and layer, so that picking matches the picture. For drawing, the factor is lent
 * to the shared render camera during the pass and the camera's own is put back afterwards. For the
 * tests, it scales a local copy of the viewport before the base class does the maths. The layer
 * needs its scene set before it can be activated.
 */
#include "scene/Layer2D.h"

#include "scene/Camera2D.h"
#include "scene/VisitorRenderLayer2D.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    Layer2D::Layer2D()
        : m_factor( 0.f, 0.f )
    {
    }

    Layer2D::~Layer2D()
    {
    }

    void * Layer2D::genObject( void * _data )
    {
        (void)_data;
        Layer2D * layer = new Layer2D();
        layer->setType( "Layer2D" );
        // Cast to Node before the type is lost: whoever receives the void pointer must cast it
        // back to Node, not to Layer2D.
        return static_cast<Node *>( layer );
    }

    void Layer2D::setParallaxFactor( const mt::vec2f & _factor )
    {
        m_factor = _factor;
    }

    const mt::vec2f & Layer2D::getParallaxFactor() const
    {
        return m_factor;
    }

    mt::vec2f Layer2D::screenToLocal( const mt::vec2f & _point )
    {
        Camera2D * camera = renderCamera();
        if( camera == nullptr )
        {
            return _point;
        }
        // With factor (0.5, 1), a viewport beginning at (200, 100) and the point (10, 10), the
        // result is (110, 110). The layer's own position is not subtracted.
        return _point + mt::mul_v2_v2( m_factor, camera->getViewport().begin );
    }

    void Layer2D::render( unsigned int _debugMask )
    {
        Layer::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            renderEngine->beginLayer2D();
        }

        Camera2D * camera = renderCamera();
        mt::vec2f parallax( 1.f, 1.f );
        if( camera != nullptr )
        {
            parallax = camera->getParallax();
            // Set before the view matrix is read and kept until the children are drawn, so that
            // both work with this layer's factor.
            camera->setParallax( m_factor );
            if( renderEngine != nullptr )
            {
                renderEngine->setViewMatrix( camera->getViewMatrix() );
            }
        }

        VisitorRenderLayer2D visitor( _debugMask );
        visitChildrenToRender_( &visitor );

        if( camera != nullptr )
        {
            // Without this the next user of the camera would inherit this layer's factor.
            camera->setParallax( parallax );
        }
        if( renderEngine != nullptr )
        {
            renderEngine->endLayer2D();
        }
    }

    void Layer2D::loader( XmlElement * _element )
    {
        Layer::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Parallax" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Factor" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_factor, _element->getAttributeValue() );
                }
            }
        }
    }

    bool Layer2D::testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox )
    {
        Viewport viewport = _viewport;
        viewport.parallax( m_factor );
        return Layer::testBoundingBox( viewport, _layerBox, _screenBox );
    }

    void Layer2D::setOffsetPosition( const mt::vec2f & _offset )
    {
        setLocalPosition( _offset );
    }

    mt::vec2f Layer2D::calcScreenPosition( const Viewport & _viewport, Node * _node )
    {
        Viewport viewport = _viewport;
        // Scales the copy only, as the caller's viewport may serve other layers. At factor 0.5 a
        // begin of 200 counts as 100, so a node at world x 150 appears at screen x 50.
        viewport.parallax( m_factor );
        return Layer::calcScreenPosition( viewport, _node );
    }

    void Layer2D::_addChildren( Node * _node )
    {
        _node->setLayer( this );
    }

    bool Layer2D::_activate()
    {
        return m_scene != nullptr;
    }
}
