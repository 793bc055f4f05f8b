/*
 * Holds two shadow settings and ties the light's place in the light system's list to its
 * activation. _activate adds the node, _deactivate and the destructor take it out, and in between
 * makeShadow reads the position and both settings afresh for each shadow, so the setters need not
 * notify anyone. The light system is looked up in Holder each time and may be absent; the light
 * then stays unlisted.
 */
#include "nodes/Light2D.h"

#include "nodes/LightSystem.h"

#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/XmlElement.h"

namespace Tovik
{
    Light2D::Light2D()
        : m_shadowLength( 200.f )
        , m_penumbraRadius( 20.f )
    {
    }

    Light2D::~Light2D()
    {
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            // Does nothing after a _deactivate that already took the light out, since removing an
            // absent entry leaves the list as it is.
            lights->unregLight( this );
        }
    }

    void * Light2D::genObject( void * _data )
    {
        (void)_data;
        Light2D * light = new Light2D();
        light->setType( "Light2D" );
        // A void pointer keeps no type, so the receiver may cast it back only to Node, the type it
        // was made from.
        return static_cast<Node *>( light );
    }

    void Light2D::setShadowLength( float _length )
    {
        m_shadowLength = _length;
    }

    float Light2D::getShadowLength() const
    {
        return m_shadowLength;
    }

    void Light2D::setPenumbraRadius( float _radius )
    {
        m_penumbraRadius = _radius;
    }

    float Light2D::getPenumbraRadius() const
    {
        return m_penumbraRadius;
    }

    void Light2D::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }
        if( _element->compareTitle( "PenumbraRadius" ) == true )
        {
            readAttributeValue( _element, "Value", m_penumbraRadius );
        }
        else if( _element->compareTitle( "ShadowLength" ) == true )
        {
            readAttributeValue( _element, "Value", m_shadowLength );
        }
    }

    bool Light2D::_compile()
    {
        return Node::_compile();
    }

    void Light2D::_release()
    {
        Node::_release();
    }

    void Light2D::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
    }

    bool Light2D::_activate()
    {
        // A light whose base fails to activate must not get into the list.
        if( Node::_activate() == false )
        {
            return false;
        }
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            lights->regLight( this );
        }
        return true;
    }

    void Light2D::_deactivate()
    {
        Node::_deactivate();
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            lights->unregLight( this );
        }
    }

    void Light2D::_update( float _timing )
    {
        Node::_update( _timing );
    }
}
