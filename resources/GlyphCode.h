#pragma once

#include <cstddef>
#include <string>

namespace Tovik
{
    // Glyph keys: text is never decoded into code points. The bytes of one
    // UTF-8 sequence, at most four, are packed into 32 bits with the first
    // byte lowest (A is 0x41, é, bytes C3 A9, is 0xA9C3); fonts store their
    // glyphs and text lines look them up under the same key.
    namespace GlyphCode
    {
        // How a read went.
        enum EReadResult
        {
            // A whole sequence.
            GR_OK,
            // The text ended inside the sequence: the key holds the bytes
            // that were there.
            GR_TRUNCATED,
            // A byte that cannot start a sequence (a stray continuation
            // byte, or a lead byte announcing more than four bytes), taken
            // as a key by itself.
            GR_INVALID
        };

        // The first _count bytes (at most four are used) packed little-endian.
        unsigned int pack( const char * _bytes, std::size_t _count );

        // The key of the text's first bytes (at most four of them).
        unsigned int packText( const std::string & _text );

        // The number of bytes the lead byte announces: its leading one bits
        // for 0xC0 to 0xF7, otherwise 1.
        std::size_t sequenceLength( unsigned char _lead );

        // Reads the key of the sequence at _position and moves _position
        // past it; never reads at or beyond the end of the text. _position
        // must be before the end.
        EReadResult read( const std::string & _text, std::size_t & _position, unsigned int & _key );
    }
}
