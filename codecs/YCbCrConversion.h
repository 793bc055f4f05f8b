#pragma once

#include "codecs/YCbCrFrame.h"

namespace Tovik
{
    // Turns a Y'CbCr frame into 32-bit pixels of blue, green, red, 255, rows
    // _pitch bytes apart (at least 4 x the frame's width; not checked),
    // pixel x of a row at bytes 4x to 4x + 3. Each pixel takes the chroma
    // sample of its place in the chroma planes (one sample a 2 by 2 block
    // for 4:2:0 frames). For luma y and chroma u, v, with the tables' 13
    // fraction bits: red = (Y[y] + RV[v]) >> 13, green = (Y[y] - GV[v] -
    // GU[u]) >> 13, blue = (Y[y] + BU[u]) >> 13, each clamped to 0 to 255.
    class YCbCrConversion
    {
    public:
        // The ways the standard tables' pixels can be computed; every one
        // gives the same bytes.
        enum class Path
        {
            Table,
            Avx2,
            Avx512,
        };

    public:
        // Fills the standard tables, 256 entries each, for i from 0 to 255:
        // (i - 16) x 9535.988, (i - 128) x 13074.932, (i - 128) x 3203.572,
        // (i - 128) x 6660.596 and (i - 128) x 16531.956, each product in
        // double precision truncated toward zero.
        static void fillTables( int * _y, int * _rv, int * _gu, int * _gv, int * _bu );

        // Through the tables given, one lookup a value.
        static void convertWithTables( const YCbCrFrame & _frame, const YCbCrTables & _tables, unsigned char * _buffer, unsigned int _pitch );

        // The pixels of the standard tables (those the Theora decoder
        // fills), through the path in use.
        static void convert( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch );

    public:
        // The widest path the processor runs, asked at run time.
        static Path best();
        static bool available( Path _path );
        // False, with nothing changed, for a path the processor lacks.
        static bool use( Path _path );
        static Path active();
        static const char * name( Path _path );
    };
}
