// The vector loop of the Y'CbCr conversion, written once over an `Ops` type
// that wraps one instruction set's intrinsics on L lanes of 16 bits.
// Included by one source file an instruction set, inside its anonymous
// namespace after its `Ops`, and so on purpose without includes or an
// include guard of its own: a file that compiles this for a wider
// instruction set must not compile the standard library's inline functions
// that way too.
//
// It gives the tables' pixels exactly, without reading them: every table
// entry trunc(d x m), for d the sample less its centre, is K d - e(d) with K
// the multiplier rounded up and e(d) = sign(d) ceil(|d| (K - m)), which
// 16-bit lanes compute exactly; a channel (Y + C) >> 13 then comes from C
// split as 8192 ch + cl:
//     ch + d + ((21 d + ((cl - e_Y) >> 6)) >> 7)
// for the luma's d and e_Y, since 9536 = 64 x 149 and 149 = 128 + 21. The
// unit tests compare it with the tables for every luma and chroma value.
//
// Per pass: two luma rows of 2L pixels sharing L chroma samples. Lanes are
// loaded out of order so that each 128-bit lane ends up holding whole
// output pixels, and the chroma samples of its own pixels.

template <class O>
struct YCbCrVectorKernel
{
    using V = typename O::V;
    static constexpr int L = O::L;

    // One channel's chroma term over the lanes, as the part to add to the
    // result (less the 19 that the luma term carries) and the low part.
    struct Term
    {
        V high;
        V low;
    };

    // K d - e(d) for K = 8192 x KHIGH + KLOW and K - m = DN / 1000, as
    // 8192 x high + low with low from -e to 8191 + |e|.
    template <int KHIGH, int KLOW, int DN>
    static Term term( V _d )
    {
        // e = sign(d) ceil(|d| DN / 1000): (x x 33555) >> 25 is x / 1000
        // rounded down for every x below 65536.
        const V magnitude = O::abs16( _d );
        const V x = O::add16( O::mullo16( magnitude, O::set16( DN ) ), O::set16( 999 ) );
        const V sign = O::template srai16<15>( _d );
        const V e = O::sub16( O::xor_( O::template srli16<9>( O::mulhiu16( x, O::set16( static_cast<short>( 33555 ) ) ) ), sign ), sign );

        // KLOW d = 8192 x ((8 d x KLOW) >> 16) + (KLOW d) mod 8192.
        const V high = O::mulhi16( O::template slli16<3>( _d ), O::set16( KLOW ) );
        const V low = O::and_( O::mullo16( _d, O::set16( KLOW ) ), O::set16( 8191 ) );

        Term t;
        t.high = KHIGH == 0 ? high : KHIGH == 1 ? O::add16( high, _d ) : O::add16( high, O::add16( _d, _d ) );
        t.low = O::sub16( low, e );
        return t;
    }

    // The chroma terms of the pixels of one luma half, each sample twice.
    struct Spread
    {
        V redHigh, redLow, greenHigh, greenLow, blueHigh, blueLow;
    };

    // One channel of L pixels: the luma part a and e_Y with its term.
    static V channel( V _a, V _e, V _high, V _low )
    {
        const V s = O::template srai16<6>( O::sub16( _low, _e ) );
        return O::add16( O::template srli16<7>( O::add16( _a, s ) ), _high );
    }

    // One luma half: L pixels of a row, in the lanes' order.
    static void pixels( const unsigned char * _luma, const Spread & _chroma, unsigned char * _out )
    {
        const V y = O::lumaOrder( O::loadBytes( _luma ) );

        // 149 (y - 16) + 2432: the luma's d and its 21 d, with room for a
        // shift of unsigned lanes.
        const V a = O::add16( O::mullo16( y, O::set16( 149 ) ), O::set16( 48 ) );
        // e_Y: 0 at 16, 1 from 17, 2 from 100, 3 from 183, -1 below 16.
        const V e = O::add16( O::mulhiu16( O::add16( y, O::set16( 66 ) ), O::set16( 790 ) ), O::template srai16<15>( O::sub16( y, O::set16( 16 ) ) ) );

        const V red = channel( a, e, _chroma.redHigh, _chroma.redLow );
        const V green = channel( a, e, _chroma.greenHigh, _chroma.greenLow );
        const V blue = channel( a, e, _chroma.blueHigh, _chroma.blueLow );

        // Saturation clamps to 0 and 255; then blue, green, red, 255.
        const V br = O::packus16( blue, red );
        const V ga = O::packus16( green, O::set16( 255 ) );
        const V bg = O::unpacklo8( br, ga );
        const V ra = O::unpackhi8( br, ga );
        O::store( _out, O::unpacklo16( bg, ra ) );
        O::store( _out + 2 * L, O::unpackhi16( bg, ra ) );
    }

