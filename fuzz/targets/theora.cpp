// The Ogg Theora decoder over any file: the header, then the video played as
// the video resource plays it (frames synced at growing play times, each new
// frame converted into a buffer of the frame's size), a time before the
// current frame, and a jump far past the end.

#include "fuzz/support/DecoderInput.h"

#include "codecs/VideoDecoderOGGTheora.h"
#include "interfaces/VideoCodecDataInfo.h"
#include "interfaces/VideoDecoderInterface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryDataStream.h"

#include <cstdint>
#include <vector>

namespace
{
    // The most frames one input is played for, and the largest frame that
    // is converted: a few bytes of header may declare a huge picture.
    const unsigned int s_maxFrames = 600;
    const unsigned long s_maxPixels = 1ul << 22;

    bool s_tables()
    {
        Tovik::VideoDecoderOGGTheora::createCoefTables_();
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    static const bool s_filled = s_tables();
    (void)s_filled;

    TovikTest::LogCapture log;
    TovikTest::MemoryDataStream stream( _data, _size );

    Tovik::VideoDecoderInterface * decoder = static_cast<Tovik::VideoDecoderInterface *>(
        TovikFuzz::openDecoder( &Tovik::VideoDecoderOGGTheora::genObject, "ogvVideo", &stream ) );

    const Tovik::VideoCodecDataInfo * info = static_cast<const Tovik::VideoCodecDataInfo *>( decoder->getCodecDataInfo() );
    if( info != nullptr && static_cast<unsigned long>( info->width ) * info->height <= s_maxPixels )
    {
        const unsigned int pitch = info->width * 4;
        std::vector<unsigned char> frame( static_cast<std::size_t>( pitch ) * info->height );

        float time = 0.f;
        for( unsigned int step = 0; step != s_maxFrames && decoder->eof() == false; ++step )
        {
            time += 33.f;
            if( decoder->sync( time ) < 0 )
            {
                decoder->decode( frame.data(), pitch );
            }
        }

        decoder->sync( 1.f );
        decoder->sync( 1.0e9f );
        decoder->decode( frame.data(), pitch );
        decoder->seek( 0.f );
    }

    decoder->release();
    return 0;
}
