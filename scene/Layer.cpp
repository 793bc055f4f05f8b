/*
 * Maps nodes between layer and screen space for drawing and for hot spot picking. The loader fills
 * the main flag, size and render area from XML, and drawing passes that area to the render engine.
 * The hot spot tests go through screenPositionOf_, which picks a viewport and calls the virtual
 * calcScreenPosition, so a derived layer changes picking by overriding that one step. The box test
 * uses the viewport it is given. The player, engine and camera come from Holder and may be null;
 * the nodes passed in must not be.
 */
#include "scene/Layer.h"

#include "scene/Player.h"
#include "scene/RenderViewportInterface.h"
#include "scene/Scene.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    Layer::Layer()
        : m_main( false )
        , m_size( 0.f, 0.f )
        , m_renderArea( 0.f, 0.f, 0.f, 0.f )
        , m_scene( nullptr )
    {
    }

    Layer::~Layer()
    {
    }

    void Layer::setMain( bool _main )
    {
        m_main = _main;
        // Without a scene only the flag is kept, and setScene does not replay it to the scene
        // later.
        if( m_scene != nullptr )
        {
            m_scene->setMainLayer( this );
        }
    }

    bool Layer::isMain() const
    {
        return m_main;
    }

    void Layer::setScene( Scene * _scene )
    {
        m_scene = _scene;
    }

    Scene * Layer::getScene() const
    {
        return m_scene;
    }

    void Layer::setSize( const mt::vec2f & _size )
    {
        m_size = _size;
    }

    const mt::vec2f & Layer::getSize() const
    {
        return m_size;
    }

    void Layer::setRenderArea( const mt::vec4f & _renderArea )
    {
        m_renderArea = _renderArea;
    }

    const mt::vec4f & Layer::getRenderArea() const
    {
        return m_renderArea;
    }

    void Layer::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Main" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    bool main = false;
                    XmlParserCast::attribute_value_cast( main, _element->getAttributeValue() );
                    // Goes through the setter, unlike the size and the render area, so that a
                    // scene already set learns of its main layer.
                    setMain( main );
                }
            }
        }
        else if( _element->compareTitle( "Size" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_size, _element->getAttributeValue() );
                }
            }
        }
        else if( _element->compareTitle( "RenderArea" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_renderArea, _element->getAttributeValue() );
                }
            }
        }
    }

    // Looked up on every call instead of being cached, so a change of player or camera is picked
    // up. Callers must check for null.
    Camera2D * Layer::renderCamera()
    {
        Player * player = Holder<Player>::get();
        return player != nullptr ? player->getRenderCamera2D() : nullptr;
    }

    void Layer::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            // (0, 0, 0, 0) on the window is the whole letterboxed area.
            renderEngine->setRenderArea( m_renderArea );
        }
    }

    void Layer::_updateBoundingBox( mt::box2f & _box )
    {
        (void)_box;
    }

    bool Layer::testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox )
    {
        // With begin.x = 200 a screen box spanning x 10..30 becomes 210..230; a layer box starting
        // at x = 230 only touches it, 230 > 230 fails, and there is no overlap.
        mt::box2f moved( _screenBox.minimum + _viewport.begin, _screenBox.maximum + _viewport.begin );
        return _layerBox.maximum.y > moved.minimum.y
            && moved.maximum.y > _layerBox.minimum.y
            && _layerBox.maximum.x > moved.minimum.x
            && moved.maximum.x > _layerBox.minimum.x;
    }

    bool Layer::testHotspot( const Viewport & _viewport
        , Node * _layerHotspot, const mt::polygon & _layerPolygon
        , Node * _screenHotspot, const mt::polygon & _screenPolygon )
    {
        mt::vec2f layerPosition = screenPositionOf_( _viewport, _layerHotspot );
        // A cursor hot spot lives in screen coordinates already.
        const mt::vec2f & screenPosition = _screenHotspot->getWorldPosition();
        // Directions and positions follow the order of the polygons, layer first and screen
        // second; swapping one pair alone would place each outline with the other's transform.
        return mt::intersect_poly_poly( _layerPolygon, _screenPolygon
            , _layerHotspot->getWorldDirection(), layerPosition
            , _screenHotspot->getWorldDirection(), screenPosition );
    }

    bool Layer::testHotspot( const Viewport & _viewport
        , Node * _hotspot, const mt::polygon & _polygon
        , const mt::vec2f & _point )
    {
        return pointInPlacedPolygon_( _polygon, _hotspot->getWorldDirection(), screenPositionOf_( _viewport, _hotspot ), _point );
    }

    bool Layer::pointInPlacedPolygon_( const mt::polygon & _polygon
        , const mt::vec2f & _direction, const mt::vec2f & _position
        , const mt::vec2f & _point )
    {
        if( _polygon.empty() == true )
        {
            return false;
        }

        const mt::vec2f & d = _direction;
        const mt::vec2f & p = _position;
        // The direction serves as cosine and sine: with direction (0, 1) and position (100, 50)
        // the vertex (10, 0) lands on (100, 60). A direction that is not of unit length would also
        // scale the outline.
        auto place = [&d, &p]( const mt::vec2f & _v ) {
            return mt::vec2f( d.x * _v.x - d.y * _v.y + p.x, d.y * _v.x + d.x * _v.y + p.y );
        };

        bool inside = false;
        // Starting from the last vertex makes the first pass test the closing edge, so the outline
        // need not repeat its first point.
        mt::vec2f previous = place( _polygon.back() );
        for( const mt::vec2f & vertex : _polygon )
        {
            mt::vec2f current = place( vertex );
            // Exactly one end strictly below the point (y down), and the
            // edge strictly to the right of it at the point's height.
            if( ( current.y > _point.y ) != ( previous.y > _point.y ) )
            {
                // The ends differ in y here, so the division is never by zero, and level edges are
                // skipped. For the edge (110, 50) to (110, 60) and the point (105, 55), x is 110
                // and the crossing counts.
                float x = previous.x + ( _point.y - previous.y ) * ( current.x - previous.x ) / ( current.y - previous.y );
                if( x > _point.x )
                {
                    inside = !inside;
                }
            }
            previous = current;
        }
        return inside;
    }

    void Layer::setOffsetPosition( const mt::vec2f & _offset )
    {
        (void)_offset;
    }

    void Layer::setRenderTarget( const std::string & _target )
    {
        (void)_target;
    }

    mt::vec2f Layer::calcScreenPosition( const Viewport & _viewport, Node * _node )
    {
        return _node->getWorldPosition() - _viewport.begin;
    }

    mt::vec2f Layer::screenPositionOf_( const Viewport & _viewport, Node * _node )
    {
        RenderViewportInterface * camera = Holder<RenderViewportInterface>::get();
        // The given viewport must be unscaled: a derived calcScreenPosition applies its own
        // parallax, and scaling it beforehand would apply the factor twice.
        const Viewport & viewport = camera != nullptr ? camera->getRenderViewport() : _viewport;
        return this->calcScreenPosition( viewport, _node );
    }
}