    // The terms of L chroma samples, spread over the two luma halves.
    static void chroma( const unsigned char * _u, const unsigned char * _v, Spread & _first, Spread & _second )
    {
        const V u = O::chromaOrder( O::loadBytes( _u ) );
        const V v = O::chromaOrder( O::loadBytes( _v ) );
        const V du = O::sub16( u, O::set16( 128 ) );
        const V dv = O::sub16( v, O::set16( 128 ) );
        // Green subtracts both of its terms: they are taken at -d.
        const V nu = O::sub16( O::set16( 128 ), u );
        const V nv = O::sub16( O::set16( 128 ), v );

        const Term red = term<1, 4883, 68>( dv );
        const Term blue = term<2, 148, 44>( du );
        const Term greenU = term<0, 3204, 428>( nu );
        const Term greenV = term<0, 6661, 404>( nv );

        const V bias = O::set16( 19 );
        const V redHigh = O::sub16( red.high, bias );
        const V greenHigh = O::sub16( O::add16( greenU.high, greenV.high ), bias );
        const V greenLow = O::add16( greenU.low, greenV.low );
        const V blueHigh = O::sub16( blue.high, bias );

        _first.redHigh = O::unpacklo16( redHigh, redHigh );
        _first.redLow = O::unpacklo16( red.low, red.low );
        _first.greenHigh = O::unpacklo16( greenHigh, greenHigh );
        _first.greenLow = O::unpacklo16( greenLow, greenLow );
        _first.blueHigh = O::unpacklo16( blueHigh, blueHigh );
        _first.blueLow = O::unpacklo16( blue.low, blue.low );

        _second.redHigh = O::unpackhi16( redHigh, redHigh );
        _second.redLow = O::unpackhi16( red.low, red.low );
        _second.greenHigh = O::unpackhi16( greenHigh, greenHigh );
        _second.greenLow = O::unpackhi16( greenLow, greenLow );
        _second.blueHigh = O::unpackhi16( blueHigh, blueHigh );
        _second.blueLow = O::unpackhi16( blue.low, blue.low );
    }

    // False, with nothing written, for a frame narrower than one pass.
    static bool convert( const Tovik::YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        const int step = 2 * L;
        if( _frame.width < step )
        {
            return false;
        }

        for( int pair = 0; pair != _frame.height / 2; ++pair )
        {
            const unsigned char * luma0 = _frame.y + static_cast<long>( 2 * pair ) * _frame.stride;
            const unsigned char * luma1 = luma0 + _frame.stride;
            const unsigned char * u = _frame.u + static_cast<long>( pair ) * _frame.chromaStride;
            const unsigned char * v = _frame.v + static_cast<long>( pair ) * _frame.chromaStride;
            unsigned char * out0 = _buffer + static_cast<unsigned long>( 2 * pair ) * _pitch;
            unsigned char * out1 = out0 + _pitch;

            for( int x = 0; x < _frame.width; x += step )
            {
                // The last pass ends at the row's end, over pixels done
                // already when the width is no multiple of a pass.
                const int at = x + step <= _frame.width ? x : _frame.width - step;

                Spread first;
                Spread second;
                chroma( u + at / 2, v + at / 2, first, second );

                pixels( luma0 + at, first, out0 + 4 * at );
                pixels( luma0 + at + L, second, out0 + 4 * ( at + L ) );
                pixels( luma1 + at, first, out1 + 4 * at );
                pixels( luma1 + at + L, second, out1 + 4 * ( at + L ) );
            }
        }

        return true;
    }
};
