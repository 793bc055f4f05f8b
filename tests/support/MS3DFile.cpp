/*
 * Serialises a model description into the bytes of an MS3D file and builds a ready-made cube to
 * serialise. bytes() walks the lists in file order and passes each field to a Writer, which
 * appends it with no padding or alignment. The format has no section table, so a reader finds each
 * part only by the counts and sizes before it, and the order of the writes is the layout. The
 * optional sections at the end form a chain: the first one with a negative sub-version ends the
 * file.
 */
#include "tests/support/MS3DFile.h"

#include <cstring>

namespace TovikTest
{
    namespace
    {
        // Little-endian writes, as the format stores everything.
        class Writer
        {
        public:
            // The type of the argument decides how many bytes are written, so changing a field's
            // type changes the file layout. That is why counts are cast to uint16_t or int32_t at
            // the call. The bytes are copied as they lie in memory, so their order is that of the
            // host.
            template<class T>
            void put( T _value )
            {
                unsigned char bytes[sizeof( T )];
                std::memcpy( bytes, &_value, sizeof( T ) );
                m_bytes.append( reinterpret_cast<const char *>( bytes ), sizeof( T ) );
            }

            // Values are written one by one with no count in front; the caller writes that where
            // the format wants it. A count of 0 never touches the pointer, so an empty vector's
            // data() is fine here.
            template<class T>
            void put( const T * _values, std::size_t _count )
            {
                for( std::size_t i = 0; i != _count; ++i )
                {
                    put( _values[i] );
                }
            }

            // A text in a fixed field, cut or padded with zero bytes.
            void text( const std::string & _text, std::size_t _size )
            {
                // A text as long as the field fills it with no closing zero: a 32-character name
                // in a 32-byte field keeps all its characters, while "cube" is followed by 28 zero
                // bytes.
                std::string field = _text.substr( 0, _size );
                field.resize( _size, '\0' );
                m_bytes += field;
            }

            // No length is written, so a variable-length text needs its size put just before it.
            void raw( const std::string & _bytes )
            {
                m_bytes += _bytes;
            }

            const std::string & bytes() const
            {
                return m_bytes;
            }

        private:
            std::string m_bytes;
        };

        // Writes one list of comments: the number of entries, then for each its index, its text
        // length and the text without a closing zero. An empty list still writes its zero count,
        // which a reader needs to find the next list.
        void s_comments( Writer & _out, const std::vector<MS3DFile::Comment> & _comments )
        {
            _out.put( static_cast<int32_t>( _comments.size() ) );
            for( const MS3DFile::Comment & comment : _comments )
            {
                _out.put( comment.index );
                _out.put( static_cast<int32_t>( comment.text.size() ) );
                _out.raw( comment.text );
            }
        }

        // Writes the keys alone, because a joint states both of its key counts before the first
        // key.
        void s_keys( Writer & _out, const std::vector<MS3DFile::Key> & _keys )
        {
            for( const MS3DFile::Key & key : _keys )
            {
                _out.put( key.time );
                _out.put( key.value, 3 );
            }
        }
    }

