#pragma once

#include <string>
#include <vector>

namespace TovikTest
{
    // How a test JPEG stores its samples.
    enum class JpegColours
    {
        // One component.
        Grey,
        // Red, green, blue given, stored as YCbCr (the usual JPEG).
        YCbCr,
        // Red, green, blue given and stored as they are (Adobe marker).
        Rgb,
        // Cyan, magenta, yellow, black given and stored as they are.
        Cmyk
    };

    // Components a pixel of that kind has.
    unsigned int jpegComponents( JpegColours _colours );

    // A baseline JPEG written by libjpeg's compressor. _samples holds the
    // components of each pixel in the order the kind names them, row by row.
    // By default every component keeps full resolution, so that blocks of
    // one colour come back as that colour within a few units; _subsampled
    // keeps libjpeg's default of half-resolution chroma, as most files have.
    // _progressive writes libjpeg's simple progression: several scans, which
    // a decoder must hold the whole image's coefficients for.
    std::string makeJpeg( unsigned int _width, unsigned int _height, JpegColours _colours,
                          const std::vector<unsigned char> & _samples, int _quality = 100, bool _subsampled = false,
                          bool _progressive = false );

    // The file with the size in its frame header (the first SOF marker)
    // replaced, the rest as it was; unchanged when it has no frame header.
    std::string withJpegFrameSize( const std::string & _jpeg, unsigned int _width, unsigned int _height );

    // An OXB file: the JPEG's length as 32 bits little-endian, the JPEG (the
    // colour plane), then the PNG (the alpha plane), which may be empty.
    std::string makeOxb( const std::string & _jpeg, const std::string & _png );

    // Samples for makeJpeg: four quadrants of one colour each, the colours
    // (components per entry as the kind names them) given top-left,
    // top-right, bottom-left, bottom-right.
    std::vector<unsigned char> jpegQuadrants( unsigned int _width, unsigned int _height, unsigned int _components,
                                              const std::vector<std::vector<unsigned char>> & _colours );
}
