/*
 * Reads a MilkShape 3D model from a block of memory into an MS3DModel. read goes through the
 * sections in file order, each starting where the one before it stopped, and then through the
 * optional sections at the end. All access to the bytes goes through read_buffer and skip_, which
 * share the position m_filePos and refuse to pass the end. The first failure stops the reading and
 * leaves the model empty. Numbers are copied as they lie in the file, so the machine's byte order
 * must match it.
 */
#include "resources/MS3DReader.h"

#include <cstring>

namespace Tovik
{
    namespace
    {
        const char s_identifier[10] = { 'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0' };
        const int32_t s_version = 4;

        // Skipped text fields of the fixed-size records.
        const std::size_t s_nameBytes = 32;
        const std::size_t s_textureNameBytes = 128;
    }

    // The bytes are not copied and must outlive the reader. Null data counts as size 0, so the
    // header read fails instead of touching the pointer.
    MS3DReader::MS3DReader( const void * _data, std::size_t _size )
        : m_data( static_cast<const unsigned char *>( _data ) )
        , m_size( _data != nullptr ? _size : 0 )
        , m_filePos( 0 )
    {
    }

    uint64_t MS3DReader::filePos() const
    {
        return m_filePos;
    }

    // Copies _count values and moves on, or returns false with the position unchanged. T must be a
    // type that may be filled by copying bytes.
    template<class T>
    bool MS3DReader::read_buffer( T * _out, std::size_t _count )
    {
        if( _count == 0 )
        {
            // An empty list has no storage to copy into.
            return true;
        }
        // m_filePos never exceeds m_size, so the subtraction cannot wrap; both this method and
        // skip_ keep it that way.
        const uint64_t remaining = static_cast<uint64_t>( m_size ) - m_filePos;
        // Dividing what remains, instead of multiplying the count, keeps a large count from
        // overflowing and passing the test. With 10 bytes left, two floats fit and three do not.
        if( static_cast<uint64_t>( _count ) > remaining / sizeof( T ) )
        {
            return false;
        }
        const std::size_t bytes = _count * sizeof( T );
        // The buffer has no alignment: copied, never read in place.
        std::memcpy( _out, m_data + m_filePos, bytes );
        m_filePos += bytes;
        return true;
    }

    bool MS3DReader::skip_( std::size_t _bytes )
    {
        // Compared with the remaining bytes, not added to the position first, so a large _bytes
        // cannot wrap around.
        if( static_cast<uint64_t>( _bytes ) > static_cast<uint64_t>( m_size ) - m_filePos )
        {
            return false;
        }
        m_filePos += _bytes;
        return true;
    }

    bool MS3DReader::bytesRemain_() const
    {
        return m_filePos < static_cast<uint64_t>( m_size );
    }

    bool MS3DReader::read( MS3DModel & _model )
    {
        // The model and the position are both reset, so a reader can be used again and nothing of
        // an earlier model remains.
        _model.clear();
        m_filePos = 0;

        // The order is that of the file, and && stops at the first failure. Later steps also need
        // earlier results: triangles are checked against the vertices, groups against the
        // triangles, and joint keys use the frame rate.
        const bool read = readHeader_()
            && readVertices_( _model )
            && readTriangles_( _model )
            && readGroups_( _model )
            && readMaterials_( _model )
            && readKeyFrames_( _model )
            && readJoints_( _model )
            && readOptionalSections_( _model );

        if( read == false )
        {
            // A half-read model is never handed out. m_filePos is left alone, so filePos still
            // tells how far the reading came.
            _model.clear();
        }
        return read;
    }

    bool MS3DReader::readHeader_()
    {
        char identifier[10];
        int32_t version = 0;
        // The identifier has no terminating zero, so exactly ten bytes are compared. A version
        // other than 4 is refused.
        return read_buffer( identifier, sizeof( identifier ) )
            && std::memcmp( identifier, s_identifier, sizeof( identifier ) ) == 0
            && read_buffer( &version, 1 )
            && version == s_version;
    }

    bool MS3DReader::readVertices_( MS3DModel & _model )
    {
        uint16_t count = 0;
        if( read_buffer( &count, 1 ) == false )
        {
            return false;
        }
        // The count has 16 bits, so even a damaged file asks for at most 65535 entries before the
        // missing bytes make a read fail.
        _model.vertices.resize( count );
        for( ms3d_vertex_t & vertex : _model.vertices )
        {
            // Read field by field because the file packs a vertex into 15 bytes, while the struct
            // may have padding and has further members. Those stay zero until readVertexExtra_.
            if( read_buffer( &vertex.flags, 1 ) == false
                || read_buffer( vertex.position, 3 ) == false
                || read_buffer( &vertex.boneId, 1 ) == false
                || read_buffer( &vertex.referenceCount, 1 ) == false )
            {
                return false;
            }
        }
        return true;
    }

