/*
 * Builds a flat grid of vertices with its triangle list at compile, then turns it into a moving
 * wave by rewriting the heights. _compile lays out positions, texture coordinates and indices,
 * while addTiming changes only pos[2], so the indices stay valid between calls. Both address a
 * vertex as r * m_width + k and must keep to that order. The grid size is set in the constructor
 * and does not change here.
 */
#include "resources/ResourceMeshNoise.h"

#include "resources/ResourceVisitor.h"

#include <cmath>

namespace Tovik
{
    ResourceMeshNoise::ResourceMeshNoise( const ResourceFactoryParam & _params )
        : ResourceMesh( _params )
        , m_width( 40 )
        , m_height( 30 )
        , m_timing( 0.f )
    {
    }

    ResourceMeshNoise::~ResourceMeshNoise()
    {
    }

    void * ResourceMeshNoise::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceMeshNoise( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceMeshNoise::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceMeshNoise::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );
    }

    const std::vector<_tVertex> & ResourceMeshNoise::getVertexData()
    {
        return m_vertices;
    }

    const std::vector<uint16_t> & ResourceMeshNoise::getIndexData()
    {
        return m_indices;
    }

    int ResourceMeshNoise::getWidth() const
    {
        return m_width;
    }

    int ResourceMeshNoise::getHeight() const
    {
        return m_height;
    }

    float ResourceMeshNoise::getTiming() const
    {
        return m_timing;
    }

    void ResourceMeshNoise::addTiming( float _timing )
    {
        m_timing += _timing;
        const float t = m_timing * 0.001f;

        for( int r = 0; r < m_height; ++r )
        {
            for( int k = 0; k < m_width; ++k )
            {
                const std::size_t index = static_cast<std::size_t>( r * m_width + k );
                // Before a compile or after a release the list is empty, so index 0 already ends
                // the call; the time has still been added.
                if( index >= m_vertices.size() )
                {
                    return;
                }
                // Each height comes from the total time, not from the height before it, and stays
                // within -0.6 and 0.6.
                m_vertices[index].pos[2] = 0.3f * ( std::sin( static_cast<float>( r ) + t ) + std::cos( static_cast<float>( k ) + t ) );
            }
        }
    }

    bool ResourceMeshNoise::_compile()
    {
        m_vertices.clear();
        m_indices.clear();
        m_vertices.reserve( static_cast<std::size_t>( m_width * m_height ) );
        m_indices.reserve( static_cast<std::size_t>( ( m_width - 1 ) * ( m_height - 1 ) * 6 ) );

        const float columns = static_cast<float>( m_width - 1 );
        const float rows = static_cast<float>( m_height - 1 );
        for( int r = 0; r < m_height; ++r )
        {
            for( int k = 0; k < m_width; ++k )
            {
                _tVertex vertex;
                vertex.pos[0] = static_cast<float>( k );
                vertex.pos[1] = -static_cast<float>( r );
                vertex.pos[2] = 0.f;
                // The first coordinate falls from 1 at column 0 to 0 at column 39, while the
                // second rises from 0 to 1 down the rows.
                vertex.uv[0] = 1.f - static_cast<float>( k ) / columns;
                vertex.uv[1] = static_cast<float>( r ) / rows;
                m_vertices.push_back( vertex );
            }
        }

        for( int r = 0; r + 1 < m_height; ++r )
        {
            for( int k = 0; k + 1 < m_width; ++k )
            {
                // Two triangles for each cell: cell 0 has s = 0 and next = 40, which gives 0, 1,
                // 40 and 1, 41, 40.
                const int s = r * m_width + k;
                const int next = s + m_width;
                for( int index : { s, s + 1, next, s + 1, next + 1, next } )
                {
                    // The highest index is 1199, well inside 16 bits; a grid of more than 65536
                    // vertices would wrap here.
                    m_indices.push_back( static_cast<uint16_t>( index ) );
                }
            }
        }
        return true;
    }

    void ResourceMeshNoise::_release()
    {
        m_vertices.clear();
        m_vertices.shrink_to_fit();
        m_indices.clear();
        m_indices.shrink_to_fit();
    }
}
