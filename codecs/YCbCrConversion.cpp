/*
 * Turns Y'CbCr planes into 32-bit pixels, by vector kernels where the processor and the frame
 * allow it and by lookup tables otherwise. convert reads the active path once per frame, tries the
 * kernels and falls back to convertWithTables, which takes any frame size. The active path and the
 * standard tables are function statics made on first use; use can change the path later, but only
 * to one that available confirms.
 */
#include "codecs/YCbCrConversion.h"

#include "codecs/YCbCrKernels.h"

#include <atomic>

namespace Tovik
{
    namespace
    {
        // Made on first use, so no static constructor needs another's.
        std::atomic<YCbCrConversion::Path> & s_active()
        {
            static std::atomic<YCbCrConversion::Path> path{ YCbCrConversion::best() };
            return path;
        }

        void s_fillTable( int * _table, int _center, double _multiplier )
        {
            // With centre 16 and multiplier 9535.988, entry 16 is 0, entry 0 is -152575 and entry
            // 235 is 2088381, which shifted right by 13 gives 254.
            for( int i = 0; i != 256; ++i )
            {
                // The cast truncates toward zero.
                _table[i] = static_cast<int>( static_cast<double>( i - _center ) * _multiplier );
            }
        }

        struct StandardTables
        {
            int y[256];
            int rv[256];
            int gu[256];
            int gv[256];
            int bu[256];

            StandardTables()
            {
                YCbCrConversion::fillTables( y, rv, gu, gv, bu );
            }

            YCbCrTables tables() const
            {
                return YCbCrTables( y, rv, gu, gv, bu );
            }
        };

        // A private set of tables, so convert does not depend on anyone having called fillTables
        // before.
        const StandardTables & s_standard()
        {
            static const StandardTables tables;
            return tables;
        }

        // Sums leave the byte range in normal use: luma 255 with neutral chroma gives 278 and
        // becomes 255, while luma 0 gives -19 and becomes 0.
        unsigned char s_clamp( int _value )
        {
            if( _value <= 0 )
            {
                return 0;
            }

            if( _value > 255 )
            {
                return 255;
            }

            return static_cast<unsigned char>( _value );
        }
    }

    void YCbCrConversion::fillTables( int * _y, int * _rv, int * _gu, int * _gv, int * _bu )
    {
        // 8192 x the BT.601 factor, plus 0.5: 13 fraction bits.
        s_fillTable( _y, 16, 8192.0 * 1.164 + 0.5 );
        s_fillTable( _rv, 128, 8192.0 * 1.596 + 0.5 );
        s_fillTable( _gu, 128, 8192.0 * 0.391 + 0.5 );
        s_fillTable( _gv, 128, 8192.0 * 0.813 + 0.5 );
        s_fillTable( _bu, 128, 8192.0 * 2.018 + 0.5 );
    }

    void YCbCrConversion::convertWithTables( const YCbCrFrame & _frame, const YCbCrTables & _tables, unsigned char * _buffer, unsigned int _pitch )
    {
        // A chroma plane smaller than the luma plane covers two luma samples
        // a chroma sample in that direction.
        const int xShift = _frame.chromaWidth < _frame.width ? 1 : 0;
        // For a 4:2:0 frame both shifts are 1, so rows 0 and 1 share chroma row 0 and columns 0
        // and 1 share its first sample. For 4:2:2 only xShift is 1.
        const int yShift = _frame.chromaHeight < _frame.height ? 1 : 0;

        for( int row = 0; row < _frame.height; ++row )
        {
            // The row is widened while still signed, so a negative stride walks upwards through
            // the plane.
            const unsigned char * luma = _frame.y + static_cast<long>( row ) * _frame.stride;
            const long chromaRow = static_cast<long>( row >> yShift ) * _frame.chromaStride;
            const unsigned char * u = _frame.u + chromaRow;
            const unsigned char * v = _frame.v + chromaRow;
            unsigned char * out = _buffer + static_cast<unsigned long>( row ) * _pitch;

            for( int x = 0; x < _frame.width; ++x )
            {
                const int cu = u[x >> xShift];
                const int cv = v[x >> xShift];
                const int r = _tables.rv[cv];
                const int g = _tables.gv[cv] + _tables.gu[cu];
                const int b = _tables.bu[cu];
                const int y = _tables.y[luma[x]];

                // Bytes go out as blue, green, red. Luma 81, u 90 and v 240 give y 619839, b
                // -628214, g 624251 and r 1464392; the shifted sums are -2, -1 and 254, so the
                // pixel is 0, 0, 254, 255.
                out[4 * x + 0] = s_clamp( ( y + b ) >> 13 );
                out[4 * x + 1] = s_clamp( ( y - g ) >> 13 );
                out[4 * x + 2] = s_clamp( ( y + r ) >> 13 );
                out[4 * x + 3] = 255;
            }
        }
    }

    void YCbCrConversion::convert( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        const Path path = s_active().load( std::memory_order_relaxed );

        // The vector loops take 4:2:0 frames of whole 2 by 2 blocks.
        const bool blocks = _frame.width > 0 && _frame.height > 0
            && ( _frame.width & 1 ) == 0 && ( _frame.height & 1 ) == 0
            && _frame.chromaWidth == _frame.width / 2 && _frame.chromaHeight == _frame.height / 2;

        // A kernel that answers false has not done the frame, and the next choice takes over:
        // AVX-512, then AVX2, then the tables. A frame with an odd side or full-size chroma goes
        // straight to the tables.
        if( blocks == true && path == Path::Avx512 && convertYCbCrAvx512( _frame, _buffer, _pitch ) == true )
        {
            return;
        }

        if( blocks == true && path != Path::Table && convertYCbCrAvx2( _frame, _buffer, _pitch ) == true )
        {
            return;
        }

        convertWithTables( _frame, s_standard().tables(), _buffer, _pitch );
    }

    YCbCrConversion::Path YCbCrConversion::best()
    {
        if( available( Path::Avx512 ) == true )
        {
            return Path::Avx512;
        }

        if( available( Path::Avx2 ) == true )
        {
            return Path::Avx2;
        }

        return Path::Table;
    }

    bool YCbCrConversion::available( Path _path )
    {
        // May run before the run-time library's own constructor.
        __builtin_cpu_init();

        switch( _path )
        {
        case Path::Avx512:
            // Both features are required; a processor with avx512f alone is given the AVX2 path by
            // best, if it has that.
            return __builtin_cpu_supports( "avx512f" ) && __builtin_cpu_supports( "avx512bw" );
        case Path::Avx2:
            return __builtin_cpu_supports( "avx2" );
        default:
            return true;
        }
    }

    bool YCbCrConversion::use( Path _path )
    {
        if( available( _path ) == false )
        {
            return false;
        }

        // Relaxed order is enough, as the path is a lone value that guards no other data. A
        // refused path returns earlier and leaves the active one unchanged.
        s_active().store( _path, std::memory_order_relaxed );
        return true;
    }

    YCbCrConversion::Path YCbCrConversion::active()
    {
        return s_active().load( std::memory_order_relaxed );
    }

    const char * YCbCrConversion::name( Path _path )
    {
        switch( _path )
        {
        case Path::Avx512:
            return "avx512";
        case Path::Avx2:
            return "avx2";
        default:
            return "table";
        }
    }
}
