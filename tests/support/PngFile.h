#pragma once

#include <string>
#include <vector>

namespace TovikTest
{
    // A PNG file of 8-bit RGBA pixels (red, green, blue, alpha per pixel, row
    // by row), written by libpng's own simplified writer.
    std::string makePngRGBA( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _rgba );

    // A palette PNG: one index a pixel, row by row, into entries of red,
    // green, blue, alpha. libpng's simplified writer picks the bit depth
    // from the number of entries (up to 2, 4 and 16 give 1, 2 and 4 bits)
    // and writes a tRNS chunk when an entry is not opaque.
    std::string makePngPalette( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _indices
        , const std::vector<unsigned char> & _entriesRGBA );

    // An 8-bit grey PNG, one byte a pixel, row by row.
    std::string makePngGrey( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _grey );

    // A PNG of that size whose every pixel is the given colour.
    std::string makePngFilled( unsigned int _width, unsigned int _height, unsigned char _r = 10, unsigned char _g = 20, unsigned char _b = 30, unsigned char _a = 255 );

    // A PNG read back by libpng's own simplified reader as 8-bit red, green,
    // blue, alpha pixels, row by row, with the colour type of its header;
    // width and height 0, no pixels and colour type -1 when the bytes do not
    // decode.
    struct DecodedPng
    {
        unsigned int width = 0;
        unsigned int height = 0;
        int colorType = -1;
        std::vector<unsigned char> rgba;
    };
    DecodedPng decodePng( const std::string & _bytes );
}
