#include "codecs/JpegStreamSource.h"

#include "interfaces/DataStreamInterface.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace Tovik
{
    namespace
    {
        // libjpeg-turbo decodes Huffman data on its fast path only while at
        // least 512 bytes a block of the MCU are left in the buffer (up to
        // 5 KiB); a buffer much larger than that keeps it there nearly always.
        const int s_bufferSize = 65536;

        // libjpeg's source record followed by what the callbacks need.
        struct JpegStreamSource
        {
            jpeg_source_mgr pub;

            DataStreamInterface * stream;
            JOCTET * buffer;
            boolean startOfFile;
        };

        JpegStreamSource * s_source( j_decompress_ptr _info )
        {
            return reinterpret_cast<JpegStreamSource *>( _info->src );
        }

        void s_initSource( j_decompress_ptr _info )
        {
            s_source( _info )->startOfFile = TRUE;
        }

        boolean s_fillInputBuffer( j_decompress_ptr _info )
        {
            JpegStreamSource * source = s_source( _info );

            int count = source->stream->read( source->buffer, s_bufferSize );

            if( count <= 0 )
            {
                // A cut file decodes to its end: what is missing reads as the
                // end of the image, with one warning.
                WARNMS( _info, JWRN_JPEG_EOF );

                source->buffer[0] = static_cast<JOCTET>( 0xFF );
                source->buffer[1] = static_cast<JOCTET>( JPEG_EOI );
                count = 2;
            }

            source->pub.next_input_byte = source->buffer;
            source->pub.bytes_in_buffer = static_cast<size_t>( count );
            source->startOfFile = FALSE;

            return TRUE;
        }

        void s_skipInputData( j_decompress_ptr _info, long _count )
        {
            if( _count <= 0 )
            {
                return;
            }

            JpegStreamSource * source = s_source( _info );

            while( _count > static_cast<long>( source->pub.bytes_in_buffer ) )
            {
                _count -= static_cast<long>( source->pub.bytes_in_buffer );
                s_fillInputBuffer( _info );
            }

            source->pub.next_input_byte += _count;
            source->pub.bytes_in_buffer -= static_cast<size_t>( _count );
        }

        void s_termSource( j_decompress_ptr )
        {
        }
    }

    void jpeg_tovik_src( jpeg_decompress_struct * _info, DataStreamInterface * _stream )
    {
        if( _info->src == nullptr )
        {
            j_common_ptr common = reinterpret_cast<j_common_ptr>( _info );

            JpegStreamSource * source = static_cast<JpegStreamSource *>(
                ( *_info->mem->alloc_small )( common, JPOOL_PERMANENT, sizeof( JpegStreamSource ) ) );
            source->buffer = static_cast<JOCTET *>(
                ( *_info->mem->alloc_small )( common, JPOOL_PERMANENT, s_bufferSize * sizeof( JOCTET ) ) );

            _info->src = &source->pub;
        }

        JpegStreamSource * source = s_source( _info );

        source->pub.init_source = &s_initSource;
        source->pub.fill_input_buffer = &s_fillInputBuffer;
        source->pub.skip_input_data = &s_skipInputData;
        source->pub.resync_to_restart = &jpeg_resync_to_restart;
        source->pub.term_source = &s_termSource;

        source->stream = _stream;
        source->pub.bytes_in_buffer = 0;
        source->pub.next_input_byte = nullptr;
    }
}
