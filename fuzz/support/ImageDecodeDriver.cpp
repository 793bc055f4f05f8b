/*
 * Opens an image from memory with one decoder and reads its rows in one of three ways. decodeImage
 * checks the sides the header gives, then s_decodeRows asks for pixels into heap buffers of
 * exactly the length it passes on. A missing header, a zero side or a side over the limit skips
 * the decoding, but the decoder is still released.
 */
#include "fuzz/support/ImageDecodeDriver.h"

#include "fuzz/support/DecoderInput.h"

#include "interfaces/ImageDecoderInterface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryDataStream.h"

#include <vector>

namespace TovikFuzz
{
    namespace
    {
        // The software device's largest texture side: the render back-end
        // refuses a larger image before it asks for rows.
        const unsigned int s_maxSide = 4096;

        // Values 0, 1 and 2, to which decodeImage casts a remainder of the file size; a new way
        // needs the divisor raised as well.
        enum class RowRequest
        {
            Texture,
            WholeImage,
            FewRowsACall
        };

        void s_decodeRows( Tovik::ImageDecoderInterface * _decoder, const Tovik::ImageCodecDataInfo & _info, RowRequest _request )
        {
            const unsigned int rowStride = _info.height != 0 ? _info.size / _info.height : 0;

            if( _request == RowRequest::Texture )
            {
                const unsigned int pitch = _info.width * 4;
                // The pitch travels in the upper 16 bits. The side limit keeps it in range: 4096
                // pixels of 4 bytes make 16384.
                unsigned int options = Tovik::DF_CUSTOM_PITCH | ( pitch << 16 );
                if( _info.format == Tovik::PF_R8G8B8 )
                {
                    // Pixels of three bytes have to grow to the four that the pitch counts on.
                    options |= Tovik::DF_EXPAND_TO_32BIT;
                }
                _decoder->setOptions( options );

                std::vector<unsigned char> texture( static_cast<size_t>( pitch ) * _info.height );
                _decoder->decode( texture.data(), static_cast<unsigned int>( texture.size() ) );
                return;
            }

            // A size smaller than the height divides to 0 bytes a row, which leaves no row to ask
            // for.
            if( rowStride == 0 )
            {
                return;
            }

            if( _request == RowRequest::WholeImage )
            {
                std::vector<unsigned char> image( _info.size );
                _decoder->decode( image.data(), static_cast<unsigned int>( image.size() ) );
                return;
            }

            // Three rows a call; the last call may get fewer than three.
            for( unsigned int row = 0; row < _info.height; row += 3 )
            {
                // A height of 8 is asked for as 3, 3 and 2 rows.
                const unsigned int rows = _info.height - row < 3 ? _info.height - row : 3;
                std::vector<unsigned char> part( static_cast<size_t>( rowStride ) * rows );
                if( _decoder->decode( part.data(), static_cast<unsigned int>( part.size() ) ) == 0 )
                {
                    return;
                }
            }
        }
    }

    void decodeImage( Tovik::Factory::TGenFunc _creator, const std::string & _key, const uint8_t * _data, size_t _size )
    {
        TovikTest::LogCapture log;
        TovikTest::MemoryDataStream stream( _data, _size );

        Tovik::DecoderInterface * decoder = openDecoder( _creator, _key, &stream );
        Tovik::ImageDecoderInterface * image = static_cast<Tovik::ImageDecoderInterface *>( decoder );

        const Tovik::ImageCodecDataInfo * info = static_cast<const Tovik::ImageCodecDataInfo *>( image->getCodecDataInfo() );

        if( info != nullptr && info->width != 0 && info->height != 0 && info->width <= s_maxSide && info->height <= s_maxSide )
        {
            // A file of 301 bytes leaves 1, which is WholeImage.
            s_decodeRows( image, *info, static_cast<RowRequest>( _size % 3 ) );
        }

        // Comes while the stream the decoder was opened on is still in scope.
        decoder->release();
    }
}
