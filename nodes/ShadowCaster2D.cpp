/*
 * Stores the corners of a polygon and tells the light system when the caster becomes active or
 * stops being so. The light system is looked up at each use and may be absent, in which case
 * registration is skipped and activation still succeeds.
 */
#include "nodes/ShadowCaster2D.h"

#include "nodes/LightSystem.h"

#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/XmlElement.h"

namespace Tovik
{
    ShadowCaster2D::ShadowCaster2D()
    {
    }

    ShadowCaster2D::~ShadowCaster2D()
    {
        // Covers a caster destroyed while still listed, which would leave the light system with a
        // dangling pointer. It also runs for casters that were already removed or never
        // registered.
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            lights->unregShadowCaster( this );
        }
    }

    void * ShadowCaster2D::genObject( void * _data )
    {
        (void)_data;
        ShadowCaster2D * caster = new ShadowCaster2D();
        caster->setType( "ShadowCaster2D" );
        return static_cast<Node *>( caster );
    }

    void ShadowCaster2D::addVertex( const mt::vec2f & _vertex )
    {
        m_vertices.push_back( _vertex );
    }

    unsigned int ShadowCaster2D::size() const
    {
        return static_cast<unsigned int>( m_vertices.size() );
    }

    const mt::vec2f & ShadowCaster2D::getVertex( unsigned int _i ) const
    {
        // The reference points into the vector, so it holds only until the next addVertex, which
        // may move the storage.
        return m_vertices[_i % m_vertices.size()];
    }

    mt::vec2f ShadowCaster2D::getEdge( unsigned int _i ) const
    {
        // The wrapping index closes the polygon: with 4 vertices, edge 3 takes vertex 4, which is
        // vertex 0, minus vertex 3.
        return getVertex( _i + 1 ) - getVertex( _i );
    }

    void ShadowCaster2D::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element != nullptr && _element->compareTitle( "Vertex" ) == true )
        {
            mt::vec2f vertex( 0.f, 0.f );
            readAttributeValue( _element, "Value", vertex );
            // Vertices are appended in the order they are read, which fixes the direction of the
            // edges; loading again adds to the polygon and does not replace it.
            addVertex( vertex );
        }
    }

    bool ShadowCaster2D::_compile()
    {
        return Node::_compile();
    }

    void ShadowCaster2D::_release()
    {
        Node::_release();
    }

    void ShadowCaster2D::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
    }

    bool ShadowCaster2D::_activate()
    {
        // The base goes first, so a node that fails to activate is not listed.
        if( Node::_activate() == false )
        {
            return false;
        }
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            lights->regShadowCaster( this );
        }
        return true;
    }

    void ShadowCaster2D::_deactivate()
    {
        Node::_deactivate();
        if( LightSystem * lights = Holder<LightSystem>::get() )
        {
            lights->unregShadowCaster( this );
        }
    }

    void ShadowCaster2D::_update( float _timing )
    {
        Node::_update( _timing );
    }
}
