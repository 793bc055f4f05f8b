/*
 * Keeps a polygon in node coordinates, tests points and other polygons against it, and passes
 * input to a script listener. Activation registers the node with the mouse picker and deactivation
 * withdraws it; enter and leave calls set the picked flag and raise events, while the handle
 * methods return the listener's answer. The polygon is stored with the scale already applied, and
 * each change to it rebuilds the debug outline and invalidates the bounding box. The outline is
 * made at compile time and only with a render engine, so drawing, recolouring and rebuilding check
 * it for null.
 */
#include "nodes/HotSpot.h"

#include "engine/HeldRenderObject.h"

#include "scene/Layer2D.h"
#include "scene/MousePickerSystem.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/Player.h"
#include "scene/RenderViewportInterface.h"
#include "scene/Scene.h"
#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "resources/ResourceImage.h"

#include <cmath>

namespace Tovik
{
    namespace
    {
        // The debug mask bit that draws hot-spot outlines.
        const unsigned int s_debugMaskHotSpot = 1;

        // Red while the mouse is elsewhere, yellow while the spot is picked; seen only when the
        // debug outline is drawn.
        const ColourValue s_outlineIdle( 1.f, 0.f, 0.f, 1.f );
        const ColourValue s_outlinePicked( 1.f, 1.f, 0.f, 1.f );

        // Without a camera the tests go on with a default viewport instead of failing.
        Viewport s_renderViewport()
        {
            RenderViewportInterface * camera = Holder<RenderViewportInterface>::get();
            return camera != nullptr ? camera->getRenderViewport() : Viewport();
        }
    }

    HotSpot::HotSpot()
        : m_scale( 1.f, 1.f )
        , m_globalMouseEventEnabled( false )
        , m_globalKeyEventEnabled( false )
        , m_picked( false )
        , m_outline( nullptr )
        , m_outlineImage( nullptr )
        , m_outlineStale( true )
    {
        setHandler( this );
    }

    HotSpot::~HotSpot()
    {
        // The picker and the player are given plain pointers to this node, so both must drop them
        // before the memory goes.
        if( MousePickerSystem * picker = Holder<MousePickerSystem>::get() )
        {
            picker->removeTrap( this );
        }
        leavePlayer_();
        releaseOutline_();
    }

    void * HotSpot::genObject( void * _data )
    {
        (void)_data;
        HotSpot * hotspot = new HotSpot();
        hotspot->setType( "HotSpot" );
        // Cast to Node first, because the void pointer loses the type and the receiver's cast back
        // cannot correct a differing base address.
        return static_cast<Node *>( hotspot );
    }

    void HotSpot::addPoint( const mt::vec2f & _point )
    {
        // Such a point would make every overlap test undecided, and
        // undecided counts as touching.
        if( std::isfinite( _point.x ) == false || std::isfinite( _point.y ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "HotSpot %s: point (%f; %f) is not a finite number, not added"
                , getName().c_str(), _point.x, _point.y );
            return;
        }
        // Stored already scaled, so the tests and the outline need not know the scale. With a
        // scale of (2, 0.5) the point (10, 20) is kept as (20, 10).
        m_polygon.push_back( mt::vec2f( _point.x * m_scale.x, _point.y * m_scale.y ) );
        rebuildOutline_();
        invalidateBoundingBox();
    }

    void HotSpot::clearPoints()
    {
        m_polygon.clear();
        rebuildOutline_();
        invalidateBoundingBox();
    }

    const mt::polygon & HotSpot::getPolygon() const
    {
        return m_polygon;
    }

    void HotSpot::setScale( const mt::vec2f & _scale )
    {
        // Takes the old scale out and puts the new one in: x = 20 kept at scale 2 stands for 10
        // and becomes 30 at scale 3. Points added before and after a change of scale therefore end
        // up alike.
        for( mt::vec2f & point : m_polygon )
        {
            point.x = point.x / m_scale.x * _scale.x;
            point.y = point.y / m_scale.y * _scale.y;
        }
        m_scale = _scale;
        rebuildOutline_();
        invalidateBoundingBox();
    }