    bool MS3DReader::readTriangles_( MS3DModel & _model )
    {
        uint16_t count = 0;
        if( read_buffer( &count, 1 ) == false )
        {
            return false;
        }
        _model.triangles.resize( count );
        for( ms3d_triangle_t & triangle : _model.triangles )
        {
            // A triangle takes 70 bytes in the file. The nine normal components are read in one
            // go, as the 3 by 3 array lies in memory without gaps.
            if( read_buffer( &triangle.flags, 1 ) == false
                || read_buffer( triangle.vertexIndices, 3 ) == false
                || read_buffer( &triangle.vertexNormals[0][0], 9 ) == false
                || read_buffer( triangle.s, 3 ) == false
                || read_buffer( triangle.t, 3 ) == false
                || read_buffer( &triangle.smoothingGroup, 1 ) == false
                || read_buffer( &triangle.groupIndex, 1 ) == false )
            {
                return false;
            }
            for( uint16_t index : triangle.vertexIndices )
            {
                // One bad index refuses the whole model, so code that uses a model read
                // successfully can index vertices with these values. With 8 vertices, 7 passes and
                // 8 fails.
                if( index >= _model.vertices.size() )
                {
                    return false;
                }
            }
        }
        return true;
    }

    bool MS3DReader::readGroups_( MS3DModel & _model )
    {
        uint16_t count = 0;
        if( read_buffer( &count, 1 ) == false )
        {
            return false;
        }
        _model.groups.resize( count );
        for( ms3d_group_t & group : _model.groups )
        {
            uint16_t triangleCount = 0;
            if( read_buffer( &group.flags, 1 ) == false
                || skip_( s_nameBytes ) == false
                || read_buffer( &triangleCount, 1 ) == false )
            {
                return false;
            }
            group.triangleIndices.resize( triangleCount );
            // The material index comes after the list, so its place depends on triangleCount. A
            // group without triangles is valid: read_buffer accepts a count of zero without using
            // the pointer.
            if( read_buffer( group.triangleIndices.data(), triangleCount ) == false
                || read_buffer( &group.materialIndex, 1 ) == false )
            {
                return false;
            }
            for( uint16_t index : group.triangleIndices )
            {
                // The same promise as for vertices: each triangle index kept in a group is within
                // the triangle list.
                if( index >= _model.triangles.size() )
                {
                    return false;
                }
            }
        }
        return true;
    }

    bool MS3DReader::readMaterials_( MS3DModel & _model )
    {
        uint16_t count = 0;
        if( read_buffer( &count, 1 ) == false )
        {
            return false;
        }
        _model.materials.resize( count );
        for( ms3d_material_t & material : _model.materials )
        {
            // A material takes 361 bytes. The skipped name and the two skipped texture fields must
            // be passed at full length, or the next material would start in the wrong place.
            if( skip_( s_nameBytes ) == false
                || read_buffer( material.ambient, 4 ) == false
                || read_buffer( material.diffuse, 4 ) == false
                || read_buffer( material.specular, 4 ) == false
                || read_buffer( material.emissive, 4 ) == false
                || read_buffer( &material.shininess, 1 ) == false
                || read_buffer( &material.transparency, 1 ) == false
                || read_buffer( &material.mode, 1 ) == false
                || skip_( s_textureNameBytes ) == false
                || skip_( s_textureNameBytes ) == false )
            {
                return false;
            }
            // The alpha values read with the four colours are replaced by the one transparency
            // value.
            material.ambient[3] = material.transparency;
            material.diffuse[3] = material.transparency;
            material.specular[3] = material.transparency;
            material.emissive[3] = material.transparency;
        }
        return true;
    }

    bool MS3DReader::readKeyFrames_( MS3DModel & _model )
    {
        if( read_buffer( &_model.animationFps, 1 ) == false
            || read_buffer( &_model.currentTime, 1 ) == false
            || read_buffer( &_model.totalFrames, 1 ) == false )
        {
            return false;
        }
        // Also a NaN rate: the key times must stay numbers.
        if( !( _model.animationFps >= 1.f ) )
        {
            // A rate of 0.5, zero or a negative one also becomes 1. This must happen before
            // readJoints_, which multiplies each key time by the rate.
            _model.animationFps = 1.f;
        }
        return true;
    }

    // Reads one key list of a joint, 16 bytes a key. The caller gives the count, since the file
    // stores both counts ahead of both lists.
    bool MS3DReader::readKeys_( std::vector<ms3d_keyframe_t> & _keys, uint16_t _count, float _fps )
    {
        _keys.resize( _count );
        for( ms3d_keyframe_t & key : _keys )
        {
            if( read_buffer( &key.time, 1 ) == false || read_buffer( key.key, 3 ) == false )
            {
                return false;
            }
            // From seconds to frames: 0.5 seconds at 24 frames a second gives 12.
            key.time *= _fps;
        }
        return true;
    }

