#pragma once

#include "resources/MS3DModel.h"

#include <cstddef>
#include <cstdint>

namespace Tovik
{
    // Parses a whole MilkShape 3D file (version 4 with the optional sections
    // of its later sub-versions) held in memory. Every read is checked
    // against the buffer and every vertex and triangle index against its
    // list, so a short or corrupt file is refused instead of read past its
    // end. The cursor belongs to the reader: two readers never share one.
    class MS3DReader
    {
    public:
        MS3DReader( const void * _data, std::size_t _size );

        MS3DReader( const MS3DReader & ) = delete;
        MS3DReader & operator = ( const MS3DReader & ) = delete;

    public:
        // Fills the model; false, with the model emptied, when the file is
        // not one this reader reads or does not hold what its counts say.
        bool read( MS3DModel & _model );

        // Bytes consumed so far.
        uint64_t filePos() const;

    private:
        // Copies count elements from the cursor and advances it; false, with
        // nothing consumed, when fewer bytes remain.
        template<class T>
        bool read_buffer( T * _out, std::size_t _count );
        bool skip_( std::size_t _bytes );
        bool bytesRemain_() const;

        bool readHeader_();
        bool readVertices_( MS3DModel & _model );
        bool readTriangles_( MS3DModel & _model );
        bool readGroups_( MS3DModel & _model );
        bool readMaterials_( MS3DModel & _model );
        bool readKeyFrames_( MS3DModel & _model );
        bool readJoints_( MS3DModel & _model );
        bool readKeys_( std::vector<ms3d_keyframe_t> & _keys, uint16_t _count, float _fps );

        bool readOptionalSections_( MS3DModel & _model );
        bool readComments_();
        bool skipCommentText_();
        bool readVertexExtra_( MS3DModel & _model, int32_t _subVersion );
        bool readJointExtra_( MS3DModel & _model );
        bool readModelExtra_( MS3DModel & _model );

    private:
        const unsigned char * m_data;
        std::size_t m_size;
        uint64_t m_filePos;
    };
}