    std::string MS3DFile::bytes() const
    {
        Writer out;
        out.text( identifier, 10 );
        out.put( version );

        // The count is 16 bits wide while the loop writes every entry, so a list must stay within
        // 65535 for the two to agree. The same holds for the other 16-bit counts below.
        out.put( static_cast<uint16_t>( vertices.size() ) );
        for( const Vertex & vertex : vertices )
        {
            out.put( vertex.flags );
            out.put( vertex.position, 3 );
            out.put( vertex.boneId );
            out.put( vertex.referenceCount );
        }

        out.put( static_cast<uint16_t>( triangles.size() ) );
        for( const Triangle & triangle : triangles )
        {
            out.put( triangle.flags );
            out.put( triangle.vertices, 3 );
            // The three normals lie one after another in memory, so nine floats from the first one
            // cover them corner by corner. All s values follow, then all t values, not pairs.
            out.put( &triangle.normals[0][0], 9 );
            out.put( triangle.s, 3 );
            out.put( triangle.t, 3 );
            out.put( triangle.smoothingGroup );
            out.put( triangle.groupIndex );
        }

        out.put( static_cast<uint16_t>( groups.size() ) );
        for( const Group & group : groups )
        {
            out.put( group.flags );
            out.text( group.name, 32 );
            out.put( static_cast<uint16_t>( group.triangles.size() ) );
            out.put( group.triangles.data(), group.triangles.size() );
            out.put( group.material );
        }

        out.put( static_cast<uint16_t>( materials.size() ) );
        for( const Material & material : materials )
        {
            out.text( material.name, 32 );
            out.put( material.ambient, 4 );
            out.put( material.diffuse, 4 );
            out.put( material.specular, 4 );
            out.put( material.emissive, 4 );
            out.put( material.shininess );
            out.put( material.transparency );
            out.put( material.mode );
            out.text( material.texture, 128 );
            out.text( material.alphaMap, 128 );
        }

        out.put( animationFps );
        out.put( currentTime );
        out.put( totalFrames );

        out.put( static_cast<uint16_t>( joints.size() ) );
        for( const Joint & joint : joints )
        {
            out.put( joint.flags );
            out.text( joint.name, 32 );
            out.text( joint.parent, 32 );
            out.put( joint.rotation, 3 );
            out.put( joint.position, 3 );
            // Both counts come before either list, so the two s_keys calls must keep this order:
            // rotation keys, then position keys.
            out.put( static_cast<uint16_t>( joint.rotationKeys.size() ) );
            out.put( static_cast<uint16_t>( joint.positionKeys.size() ) );
            s_keys( out, joint.rotationKeys );
            s_keys( out, joint.positionKeys );
        }

        // A negative sub-version leaves out this section and all later ones, even if those have a
        // sub-version set, since nothing in the file could mark the gap.
        if( comments.subVersion < 0 )
        {
            return out.bytes();
        }
        out.put( comments.subVersion );
        // Any other sub-version from 0 up writes only its number, which lets a test make a section
        // whose body is absent.
        if( comments.subVersion == 1 )
        {
            s_comments( out, comments.groups );
            s_comments( out, comments.materials );
            s_comments( out, comments.joints );
            // The model comment has a count of 0 or 1 and, unlike the other comments, no index
            // before its length.
            out.put( static_cast<int32_t>( comments.hasModelComment ? 1 : 0 ) );
            if( comments.hasModelComment == true )
            {
                out.put( static_cast<int32_t>( comments.model.size() ) );
                out.raw( comments.model );
            }
        }

        if( vertexExtra.subVersion < 0 )
        {
            return out.bytes();
        }
        out.put( vertexExtra.subVersion );
        if( vertexExtra.subVersion == 1 || vertexExtra.subVersion == 2 )
        {
            // The file gives no count here, so there must be exactly one entry for each vertex.
            // Missing entries are filled with a default one and surplus entries are dropped: with
            // 8 vertices and 3 entries, the last 5 are defaults.
            for( std::size_t i = 0; i != vertices.size(); ++i )
            {
                const VertexExtra::Entry entry = i < vertexExtra.entries.size() ? vertexExtra.entries[i] : VertexExtra::Entry();
                out.put( entry.boneIds, 3 );
                out.put( entry.weights, 3 );
                if( vertexExtra.subVersion == 2 )
                {
                    // Only sub-version 2 has this last field, so an entry is longer there than in
                    // sub-version 1.
                    out.put( entry.extra );
                }
            }
        }

        if( jointExtra.subVersion < 0 )
        {
            return out.bytes();
        }
        out.put( jointExtra.subVersion );
        if( jointExtra.subVersion == 1 )
        {
            // One colour for each joint, again without a count; every joint gets the same fixed
            // colour.
            for( std::size_t i = 0; i != joints.size(); ++i )
            {
                const float colour[3] = { 1.f, 0.5f, 0.f };
                out.put( colour, 3 );
            }
        }

        if( modelExtra.subVersion < 0 )
        {
            return out.bytes();
        }
        out.put( modelExtra.subVersion );
        if( modelExtra.subVersion == 1 )
        {
            out.put( modelExtra.jointSize );
            out.put( modelExtra.transparencyMode );
            out.put( modelExtra.alphaRef );
        }
        return out.bytes();
    }