    bool MS3DReader::readJoints_( MS3DModel & _model )
    {
        uint16_t count = 0;
        if( read_buffer( &count, 1 ) == false )
        {
            return false;
        }
        _model.joints.resize( count );
        for( ms3d_joint_t & joint : _model.joints )
        {
            uint16_t rotationKeys = 0;
            uint16_t positionKeys = 0;
            // The order within the condition matters: both counts are read before either list, and
            // the rotation keys come before the position keys. The two skipped name fields take 64
            // bytes.
            if( read_buffer( &joint.flags, 1 ) == false
                || skip_( s_nameBytes * 2 ) == false
                || read_buffer( joint.rotation, 3 ) == false
                || read_buffer( joint.position, 3 ) == false
                || read_buffer( &rotationKeys, 1 ) == false
                || read_buffer( &positionKeys, 1 ) == false
                || readKeys_( joint.rotationKeys, rotationKeys, _model.animationFps ) == false
                || readKeys_( joint.positionKeys, positionKeys, _model.animationFps ) == false )
            {
                return false;
            }
        }
        return true;
    }

    // The sections come in a fixed order: comments, vertex extra, joint extra, model extra. Each
    // starts with a number that tells its layout; for an unknown one nothing more is taken, and
    // the next section is expected right after the number.
    bool MS3DReader::readOptionalSections_( MS3DModel & _model )
    {
        // Each section is there only while bytes remain; one that begins
        // must be whole.
        int32_t subVersion = 0;

        // A file that ends here is complete, and the model keeps its default values for the rest.
        if( bytesRemain_() == false )
        {
            return true;
        }
        if( read_buffer( &subVersion, 1 ) == false || ( subVersion == 1 && readComments_() == false ) )
        {
            return false;
        }

        if( bytesRemain_() == false )
        {
            return true;
        }
        // The number is passed on because two layouts are known for this section; the others are
        // read only when it is 1.
        if( read_buffer( &subVersion, 1 ) == false || readVertexExtra_( _model, subVersion ) == false )
        {
            return false;
        }

        if( bytesRemain_() == false )
        {
            return true;
        }
        if( read_buffer( &subVersion, 1 ) == false || ( subVersion == 1 && readJointExtra_( _model ) == false ) )
        {
            return false;
        }

        if( bytesRemain_() == false )
        {
            return true;
        }
        if( read_buffer( &subVersion, 1 ) == false || ( subVersion == 1 && readModelExtra_( _model ) == false ) )
        {
            return false;
        }
        // Whatever follows is not read.
        return true;
    }

    bool MS3DReader::skipCommentText_()
    {
        int32_t length = 0;
        if( read_buffer( &length, 1 ) == false )
        {
            return false;
        }
        // The sign is tested before the cast, as a negative length would become a huge unsigned
        // one. Zero or less means no text to skip.
        return length <= 0 || skip_( static_cast<std::size_t>( length ) );
    }

    bool MS3DReader::readComments_()
    {
        // Group, material and joint comments, then the model's.
        for( int list = 0; list != 3; ++list )
        {
            int32_t count = 0;
            if( read_buffer( &count, 1 ) == false )
            {
                return false;
            }
            // A negative count skips the loop. A very large one ends soon, because each entry
            // takes at least 8 bytes and the reads fail once the data runs out.
            for( int32_t i = 0; i < count; ++i )
            {
                int32_t index = 0;
                if( read_buffer( &index, 1 ) == false || skipCommentText_() == false )
                {
                    return false;
                }
            }
        }
        int32_t modelComment = 0;
        if( read_buffer( &modelComment, 1 ) == false )
        {
            return false;
        }
        // A value of 1 means that one comment text follows; with any other value the section ends
        // here.
        return modelComment != 1 || skipCommentText_();
    }

    // The section holds no count of its own: there is one record for each vertex already read, of
    // 6 bytes in layout 1 and 10 in layout 2, which adds extra.
    bool MS3DReader::readVertexExtra_( MS3DModel & _model, int32_t _subVersion )
    {
        if( _subVersion != 1 && _subVersion != 2 )
        {
            return true;
        }
        for( ms3d_vertex_t & vertex : _model.vertices )
        {
            if( read_buffer( vertex.boneIds, 3 ) == false
                || read_buffer( vertex.weights, 3 ) == false
                || ( _subVersion == 2 && read_buffer( &vertex.extra, 1 ) == false ) )
            {
                return false;
            }
        }
        return true;
    }

    bool MS3DReader::readJointExtra_( MS3DModel & _model )
    {
        // A colour a joint, kept nowhere.
        for( std::size_t i = 0; i != _model.joints.size(); ++i )
        {
            // The bytes are still skipped one joint at a time, 12 each, so that the model-extra
            // section is found at its place.
            if( skip_( 3 * sizeof( float ) ) == false )
            {
                return false;
            }
        }
        return true;
    }

    bool MS3DReader::readModelExtra_( MS3DModel & _model )
    {
        // Read into locals first, so the model's defaults are replaced only when all three values
        // are there.
        float jointSize = 0.f;
        int32_t transparencyMode = 0;
        float alphaRef = 0.f;
        if( read_buffer( &jointSize, 1 ) == false
            || read_buffer( &transparencyMode, 1 ) == false
            || read_buffer( &alphaRef, 1 ) == false )
        {
            return false;
        }
        _model.jointSize = jointSize;
        _model.transparencyMode = transparencyMode;
        _model.alphaRef = alphaRef;
        return true;
    }
}
