// The Ogg Vorbis decoder over any file: the header, then the sound read as
// the sound back-end reads a stream (blocks until the end, a seek back to
// the start for a loop, seeks to the middle, past the end and before the
// start) while the time is asked for.

#include "fuzz/support/DecoderInput.h"

#include "codecs/SoundDecoderOGGVorbis.h"
#include "interfaces/SoundCodecDataInfo.h"
#include "interfaces/SoundDecoderInterface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryDataStream.h"

#include <cstdint>
#include <vector>

namespace
{
    // The back-end's stream block, and the most PCM one input is read for:
    // a few bytes of Vorbis may stand for much more sound than that.
    const unsigned int s_block = 16384;
    const unsigned int s_maxBytes = 4u << 20;

    void s_readBlocks( Tovik::SoundDecoderInterface * _decoder, std::vector<unsigned char> & _block )
    {
        for( unsigned int total = 0; total < s_maxBytes; )
        {
            const unsigned int decoded = _decoder->decode( _block.data(), static_cast<unsigned int>( _block.size() ) );
            if( decoded == 0 )
            {
                return;
            }
            total += decoded;
            _decoder->timeTell();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikTest::LogCapture log;
    TovikTest::MemoryDataStream stream( _data, _size );

    Tovik::SoundDecoderInterface * decoder = static_cast<Tovik::SoundDecoderInterface *>(
        TovikFuzz::openDecoder( &Tovik::SoundDecoderOGGVorbis::genObject, "oggSound", &stream ) );

    const Tovik::SoundCodecDataInfo * info = static_cast<const Tovik::SoundCodecDataInfo *>( decoder->getCodecDataInfo() );
    if( info != nullptr )
    {
        std::vector<unsigned char> block( s_block );
        s_readBlocks( decoder, block );

        decoder->seek( 0.f );
        s_readBlocks( decoder, block );

        for( float at : { info->timeTotal * 0.5f, info->timeTotal + 1.f, -1.f } )
        {
            decoder->seek( at );
            decoder->decode( block.data(), static_cast<unsigned int>( block.size() ) );
            decoder->timeTell();
        }
    }

    decoder->release();
    return 0;
}
