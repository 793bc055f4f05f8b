/*
 * Draws, updates and hit-tests a 2-D layer whose content repeats along x every m_size.x units.
 * loopParallax does the central work: it lowers the x factor by whole periods, and both the render
 * and the tests place nodes through it, so what is seen and what is picked agree. A node may show
 * in its own place or one width to either side, hence the second and third tries in the tests.
 * Update and render leave the per-child work to two visitors, which are given the layer's size.
 * Each overridden method first asks loops_ and, without a usable width, hands the call to Layer2D.
 */
#include "scene/Layer2DLoop.h"

#include "scene/Camera2D.h"
#include "scene/VisitorRenderLayer2DLoop.h"
#include "scene/VisitorUpdateLayer2DLoop.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"

#include <cmath>
#include <limits>

namespace Tovik
{
    namespace
    {

        // Below this the viewport begins at the origin and the loop
        // factor would divide by (nearly) zero.
        const float s_originEpsilon = 0.0001f;

        // Moving the viewport by +dx tests the copy of a node that lies dx to its left, so the
        // node's own box needs no change.
        Viewport s_shifted( const Viewport & _viewport, float _dx )
        {
            Viewport shifted = _viewport;
            shifted.begin.x += _dx;
            shifted.end.x += _dx;
            return shifted;
        }
    }

    Layer2DLoop::Layer2DLoop()
    {
    }

    Layer2DLoop::~Layer2DLoop()
    {
    }

    void * Layer2DLoop::genObject( void * _data )
    {
        (void)_data;
        Layer2DLoop * layer = new Layer2DLoop();
        layer->setType( "Layer2DLoop" );
        return static_cast<Node *>( layer );
    }

    // The finite test is needed beside the sign test: an infinite width passes "> 0", but
    // loopParallax would then multiply 0 by infinity and get NaN.
    bool Layer2DLoop::loops_() const
    {
        return std::isfinite( m_size.x ) == true && m_size.x > 0.f;
    }

    // With width 1000, factor 0.5 and a begin of 2500, the plain parallaxed begin is 1250, one
    // whole period too far; the factor becomes 0.5 - 1 * 1000 / 2500 = 0.1, and 2500 * 0.1 = 250.
    // For a begin of -500 the floor is -1, the factor is 0.5 - 2 = -1.5 and the begin becomes 750,
    // so travel to the left lands in the first period too.
    mt::vec2f Layer2DLoop::loopParallax( const Viewport & _viewport ) const
    {
        mt::vec2f factor = m_factor;
        const float vx = _viewport.begin.x;
        if( loops_() == true && std::fabs( vx ) > s_originEpsilon )
        {
            const float w = m_size.x;
            // vx * factor.x is then the parallaxed begin less whole periods.
            factor.x = m_factor.x - std::floor( vx * m_factor.x / w ) * w / vx;
        }
        return factor;
    }

    Viewport Layer2DLoop::loopViewport_( const Viewport & _viewport ) const
    {
        Viewport viewport = _viewport;
        viewport.parallax( loopParallax( _viewport ) );
        return viewport;
    }

    // The camera's parallax is changed for the length of this call, so the steps between saving
    // and restoring it must stay in order.
    void Layer2DLoop::render( unsigned int _debugMask )
    {
        Camera2D * camera = renderCamera();
        if( loops_() == false || camera == nullptr )
        {
            Layer2D::render( _debugMask );
            return;
        }

        // Layer's step is called directly, because Layer2D::render is not run on this path.
        Layer::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            renderEngine->beginLayer2D();
        }

        const mt::vec2f parallax = camera->getParallax();
        // The bent factor has to be in place before the view matrix is fetched below, or the nodes
        // would be drawn with the old one.
        camera->setParallax( loopParallax( camera->getViewport() ) );
        if( renderEngine != nullptr )
        {
            renderEngine->setViewMatrix( camera->getViewMatrix() );
        }

        VisitorRenderLayer2DLoop visitor( _debugMask, m_size );
        visitChildren( &visitor );

