/*
 * Turns UTF-8 text into packed glyph keys, one byte sequence at a time. A caller walks a text by
 * calling read while the position is before the end. Every call moves on by at least one byte,
 * even over truncated or invalid input, so such a loop ends.
 */
#include "resources/GlyphCode.h"

namespace Tovik
{
    namespace GlyphCode
    {
        unsigned int pack( const char * _bytes, std::size_t _count )
        {
            unsigned int key = 0;

            for( std::size_t i = 0; i != _count && i != 4; ++i )
            {
                // Going through unsigned char keeps a byte such as 0xC3 from being sign-extended
                // and filling the higher bytes of the key with ones.
                key |= static_cast<unsigned int>( static_cast<unsigned char>( _bytes[i] ) ) << ( 8 * i );
            }

            return key;
        }

        unsigned int packText( const std::string & _text )
        {
            return pack( _text.data(), _text.size() );
        }

        std::size_t sequenceLength( unsigned char _lead )
        {
            if( _lead >= 0xF0 && _lead <= 0xF7 )
            {
                return 4;
            }

            if( _lead >= 0xE0 && _lead <= 0xEF )
            {
                return 3;
            }

            if( _lead >= 0xC0 && _lead <= 0xDF )
            {
                return 2;
            }

            return 1;
        }

        EReadResult read( const std::string & _text, std::size_t & _position, unsigned int & _key )
        {
            const unsigned char lead = static_cast<unsigned char>( _text[_position] );
            const std::size_t length = sequenceLength( lead );
            const std::size_t left = _text.size() - _position;
            // Cut to what is left: a lone C3 at the end announces two bytes, gives key 0xC3 and is
            // reported as truncated.
            const std::size_t taken = length < left ? length : left;

            _key = pack( _text.data() + _position, taken );
            _position += taken;

            if( taken < length )
            {
                return GR_TRUNCATED;
            }

            // 0x80 to 0xBF only continue a sequence; 0xF8 and above would
            // announce five bytes or more, which no key has room for.
            if( ( lead >= 0x80 && lead <= 0xBF ) || lead >= 0xF8 )
            {
                return GR_INVALID;
            }

            return GR_OK;
        }
    }
}
