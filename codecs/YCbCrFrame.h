#pragma once

namespace Tovik
{
    // One decoded Y'CbCr picture as a decoder hands it out: the luma plane
    // and two chroma planes, each with its own size and row stride in bytes
    // (negative when the rows lie bottom up in memory). The planes belong to
    // the decoder; this only points at them.
    struct YCbCrFrame
    {
        int width = 0;
        int height = 0;
        int stride = 0;
        int chromaWidth = 0;
        int chromaHeight = 0;
        int chromaStride = 0;
        const unsigned char * y = nullptr;
        const unsigned char * u = nullptr;
        const unsigned char * v = nullptr;
    };

    // The five conversion tables, 256 fixed-point entries each with 13
    // fraction bits: luma, red from V, green from U, green from V, blue
    // from U.
    struct YCbCrTables
    {
        YCbCrTables() = default;

        YCbCrTables( const int * _y, const int * _rv, const int * _gu, const int * _gv, const int * _bu )
            : y( _y ), rv( _rv ), gu( _gu ), gv( _gv ), bu( _bu )
        {
        }

        const int * y = nullptr;
        const int * rv = nullptr;
        const int * gu = nullptr;
        const int * gv = nullptr;
        const int * bu = nullptr;
    };
}
