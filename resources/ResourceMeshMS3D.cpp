/*
 * Loads an MS3D model file and flattens it into the vertex and index lists the mesh node draws.
 * _compile reads the whole file into memory, lets MS3DReader fill m_model, then has
 * buildRenderLists_ merge equal triangle corners into shared vertices. The model stays beside the
 * render lists and is open to callers through the Get methods, while getVertexData and
 * getIndexData expose the lists. _release empties all three, and a failed read or build goes
 * through it too, so no half-filled mesh remains.
 */
#include "resources/ResourceMeshMS3D.h"

#include "resources/MS3DReader.h"
#include "resources/ResourceVisitor.h"

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "interfaces/DataStreamInterface.h"

#include <cstring>
#include <unordered_map>

namespace Tovik
{
    namespace
    {
        // 16-bit indices reach this many vertices.
        const std::size_t s_maxRenderVertices = 65536;

        // A corner's eight floats as bit patterns, for exact equality. -0 is
        // stored as +0, as the two compare equal; a corner with a NaN equals
        // nothing and is never looked up.
        struct CornerKey
        {
            uint32_t bits[8];

            bool operator == ( const CornerKey & _other ) const
            {
                // Comparing bytes is enough because s_key has already removed the one case, the
                // two zeros, where equal floats have different bits.
                return std::memcmp( bits, _other.bits, sizeof( bits ) ) == 0;
            }
        };

        struct CornerKeyHash
        {
            std::size_t operator () ( const CornerKey & _key ) const
            {
                // Mixes the words in order, so the same values in other positions normally hash
                // differently. The closing shift folds high bits into the low ones. Equal keys
                // have equal bits and therefore equal hashes, as the map requires.
                uint64_t h = 1469598103934665603ull;
                for( uint32_t b : _key.bits )
                {
                    h = ( h ^ b ) * 1099511628211ull;
                }
                return static_cast<std::size_t>( h ^ ( h >> 29 ) );
            }
        };

        bool s_key( const _tVertex & _vertex, CornerKey & _key )
        {
            const float values[8] = { _vertex.pos[0], _vertex.pos[1], _vertex.pos[2]
                , _vertex.n[0], _vertex.n[1], _vertex.n[2], _vertex.uv[0], _vertex.uv[1] };
            for( int i = 0; i != 8; ++i )
            {
                // Only a NaN differs from itself. The key is then left partly filled, and the
                // false result tells the caller not to use it.
                if( values[i] != values[i] )
                {
                    return false;
                }
                // Only the key is normalised; the vertex that gets stored keeps its own sign of
                // zero.
                const float value = values[i] == 0.f ? 0.f : values[i];
                std::memcpy( &_key.bits[i], &value, sizeof( float ) );
            }
            return true;
        }
    }

    ResourceMeshMS3D::ResourceMeshMS3D( const ResourceFactoryParam & _params )
        : ResourceMesh( _params )
    {
    }

    ResourceMeshMS3D::~ResourceMeshMS3D()
    {
    }

