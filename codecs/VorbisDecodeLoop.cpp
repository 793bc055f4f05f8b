#include "codecs/VorbisDecodeLoop.h"

#include <vorbis/codec.h>

#include <climits>

namespace Tovik
{
    unsigned int decodeVorbisLoop( unsigned char * _buffer, unsigned int _size, TVorbisRead _read, void * _context )
    {
        unsigned int written = 0;
        int holes = 0;

        while( written < _size )
        {
            const unsigned int room = _size - written;
            const int ask = room > static_cast<unsigned int>( INT_MAX ) ? INT_MAX : static_cast<int>( room );

            const long result = _read( _context, reinterpret_cast<char *>( _buffer + written ), ask );

            if( result == 0 )
            {
                break;
            }

            if( result < 0 )
            {
                // A hole is a gap in the data; decoding goes on after it.
                // Anything else (a bad link, a broken stream) repeats itself
                // on every further read.
                if( result == OV_HOLE && ++holes <= VORBIS_MAX_HOLES_PER_CALL )
                {
                    continue;
                }
                break;
            }

            // vorbisfile never answers more than it was asked; a reader that
            // did must not push the count past the buffer.
            written += static_cast<unsigned long>( result ) > room ? room : static_cast<unsigned int>( result );
        }

        return written;
    }
}
