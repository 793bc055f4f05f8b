#include "nodes/Arrow.h"

#include "nodes/HotSpot.h"

#include "scene/XmlAttributeValue.h"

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
        if( m_currentHotSpot != nullptr )
        {
            removeChildren( m_currentHotSpot );
            if( m_currentHotSpot == m_ownHotSpot && m_currentHotSpot != _hotspot )
            {
                // Only one is kept: an earlier one is never picked again.
                if( m_retiredHotSpot != nullptr )
                {
                    m_retiredHotSpot->destroy();
                }
                m_retiredHotSpot = m_ownHotSpot;
            }
        }
        addChildren( _hotspot );
        if( _hotspot != nullptr )
        {
            _hotspot->activate();
        }
        m_currentHotSpot = _hotspot;
        m_ownHotSpot = nullptr;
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
