#include "nodes/Arrow.h"

#include "nodes/HotSpot.h"

#include "scene/Game.h"
#include "scene/Player.h"
#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"

#include <cmath>

namespace Tovik
{
    namespace
    {
        const char * const s_hotSpotName = "MainHotSpotArrow";

        // A coordinate kept inside [0, _limit]; a move that is not a number
        // leaves it where it was.
        float s_clamp( float _value, float _previous, float _limit )
        {
            if( std::isnan( _value ) == true )
            {
                return _previous;
            }
            if( _value < 0.f )
            {
                return 0.f;
            }
            if( _value > _limit )
            {
                return _limit;
            }
            return _value;
        }
    }

    Arrow::Arrow()
        : m_offsetClick( 0.f, 0.f )
        , m_window( 0, 0 )
        , m_currentHotSpot( nullptr )
        , m_ownHotSpot( nullptr )
        , m_retiredHotSpot( nullptr )
        , m_hiddenByScript( false )
    {
    }

    Arrow::~Arrow()
    {
        if( m_retiredHotSpot != nullptr )
        {
            m_retiredHotSpot->destroy();
        }

        // A script may destroy the cursor that the game and the player hold.
        if( Game * game = Holder<Game>::get() )
        {
            game->forgetArrow( this );
        }
        if( Player * player = Holder<Player>::get() )
        {
            player->forgetArrow( this );
        }
    }

    void * Arrow::genObject( void * _data )
    {
        (void)_data;
        Arrow * arrow = new Arrow();
        arrow->setType( "Arrow" );
        return static_cast<Node *>( arrow );
    }

    void Arrow::setOffsetClick( const mt::vec2f & _offset )
    {
        m_offsetClick = _offset;
    }

    const mt::vec2f & Arrow::getOffsetClick() const
    {
        return m_offsetClick;
    }

    Node * Arrow::getArrowNode()
    {
        return this;
    }

    void Arrow::setWindow( const Resolution & _window )
    {
        m_window = _window;
    }

    void Arrow::onMouseMove( float _dx, float _dy )
    {
        const mt::vec2f & position = getLocalPosition();
        const float width = static_cast<float>( m_window.getWidth() );
        const float height = static_cast<float>( m_window.getHeight() );
        setLocalPosition( mt::vec2f(
            s_clamp( position.x + _dx, position.x, width ),
            s_clamp( position.y + _dy, position.y, height ) ) );
    }

    void Arrow::onMouseLeave()
    {
        Node::hide( true );
    }

    void Arrow::onMouseEnter()
    {
        if( m_hiddenByScript == false )
        {
            Node::hide( false );
        }
    }

    void Arrow::addHotSpot( HotSpot * _hotspot )
    {
        HotSpot * previous = m_currentHotSpot;
        if( previous != nullptr )
        {
            const bool own = previous == m_ownHotSpot;
            // Unlinked, it is no longer the current one (_removeChildren).
            removeChildren( previous );
            if( own == true && previous != _hotspot )
            {
                // Only one is kept: an earlier one is never picked again.
                if( m_retiredHotSpot != nullptr )
                {
                    m_retiredHotSpot->destroy();
                }
                m_retiredHotSpot = previous;
            }
        }
        m_ownHotSpot = nullptr;
        // Only a child is current: the arrow hears when a child goes. One
        // that cannot be a child (the arrow lies inside it) is refused, with
        // addChildren's line; one that is a child already logs and stays.
        if( _hotspot == nullptr )
        {
            return;
        }
        addChildren( _hotspot );
        if( isChildren( _hotspot, false ) == false )
        {
            return;
        }
        _hotspot->activate();
        m_currentHotSpot = _hotspot;
    }

    HotSpot * Arrow::getCurrentHotSpot() const
    {
        return m_currentHotSpot;
    }

    void Arrow::hide( bool _value )
    {
        Node::hide( _value );
        m_hiddenByScript = _value;
    }

    mt::vec2f Arrow::getScreenPosition()
    {
        return getLocalPosition();
    }

    void Arrow::loader( XmlElement * _element )
    {
        if( _element != nullptr && _element->compareTitle( "Arrow" ) == true )
        {
            _element->pushListener( makeXmlElementListener( this, &Arrow::loaderArrow_ ) );
        }
    }

    void Arrow::loaderArrow_( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element != nullptr && _element->compareTitle( "ClickOffset" ) == true )
        {
            readAttributeValue( _element, "Value", m_offsetClick );
        }
    }

    bool Arrow::_compile()
    {
        // A compile after a release keeps the hot spot it made before, so
        // the picker never holds a second one; its point follows the click
        // offset of now.
        HotSpot * hotspot = m_ownHotSpot;
        if( hotspot == nullptr || hotspot != m_currentHotSpot || isChildren( hotspot, false ) == false )
        {
            hotspot = new HotSpot();
            hotspot->setName( s_hotSpotName );
            if( addChildren( hotspot ) == false )
            {
                delete hotspot;
                return false;
            }
            m_currentHotSpot = hotspot;
            m_ownHotSpot = hotspot;
        }
        hotspot->clearPoints();
        hotspot->addPoint( mt::vec2f( -m_offsetClick.x, -m_offsetClick.y ) );
        return hotspot->activate();
    }

    void Arrow::_release()
    {
    }

    void Arrow::_removeChildren( Node * _node )
    {
        // A hot spot that leaves the arrow, because a script took it out,
        // gave it to another node or destroyed it, points for the cursor no
        // more: the picker must never be handed one that is gone.
        if( _node != nullptr && _node == m_currentHotSpot )
        {
            m_currentHotSpot = nullptr;
        }
        if( _node != nullptr && _node == m_ownHotSpot )
        {
            m_ownHotSpot = nullptr;
        }
    }

    bool Arrow::_activate()
    {
        Node::_activate();
        return true;
    }

    void Arrow::_update( float _timing )
    {
        (void)_timing;
    }
}