        // The camera outlives this call and others read it, so it gets back the factor saved
        // above.
        camera->setParallax( parallax );
        if( renderEngine != nullptr )
        {
            renderEngine->endLayer2D();
        }
    }

    void Layer2DLoop::update( float _timing )
    {
        if( loops_() == false )
        {
            Layer2D::update( _timing );
            return;
        }
        if( isUpdatable() == false )
        {
            return;
        }
        // This flag guards the hook alone: when it is false the children are still wrapped and
        // updated below.
        if( updatable() == true )
        {
            // The hook's scripts may destroy the layer.
            DeathWatch watch( this );
            this->_update( _timing );
            if( watch.dead() == true )
            {
                // Nothing of the layer may be touched from here on, not even m_size for the
                // visitor.
                return;
            }
        }
        VisitorUpdateLayer2DLoop visitor( _timing, m_size );
        visitChildren( &visitor );
    }

    void Layer2DLoop::loader( XmlElement * _element )
    {
        Layer2D::loader( _element );
        // The width is judged at the call with a null element, so elements read before it do not
        // bring up the message.
        if( _element == nullptr && loops_() == false )
        {
            // A width of 0 would divide the camera's parallax by zero.
            LoggerOperator( __FILE__, 0 )( "Layer2DLoop \"%s\": width %f is not positive, the layer does not loop"
                , getName().c_str(), static_cast<double>( m_size.x ) );
        }
    }

    // Tries the box in place, then its copy one width to the left, then the one to the right. With
    // width 1000 and a looped viewport of 900 to 1700, a box at 50 to 100 misses at first; as it
    // starts left of 900, the viewport is tried at -100 to 700, where the box is inside.
    bool Layer2DLoop::testBoundingBox( const Viewport & _viewport, const mt::box2f & _layerBox, const mt::box2f & _screenBox )
    {
        if( loops_() == false )
        {
            return Layer2D::testBoundingBox( _viewport, _layerBox, _screenBox );
        }
        const float w = m_size.x;
        const Viewport viewport = loopViewport_( _viewport );
        bool hit = Layer::testBoundingBox( viewport, _layerBox, _screenBox );
        if( hit == false && _layerBox.maximum.x > viewport.end.x )
        {
            hit = Layer::testBoundingBox( s_shifted( viewport, w ), _layerBox, _screenBox );
        }
        if( hit == false && viewport.begin.x > _layerBox.minimum.x )
        {
            hit = Layer::testBoundingBox( s_shifted( viewport, -w ), _layerBox, _screenBox );
        }
        return hit;
    }

    // Subtracting the looped begin gives screen coordinates. With width 1000 and a begin of 900, a
    // node at 50 lies at -850, and the try with dx = 1000 finds its copy at 150.
    bool Layer2DLoop::testHotspot( const Viewport & _viewport
        , Node * _layerHotspot, const mt::polygon & _layerPolygon
        , Node * _screenHotspot, const mt::polygon & _screenPolygon )
    {
        if( loops_() == false )
        {
            return Layer2D::testHotspot( _viewport, _layerHotspot, _layerPolygon, _screenHotspot, _screenPolygon );
        }
        const float w = m_size.x;
        const Viewport viewport = loopViewport_( _viewport );
        const mt::vec2f direction = _layerHotspot->getWorldDirection();
        const mt::vec2f at = _layerHotspot->getWorldPosition() - viewport.begin;
        // The cursor's hot spot lives in screen coordinates already.
        const mt::vec2f screenDirection = _screenHotspot->getWorldDirection();
        const mt::vec2f screenAt = _screenHotspot->getWorldPosition();
        for( float dx : { 0.f, -w, w } )
        {
            if( mt::intersect_poly_poly( _layerPolygon, _screenPolygon
                , direction, mt::vec2f( at.x + dx, at.y ), screenDirection, screenAt ) == true )
            {
                return true;
            }
        }
        return false;
    }

    bool Layer2DLoop::testHotspot( const Viewport & _viewport
        , Node * _hotspot, const mt::polygon & _polygon
        , const mt::vec2f & _point )
    {
        if( loops_() == false )
        {
            return Layer2D::testHotspot( _viewport, _hotspot, _polygon, _point );
        }
        const float w = m_size.x;
        const Viewport viewport = loopViewport_( _viewport );
        const mt::vec2f direction = _hotspot->getWorldDirection();
        const mt::vec2f at = _hotspot->getWorldPosition() - viewport.begin;
        // The same three places as in the polygon test, so a point and a polygon cursor find the
        // same copies.
        for( float dx : { 0.f, -w, w } )
        {
            if( pointInPlacedPolygon_( _polygon, direction, mt::vec2f( at.x + dx, at.y ), _point ) == true )
            {
                return true;
            }
        }
        return false;
    }

    // Picks one of the places where the node may appear. A node at 50 under a begin of 900 gives
    // -850 and, with width 1000, 150. There is one shift at most, so a node hidden in both places
    // still gets a position outside the window: -50 becomes 950 in a window 800 wide.
    mt::vec2f Layer2DLoop::calcScreenPosition( const Viewport & _viewport, Node * _node )
    {
        if( loops_() == false )
        {
            return Layer2D::calcScreenPosition( _viewport, _node );
        }
        const float w = m_size.x;
        mt::vec2f position = _node->getWorldPosition() - loopViewport_( _viewport ).begin;

        // The window's width, not the content's: the screen as shown.
        // Before there is a window nothing wraps to the left.
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        const unsigned int window = renderEngine != nullptr ? renderEngine->getWindowResolution().getWidth() : 0;
        // No finite position reaches infinity, which turns off the shift to the left below.
        const float windowWidth = window != 0 ? static_cast<float>( window ) : std::numeric_limits<float>::infinity();

        if( position.x < 0.f )
        {
            position.x += w;
        }
        else if( position.x >= windowWidth )
        {
            position.x -= w;
        }
        return position;
    }
}