    void * ResourceMeshMS3D::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceMeshMS3D( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceMeshMS3D::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    const std::vector<_tVertex> & ResourceMeshMS3D::getVertexData()
    {
        // Filled by _compile and empty again after _release; the call itself loads nothing.
        return m_renderVertices;
    }

    const std::vector<uint16_t> & ResourceMeshMS3D::getIndexData()
    {
        return m_renderIndices;
    }

    const ms3d_vertex_t * ResourceMeshMS3D::GetVertex( int _index ) const
    {
        // The index is not checked here or in the four getters below: it must lie from 0 to the
        // matching count minus 1. The pointer leads into the model's own storage, so it is not to
        // be kept past a release or another compile.
        return &m_model.vertices[_index];
    }

    const ms3d_triangle_t * ResourceMeshMS3D::GetTriangle( int _index ) const
    {
        return &m_model.triangles[_index];
    }

    const ms3d_group_t * ResourceMeshMS3D::GetGroup( int _index ) const
    {
        return &m_model.groups[_index];
    }

    const ms3d_material_t * ResourceMeshMS3D::GetMaterial( int _index ) const
    {
        return &m_model.materials[_index];
    }

    const ms3d_joint_t * ResourceMeshMS3D::GetJoint( int _index ) const
    {
        return &m_model.joints[_index];
    }

    int ResourceMeshMS3D::GetNumVertices() const
    {
        return static_cast<int>( m_model.vertices.size() );
    }

    int ResourceMeshMS3D::GetNumTriangles() const
    {
        return static_cast<int>( m_model.triangles.size() );
    }

    int ResourceMeshMS3D::GetNumGroups() const
    {
        return static_cast<int>( m_model.groups.size() );
    }

    int ResourceMeshMS3D::GetNumMaterials() const
    {
        return static_cast<int>( m_model.materials.size() );
    }

    int ResourceMeshMS3D::GetNumJoints() const
    {
        return static_cast<int>( m_model.joints.size() );
    }

    const MS3DModel & ResourceMeshMS3D::getModel() const
    {
        return m_model;
    }

    bool ResourceMeshMS3D::_compile()
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();
        if( fileEngine == nullptr )
        {
            return false;
        }

        DataStreamInterface * stream = fileEngine->openFile( m_factoryParams.category + m_fileName );
        if( stream == nullptr )
        {
            return false;
        }

        // A size of 0 gives an empty buffer and a count of 0, which match, so the reader decides
        // about an empty file. A negative size also reads nothing, but 0 differs from it and the
        // compile fails.
        const int size = stream->size();
        std::vector<unsigned char> buffer( size > 0 ? static_cast<std::size_t>( size ) : 0 );
        const int got = buffer.empty() == false ? stream->read( buffer.data(), size ) : 0;
        // Closed before the count is checked, so a short read does not leave the stream open.
        fileEngine->closeStream( stream );
        if( got != size )
        {
            return false;
        }

        MS3DReader reader( buffer.data(), buffer.size() );
        // The lists are built only from a model the reader accepted, since buildRenderLists_ uses
        // its vertex indices unchecked. Either failure clears whatever was filled so far.
        if( reader.read( m_model ) == false || buildRenderLists_() == false )
        {
            this->_release();
            return false;
        }
        return true;
    }

    void ResourceMeshMS3D::_release()
    {
        m_model.clear();
        m_renderVertices.clear();
        // Clearing alone keeps the capacity; this asks for the memory back as well.
        m_renderVertices.shrink_to_fit();
        m_renderIndices.clear();
        m_renderIndices.shrink_to_fit();
    }

    // Makes one index per triangle corner and one vertex per distinct corner. Position comes from
    // the shared vertex, but normal and texture coordinates come from the triangle, so one model
    // vertex can become several render vertices. Two triangles sharing an edge with equal normals
    // and coordinates have 6 corners: the first adds vertices 0, 1 and 2, the second finds two of
    // them and adds vertex 3, giving 4 vertices and 6 indices.
    bool ResourceMeshMS3D::buildRenderLists_()
    {
        m_renderVertices.clear();
        m_renderIndices.clear();
        m_renderIndices.reserve( m_model.triangles.size() * 3 );

        // The first equal corner gives the index, as a search from the start
        // of the list would; the map finds it without the search.
        std::unordered_map<CornerKey, uint16_t, CornerKeyHash> firstUse;

        for( const ms3d_triangle_t & triangle : m_model.triangles )
        {
            for( int corner = 0; corner != 3; ++corner )
            {
                // The reader has checked every index against the vertex list.
                const ms3d_vertex_t & vertex = m_model.vertices[triangle.vertexIndices[corner]];

                _tVertex render;
                for( int i = 0; i != 3; ++i )
                {
                    render.pos[i] = vertex.position[i];
                    render.n[i] = triangle.vertexNormals[corner][i];
                }
                render.uv[0] = triangle.s[corner];
                render.uv[1] = triangle.t[corner];

                CornerKey key;
                const bool comparable = s_key( render, key );
                if( comparable == true )
                {
                    auto found = firstUse.find( key );
                    if( found != firstUse.end() )
                    {
                        m_renderIndices.push_back( found->second );
                        continue;
                    }
                }

                // Tested only when a new vertex is needed, so a full list still accepts corners
                // that repeat earlier ones. The last index handed out is 65535; one more would
                // wrap to 0 in the cast below.
                if( m_renderVertices.size() == s_maxRenderVertices )
                {
                    return false;
                }
                const uint16_t index = static_cast<uint16_t>( m_renderVertices.size() );
                m_renderVertices.push_back( render );
                m_renderIndices.push_back( index );
                // A corner with a NaN still gets a vertex and an index, but is not entered in the
                // map, so each such corner has a vertex of its own.
                if( comparable == true )
                {
                    firstUse.emplace( key, index );
                }
            }
        }
        return true;
    }
}