    MS3DFile MS3DFile::cube( bool _faceCorners )
    {
        MS3DFile file;
        for( int i = 0; i != 8; ++i )
        {
            Vertex vertex;
            // The bits of the index choose the signs of x, y and z: vertex 5 is binary 101, so it
            // sits at (1, -1, 1). The face table and the shared texture coordinates depend on this
            // numbering.
            vertex.position[0] = ( i & 1 ) ? 1.f : -1.f;
            vertex.position[1] = ( i & 2 ) ? 1.f : -1.f;
            vertex.position[2] = ( i & 4 ) ? 1.f : -1.f;
            file.vertices.push_back( vertex );
        }

        // Each face: its four corners in turn round the face, and its normal.
        struct Face
        {
            uint16_t corners[4];
            float normal[3];
        };
        // The corners run so that the cross product of the first two edges points outwards. For 0,
        // 2, 3 the edges (0, 2, 0) and (2, 0, 0) give (0, 0, -4), matching the normal beside them.
        // Reordering corners can turn a face inside out.
        const Face faces[6] = {
            { { 0, 2, 3, 1 }, { 0.f, 0.f, -1.f } },
            { { 5, 7, 6, 4 }, { 0.f, 0.f, 1.f } },
            { { 4, 6, 2, 0 }, { -1.f, 0.f, 0.f } },
            { { 1, 3, 7, 5 }, { 1.f, 0.f, 0.f } },
            { { 2, 6, 7, 3 }, { 0.f, 1.f, 0.f } },
            { { 4, 0, 1, 5 }, { 0.f, -1.f, 0.f } },
        };
        const float squareS[4] = { 0.f, 0.f, 1.f, 1.f };
        const float squareT[4] = { 1.f, 0.f, 0.f, 1.f };

        Group group;
        for( const Face & face : faces )
        {
            // Both halves start at corner 0 and keep the face's direction: corners 0, 2, 3, 1
            // become the triangles 0, 2, 3 and 0, 3, 1.
            const int halves[2][3] = { { 0, 1, 2 }, { 0, 2, 3 } };
            for( const auto & half : halves )
            {
                Triangle triangle;
                for( int k = 0; k != 3; ++k )
                {
                    const uint16_t vertex = face.corners[half[k]];
                    triangle.vertices[k] = vertex;
                    for( int axis = 0; axis != 3; ++axis )
                    {
                        // Shared corners point outwards from the centre.
                        triangle.normals[k][axis] = _faceCorners ? face.normal[axis]
                            : file.vertices[vertex].position[axis] / 1.7320508f;
                    }
                    // With face corners each face spans the whole texture, so a vertex has
                    // different coordinates and normals in different faces. Otherwise both depend
                    // on the vertex number alone and agree in every triangle that uses it: vertex
                    // 5 gets s = 0.5 and t = 2 * 0.25 = 0.5.
                    triangle.s[k] = _faceCorners ? squareS[half[k]] : ( vertex & 1 ) * 0.5f;
                    triangle.t[k] = _faceCorners ? squareT[half[k]] : ( vertex >> 1 ) * 0.25f;
                }
                // The index is taken before the triangle is added, so the size is the place it is
                // about to get. The single group ends up with triangles 0 to 11.
                group.triangles.push_back( static_cast<uint16_t>( file.triangles.size() ) );
                file.triangles.push_back( triangle );
            }
        }
        file.groups.push_back( group );
        return file;
    }
}
