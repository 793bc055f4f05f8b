/*
 * Checks the table of pixel format descriptions against itself and against expected values. One
 * test compares byte sizes for chosen formats; the other walks every value from 0 up to PF_COUNT
 * and tests that name, channel bits, shifts, masks and flags agree. A new format therefore has to
 * be added to the name list here as well, at its own enum position.
 */
#include "codecs/PixelUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;

namespace
{
    TEST( PixelUtilTest, GivesTheBytesOfAPixel )
    {
        struct Case
        {
            PixelFormat format;
            unsigned int bytes;
        };

        // The DXT formats are compressed in blocks of 4 x 4 pixels, so no single pixel has a byte
        // size and they answer 0, as PF_UNKNOWN does.
        const Case cases[] = {
            { PF_R8G8B8, 3 }, { PF_X8R8G8B8, 4 }, { PF_A8R8G8B8, 4 }, { PF_A8, 1 }, { PF_L16, 2 },
            { PF_SHORT_RGB, 6 }, { PF_SHORT_RGBA, 8 }, { PF_FLOAT32_RGBA, 16 }, { PF_R3G3B2, 1 },
            { PF_UNKNOWN, 0 }, { PF_DXT1, 0 }, { PF_DXT2, 0 }, { PF_DXT3, 0 }, { PF_DXT4, 0 }, { PF_DXT5, 0 },
        };

        for( const Case & c : cases )
        {
            EXPECT_EQ( PixelUtil::getNumElemBytes( c.format ), c.bytes ) << PixelUtil::getDescription( c.format ).name;
        }
    }

    TEST( PixelUtilTest, EveryRecordSitsAtItsOwnValueAndItsMasksMatchItsBits )
    {
        // Indexed by enum value, so the order must follow the enum. A name left out shifts the
        // later ones and leaves a null pointer at the end.
        const char * const names[PF_COUNT] = {
            "PF_UNKNOWN", "PF_L8", "PF_L16", "PF_A8", "PF_A4L4", "PF_BYTE_LA", "PF_R5G6B5", "PF_B5G6R5",
            "PF_A4R4G4B4", "PF_A1R5G5B5", "PF_R8G8B8", "PF_B8G8R8", "PF_A8R8G8B8", "PF_A8B8G8R8", "PF_B8G8R8A8",
            "PF_A2R10G10B10", "PF_A2B10G10R10", "PF_DXT1", "PF_DXT2", "PF_DXT3", "PF_DXT4", "PF_DXT5",
            "PF_FLOAT16_RGB", "PF_FLOAT16_RGBA", "PF_FLOAT32_RGB", "PF_FLOAT32_RGBA", "PF_X8R8G8B8", "PF_X8B8G8R8",
            "PF_R8G8B8A8", "PF_DEPTH", "PF_SHORT_RGBA", "PF_R3G3B2", "PF_FLOAT16_R", "PF_FLOAT32_R", "PF_SHORT_GR",
            "PF_FLOAT16_GR", "PF_FLOAT32_GR", "PF_SHORT_RGB",
        };

        // Builds the mask a channel should have: 5 bits at shift 11 give 31 << 11 = 0xF800. The
        // 64-bit one keeps the shift defined even for a channel 32 bits wide.
        const auto maskOf = []( unsigned int _bits, unsigned int _shift ) {
            return _bits == 0 ? 0u : static_cast<uint32_t>( ( ( 1ull << _bits ) - 1 ) << _shift );
        };

        for( int value = 0; value != PF_COUNT; ++value )
        {
            const PixelFormatDescription & d = PixelUtil::getDescription( static_cast<PixelFormat>( value ) );
            EXPECT_EQ( std::string( d.name ), names[value] );

            // Formats without the packed flag must leave all four masks at zero, and the bit
            // checks further down do not apply to them.
            if( ( d.flags & PIXEL_PACKED ) == 0 )
            {
                EXPECT_EQ( d.redMask | d.greenMask | d.blueMask | d.alphaMask, 0u ) << d.name;
                continue;
            }

            EXPECT_EQ( d.redMask, maskOf( d.redBits, d.redShift ) ) << d.name;
            EXPECT_EQ( d.greenMask, maskOf( d.greenBits, d.greenShift ) ) << d.name;
            EXPECT_EQ( d.blueMask, maskOf( d.blueBits, d.blueShift ) ) << d.name;

            // The X8 formats mark their unused byte without counting it as alpha.
            const bool unusedByte = value == PF_X8R8G8B8 || value == PF_X8B8G8R8;
            EXPECT_EQ( d.alphaMask, unusedByte ? 0xFF000000u : maskOf( d.alphaBits, d.alphaShift ) ) << d.name;

            // Every channel fits inside the pixel.
            const uint64_t all = uint64_t( d.redMask ) | d.greenMask | d.blueMask | d.alphaMask;
            // With 2 bytes the limit is 65536, just above the largest mask 0xFFFF. With 4 bytes it
            // is 1 << 32, which is why both sides are 64 bits wide.
            EXPECT_LT( all, 1ull << ( 8 * d.elemBytes ) ) << d.name;
            // The flag follows the alpha bit count and not the mask, since the X8 formats have a
            // mask there too.
            EXPECT_EQ( ( d.flags & PIXEL_HAS_ALPHA ) != 0, d.alphaBits != 0 ) << d.name;
        }
    }
}