    bool HotSpot::testPoint( const mt::vec2f & _point )
    {
        if( m_layer != nullptr )
        {
            const Viewport viewport = s_renderViewport();
            const mt::box2f own = getBoundingBox();
            // The point goes in as a box without size. This cheap test sorts out most misses
            // before the polygon is looked at.
            if( m_layer->testBoundingBox( viewport, own, mt::box2f( _point, _point ) ) == false )
            {
                return false;
            }
            return m_layer->testHotspot( viewport, this, m_polygon, _point );
        }

        // Must come before the loop, which starts from the last point of the polygon.
        if( m_polygon.empty() == true )
        {
            return false;
        }

        // Even-odd in world coordinates, from the edge that closes the
        // outline on.
        const mt::mat3f & m = getWorldMatrix();
        bool inside = false;
        mt::vec2f previous = mt::mul_v2_m3( m_polygon.back(), m );
        for( const mt::vec2f & point : m_polygon )
        {
            const mt::vec2f current = mt::mul_v2_m3( point, m );
            // Counts the edges crossed by a ray from the point towards greater x; an odd count
            // means inside. The first comparison lets through only edges whose ends lie on
            // different sides in y, so the division is never by zero and a corner shared by two
            // edges is not counted twice. For a square from (0, 0) to (10, 10) and the point (5,
            // 5), the left edge is crossed at 0, which does not count, and the right one at 10,
            // which does: inside.
            if( ( current.y > _point.y ) != ( previous.y > _point.y )
                && previous.x + ( _point.y - previous.y ) / ( current.y - previous.y ) * ( current.x - previous.x ) > _point.x )
            {
                inside = !inside;
            }
            previous = current;
        }
        return inside;
    }

    void HotSpot::enableGlobalMouseEvent( bool _enable )
    {
        m_globalMouseEventEnabled = _enable;
        Player * player = Holder<Player>::get();
        if( player == nullptr )
        {
            return;
        }
        if( _enable == true )
        {
            // The player holds this node until it is unregistered; leavePlayer_ sees to that on
            // release and destruction if a script does not.
            player->regGlobalMouseEventable( this );
        }
        else
        {
            player->unregGlobalMouseEventable( this );
        }
    }

    void HotSpot::enableGlobalKeyEvent( bool _enable )
    {
        m_globalKeyEventEnabled = _enable;
        Player * player = Holder<Player>::get();
        if( player == nullptr )
        {
            return;
        }
        if( _enable == true )
        {
            player->regGlobalKeyEventable( this );
        }
        else
        {
            player->unregGlobalKeyEventable( this );
        }
    }

    bool HotSpot::pick( HotSpot * _other )
    {
        // A spot never picks itself, and without a layer there is nothing to do the test, unlike
        // in testPoint, which has a way of its own.
        if( _other == this || _other == nullptr || m_layer == nullptr )
        {
            return false;
        }
        const Viewport viewport = s_renderViewport();
        const mt::box2f own = getBoundingBox();
        const mt::box2f other = _other->getBoundingBox();
        if( m_layer->testBoundingBox( viewport, own, other ) == false )
        {
            return false;
        }
        // Both polygons go in node coordinates, each together with its node, so that the layer can
        // place them.
        return m_layer->testHotspot( viewport, this, m_polygon, _other, _other->getPolygon() );
    }

    bool HotSpot::isPicked()
    {
        return m_picked;
    }

    void HotSpot::onLeave()
    {
        // State and colour change before the event, so a handler that calls isPicked gets the new
        // answer.
        m_picked = false;
        setOutlineColor_( s_outlineIdle );
        raiseNodeEvent_( EVENT_LEAVE );
    }

    void HotSpot::onEnter()
    {
        m_picked = true;
        setOutlineColor_( s_outlinePicked );
        raiseNodeEvent_( EVENT_ENTER );
    }

    bool HotSpot::_pickerActive()
    {
        if( getUpdatable() == false || updatable() == false )
        {
            return false;
        }
        Scene * scene = m_layer != nullptr ? m_layer->getScene() : nullptr;
        // Only a scene that blocks input holds the spot back; a node without a layer, or a layer
        // without a scene, counts as not blocked.
        return scene == nullptr || scene->getBlockInput() == false;
    }

