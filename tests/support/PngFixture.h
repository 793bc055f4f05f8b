#pragma once

#include <string>
#include <vector>

namespace TovikTest
{
    // What a test PNG holds. Samples are in the file's own channel order
    // (grey; grey, alpha; red, green, blue[, alpha]; or palette indices),
    // one entry per sample, row by row, each below 2^bitDepth.
    struct PngContent
    {
        unsigned int width = 1;
        unsigned int height = 1;
        int colorType = 0;
        int bitDepth = 8;
        bool interlaced = false;

        std::vector<unsigned int> samples;

        // Palette images: red, green, blue per entry.
        std::vector<unsigned char> palette;

        // A tRNS chunk: for palette images one alpha per entry, for grey one
        // value, for colour three (red, green, blue).
        std::vector<unsigned int> transparency;
    };

    // Channels of a pixel for a PNG colour type.
    unsigned int pngChannels( int _colorType );

    // Content whose samples follow a fixed pattern over x, y and the channel,
    // covering the whole range of the bit depth; palette images get a
    // palette of 2^bitDepth entries.
    PngContent makePatternContent( unsigned int _width, unsigned int _height, int _colorType, int _bitDepth );

    // The PNG file for the content, written by libpng itself; empty when libpng
    // refused the content.
    std::string writePng( const PngContent & _content );

    // One row of the content packed as the file stores it: samples below 8
    // bits packed from the high bit down, 16-bit samples high byte first.
    std::vector<unsigned char> packRow( const PngContent & _content, unsigned int _y );
}