    // Sends an event with the node's script object as first argument and returns what the listener
    // answered. Each format therefore starts with "O" for that object, followed by one code for
    // each further argument.
    template<class... A>
    bool HotSpot::askListener_( EEventName _event, const char * _format, A... _args )
    {
        // Stands as the answer when askEvent does not set it, so the input counts as not handled.
        bool handled = false;
        PyObject * object = takeScriptObject_();
        askEvent( handled, _event, _format, object, _args... );
        // Gives back the reference taken above; it has to be held until the call has returned.
        pyshim::decref( object );
        return handled;
    }

    // Flags go to scripts as the integers 1 and 0, floats as doubles.
    bool HotSpot::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        return askListener_( EVENT_KEY, "(OIIb)", _key, _char, _isDown == true ? 1 : 0 );
    }

    bool HotSpot::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        return askListener_( EVENT_MOUSE_BUTTON, "(OIb)", _button, _isDown == true ? 1 : 0 );
    }

    bool HotSpot::handleMouseMove( float _x, float _y, int _whell )
    {
        return askListener_( EVENT_MOUSE_MOVE, "(Offi)", static_cast<double>( _x ), static_cast<double>( _y ), _whell );
    }

    bool HotSpot::handleGlobalMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        return askListener_( EVENT_GLOBAL_MOUSE_BUTTON, "(OIb)", _button, _isDown == true ? 1 : 0 );
    }

    bool HotSpot::handleGlobalMouseMove( float _x, float _y, int _whell )
    {
        return askListener_( EVENT_GLOBAL_MOUSE_MOVE, "(Offi)", static_cast<double>( _x ), static_cast<double>( _y ), _whell );
    }

    bool HotSpot::handleGlobalKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        return askListener_( EVENT_GLOBAL_KEY, "(OIIb)", _key, _char, _isDown == true ? 1 : 0 );
    }

    void HotSpot::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }
        if( _element->compareTitle( "Point" ) == true )
        {
            // The point is (0, 0) unless the attribute supplies another value. addPoint applies
            // the present scale to it.
            mt::vec2f point( 0.f, 0.f );
            readAttributeValue( _element, "Value", point );
            addPoint( point );
        }
    }

    bool HotSpot::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            // Running without a render engine is no failure: the spot still tests and receives
            // input, it just has no outline.
            return true;
        }
        m_outline = renderEngine->createRenderObject();

        NodeImageSourceInterface * images = Holder<NodeImageSourceInterface>::get();
        m_outlineImage = images != nullptr ? images->getImageResource( "WhitePixel" ) : nullptr;

        RenderPass pass;
        pass.primitiveType = PT_LINESTRIP;
        pass.color = s_outlineIdle;
        pass.textureStages = 1;
        pass.textureStage[0].image = m_outlineImage;
        pass.textureStage[0].frame = 0;
        // This one pass must exist before rebuildOutline_ and setOutlineColor_ run, as both go
        // straight to passes[0].
        m_outline->passes.push_back( pass );

        rebuildOutline_();
        return true;
    }

    void HotSpot::_release()
    {
        leavePlayer_();
        releaseOutline_();
        Node::_release();
    }

    bool HotSpot::_activate()
    {
        if( Node::_activate() == true )
        {
            // Activation starts unpicked and raises no event for it; onEnter sets the flag when
            // the mouse is found over the spot.
            m_picked = false;
            if( MousePickerSystem * picker = Holder<MousePickerSystem>::get() )
            {
                picker->regTrap( this );
            }
        }
        return true;
    }

    void HotSpot::_deactivate()
    {
        // Cleared directly, so a spot switched off under the mouse gets no leave event from here.
        m_picked = false;
        if( MousePickerSystem * picker = Holder<MousePickerSystem>::get() )
        {
            picker->unregTrap( this );
        }
        Node::_deactivate();
    }

    void HotSpot::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( ( _debugMask & s_debugMaskHotSpot ) == 0 || m_outline == nullptr || renderEngine == nullptr )
        {
            return;
        }
        // Moves only mark the outline, so its vertices are computed at most once for a drawing,
        // however often the node moved before it.
        if( m_outlineStale == true )
        {
            rebuildOutline_();
        }
        renderEngine->renderObject( m_outline );
    }

    void HotSpot::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();
        // The outline follows the node when it is next drawn.
        m_outlineStale = true;
    }

    void HotSpot::_updateBoundingBox( mt::box2f & _box )
    {
        if( m_polygon.empty() == true )
        {
            // An empty polygon still gives a defined box: the single point (0, 0), whatever the
            // node's position.
            mt::reset_box2f( _box, mt::vec2f( 0.f, 0.f ) );
            return;
        }
        const mt::mat3f & m = getWorldMatrix();
        // The box starts at a real corner; started at zero it would always reach to the origin.
        // Corners (10, 10) and (20, 30) give a box from 10 to 20 by 10 to 30.
        mt::reset_box2f( _box, mt::mul_v2_m3( m_polygon.front(), m ) );
        for( const mt::vec2f & point : m_polygon )
        {
            mt::add_internal_point( _box, mt::mul_v2_m3( point, m ) );
        }
    }

    void HotSpot::_setListener()
    {
        Node::_setListener();
        // The names are the methods looked up on the listener. Note that the global ones put
        // "Global" before "Handle", unlike the C++ methods that raise them.
        registerEvent( EVENT_KEY, "onHandleKeyEvent", m_listener );
        registerEvent( EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent", m_listener );
        registerEvent( EVENT_MOUSE_MOVE, "onHandleMouseMove", m_listener );
        registerEvent( EVENT_GLOBAL_MOUSE_BUTTON, "onGlobalHandleMouseButtonEvent", m_listener );
        registerEvent( EVENT_GLOBAL_MOUSE_MOVE, "onGlobalHandleMouseMove", m_listener );
        registerEvent( EVENT_GLOBAL_KEY, "onGlobalHandleKeyEvent", m_listener );
        registerEvent( EVENT_LEAVE, "onLeave", m_listener );
        registerEvent( EVENT_ENTER, "onEnter", m_listener );
    }

    void HotSpot::rebuildOutline_()
    {
        if( m_outline == nullptr )
        {
            return;
        }
        // The vertices are kept in world coordinates, which is why every move of the node makes
        // them stale.
        const mt::mat3f & m = getWorldMatrix();
        m_outline->vertices.resize( m_polygon.size() );
        std::vector<uint16_t> & indices = m_outline->passes[0].indices;
        indices.clear();
        for( size_t i = 0; i != m_polygon.size(); ++i )
        {
            const mt::vec2f point = mt::mul_v2_m3( m_polygon[i], m );
            _tVertex & vertex = m_outline->vertices[i];
            vertex.pos[0] = point.x;
            vertex.pos[1] = point.y;
            vertex.pos[2] = 0.f;
            indices.push_back( static_cast<uint16_t>( i ) );
        }
        if( indices.empty() == false )
        {
            // A line strip does not close itself, so the first corner is repeated: three points
            // give the indices 0, 1, 2, 0. An empty polygon gets no index at all.
            indices.push_back( 0 );
        }
        m_outlineStale = false;
    }

    void HotSpot::setOutlineColor_( const ColourValue & _color )
    {
        if( m_outline != nullptr )
        {
            m_outline->passes[0].color = _color;
        }
    }

    void HotSpot::releaseOutline_()
    {
        releaseHeldRenderObject( m_outline );
        if( m_outlineImage != nullptr )
        {
            if( NodeImageSourceInterface * images = Holder<NodeImageSourceInterface>::get() )
            {
                images->releaseImageResource( m_outlineImage );
            }
            // Cleared so that the destructor, which calls this again after a release, does not
            // give the image back twice.
            m_outlineImage = nullptr;
        }
    }

    void HotSpot::leavePlayer_()
    {
        if( Player * player = Holder<Player>::get() )
        {
            // Both are withdrawn whatever was enabled, so the caller need not know the state of
            // the flags.
            player->unregGlobalMouseEventable( this );
            player->unregGlobalKeyEventable( this );
        }
    }
}
