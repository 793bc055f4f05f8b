// The vector loop of the Y'CbCr conversion, written once over an `Ops` type
// that wraps one instruction set's intrinsics on L lanes of 16 bits.
// Included by one source file an instruction set, inside its anonymous
// namespace after its `Ops`, and so on purpose without includes or an
// include guard of its own: a file that compiles this for a wider
// instruction set must not compile the standard library's inline functions
// that way too.
//
// It gives the tables' pixels exactly, without reading them. Every table
// entry is trunc(d x m) for d the sample less its centre. The luma's is
// Y = 9536 (y - 16) - e(y), e being -1 below 16, 0 at 16, 1 from 17, 2 from
// 100 and 3 from 183; and 9536 = 64 x 149. So for a channel's chroma entry
// C (minus the sum of two for green), with C + 1 = 64 q + r, 0 <= r < 64:
//     (Y + C) >> 13 = (149 (y - 16) + q - [r < e(y) + 1]) >> 7
// where r < e(y) + 1 holds exactly for y from 16, 17, 100 or 183 as r is 0,
// 1, 2 or 3, and for no y when r is larger. A pixel's channel is thus one
// compare, two adds and a shift over the luma's 149 y (one multiply for
// the three channels); q and the edge (the last y before the borrow) come
// from the chroma sample, once for the four pixels of its 2 by 2 block. A
// multiplier m = 64 K + f with f = F - g (F whole, 0 < g < 1) has
// trunc(d m) = 64 K d + F d - floor(g d) - [d > 0], floor(g d) being the
// high half of d x (g x 65536 rounded), exact for 8-bit d. The unit tests
// compare the result with the tables for every luma and chroma value.
//
// Red and green sums stay in signed 16 bits (luma part less 4096, chroma
// part plus 4096), saturating only where the result clamps anyway. Blue's
// chroma reaches twice the output's range: its 2 d x 8192 is added after
// the shift, and the rest of the sum stays within unsigned 16 bits.
//
// Per pass: two luma rows of 2L pixels sharing L chroma samples. A 16-bit
// luma lane holds a pixel pair, even pixel in its low byte; the pairs are
// loaded out of order so that each 128-bit lane ends up holding whole
// output pixels, and the chroma samples of its own pixels.

template <class O>
struct YCbCrVectorKernel
{
    using V = typename O::V;
    static constexpr int L = O::L;

    // The chroma's parts of the sums, each sample's for both pixels of its
    // pair: a channel's term (q biased as its luma part needs) and edge.
    struct Chroma
    {
        V red, redEdge;
        V green, greenEdge;
        V blue, blueEdge;
        // Blue's 2 d less the 21 its biased sum carries.
        V blueWhole;
    };

    // The constants the compiler would otherwise rework: it turns a multiply
    // by a constant into slower shifts and adds, and 1 > d into two
    // instructions. Made once a frame and hidden from it.
    struct Factors
    {
        V one;
        V red19, red4457, red204;
        V blue148, blue2884;
        V greenU4, greenU28049, greenV5, greenV26477, greenU50, greenV104;
        V luma149;

        Factors()
            : one( O::hidden( 1 ) )
            , red19( O::hidden( 19 ) ), red4457( O::hidden( 4457 ) ), red204( O::hidden( 204 ) )
            , blue148( O::hidden( 148 ) ), blue2884( O::hidden( 2884 ) )
            , greenU4( O::hidden( 4 ) ), greenU28049( O::hidden( 28049 ) ), greenV5( O::hidden( 5 ) ), greenV26477( O::hidden( 26477 ) )
            , greenU50( O::hidden( -50 ) ), greenV104( O::hidden( -104 ) )
            , luma149( O::hidden( 149 ) )
        {
        }
    };

    // trunc(d x (F - G / 65536)) + 1 for 8-bit d, given F and G; _notAbove
    // is -1 where d is 0 or below.
    static inline __attribute__( ( always_inline ) ) V fraction( V _d, V _f, V _g, V _notAbove )
    {
        const V whole = O::sub16( O::mullo16( _d, _f ), O::mulhi16( _d, _g ) );
        return O::sub16( whole, _notAbove );
    }

    static inline __attribute__( ( always_inline ) ) void chroma( const Factors & _k, const unsigned char * _u, const unsigned char * _v, Chroma & _c )
    {
        const V du = O::sub16( O::order( O::loadBytes( _u ) ), O::set16( 128 ) );
        const V dv = O::sub16( O::order( O::loadBytes( _v ) ), O::set16( 128 ) );
        const V pu = O::cmpgt16( _k.one, du );
        const V pv = O::cmpgt16( _k.one, dv );

        // 13074.932 = 64 x 204 + 19 - 0.068.
        const V tr = fraction( dv, _k.red19, _k.red4457, pv );
        _c.red = O::add16( O::add16( O::mullo16( dv, _k.red204 ), O::template srai16<6>( tr ) ), O::set16( 4096 ) );
        _c.redEdge = O::edge( tr );

        // 16531.956 = 8192 x 2 + 148 - 0.044; the luma part's bias taken
        // back, and 2688 = 21 x 128 more to keep the sum above 0.
        const V tb = fraction( du, _k.blue148, _k.blue2884, pu );
        _c.blue = O::add16( O::template srai16<6>( tb ), O::set16( 4096 + 2688 ) );
        _c.blueEdge = O::edge( tb );
        _c.blueWhole = O::sub16( O::add16( du, du ), O::set16( 21 ) );

        // Green takes both entries negated: 3203.572 = 64 x 50 + 4 - 0.428,
        // 6660.596 = 64 x 104 + 5 - 0.404; 3 - tu - tv is 1 less both
        // truncations.
        const V tu = fraction( du, _k.greenU4, _k.greenU28049, pu );
        const V tv = fraction( dv, _k.greenV5, _k.greenV26477, pv );
        const V tg = O::sub16( O::sub16( O::set16( 3 ), tu ), tv );
        const V wholeGreen = O::add16( O::mullo16( du, _k.greenU50 ), O::mullo16( dv, _k.greenV104 ) );
        _c.green = O::add16( O::add16( wholeGreen, O::template srai16<6>( tg ) ), O::set16( 4096 ) );
        _c.greenEdge = O::edge( tg );
    }

    // The three channels of L pixels of one parity, luma y.
    static inline __attribute__( ( always_inline ) ) void channels( const Factors & _k, V _y, const Chroma & _c, V & _blue, V & _green, V & _red )
    {
        // 149 (y - 16) - 4096.
        const V a = O::add16( O::mullo16( _y, _k.luma149 ), O::set16( -6480 ) );
        _red = O::template srai16<7>( O::lessAbove( O::adds16( a, _c.red ), _y, _c.redEdge ) );
        _green = O::template srai16<7>( O::lessAbove( O::adds16( a, _c.green ), _y, _c.greenEdge ) );
        _blue = O::add16( O::template srli16<7>( O::lessAbove( O::add16( a, _c.blue ), _y, _c.blueEdge ) ), _c.blueWhole );
    }

    // One row: 2L pixels, 8 L bytes out.
    static inline __attribute__( ( always_inline ) ) void row( const Factors & _k, const unsigned char * _luma, const Chroma & _c, unsigned char * _out )
    {
        const V pairs = O::order( O::loadPixels( _luma ) );
        V blue[2];
        V green[2];
        V red[2];
        channels( _k, O::and_( pairs, O::set16( 0xFF ) ), _c, blue[0], green[0], red[0] );
        channels( _k, O::template srli16<8>( pairs ), _c, blue[1], green[1], red[1] );

        // Saturation clamps to 0 and 255; each channel's bytes back in
        // pixel order, then blue, green, red, 255.
        const V b = O::zipHalves( O::packus16( blue[0], blue[1] ) );
        const V g = O::zipHalves( O::packus16( green[0], green[1] ) );
        const V r = O::zipHalves( O::packus16( red[0], red[1] ) );
        const V opaque = O::set16( -1 );
        const V bgLow = O::unpacklo8( b, g );
        const V bgHigh = O::unpackhi8( b, g );
        const V raLow = O::unpacklo8( r, opaque );
        const V raHigh = O::unpackhi8( r, opaque );
        O::store( _out, O::unpacklo16( bgLow, raLow ) );
        O::store( _out + 2 * L, O::unpackhi16( bgLow, raLow ) );
        O::store( _out + 4 * L, O::unpacklo16( bgHigh, raHigh ) );
        O::store( _out + 6 * L, O::unpackhi16( bgHigh, raHigh ) );
    }

    // False, with nothing written, for a frame narrower than one pass.
    static bool convert( const Tovik::YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        const int step = 2 * L;
        if( _frame.width < step )
        {
            return false;
        }

        const Factors k;
        const int pairs = _frame.height / 2;
        for( int pair = 0; pair != pairs; ++pair )
        {
            const unsigned char * luma0 = _frame.y + static_cast<long>( 2 * pair ) * _frame.stride;
            const unsigned char * luma1 = luma0 + _frame.stride;
            const unsigned char * u = _frame.u + static_cast<long>( pair ) * _frame.chromaStride;
            const unsigned char * v = _frame.v + static_cast<long>( pair ) * _frame.chromaStride;
            unsigned char * out0 = _buffer + static_cast<unsigned long>( 2 * pair ) * _pitch;
            unsigned char * out1 = out0 + _pitch;

            // Where the registers hold a second pass's chroma, each pass's
            // is worked out during the pass before, so that its chain of
            // dependent steps overlaps the rows' work.
            Chroma c;
            if constexpr( O::chromaAhead == true )
            {
                chroma( k, u, v, c );
            }

            for( int x = 0; x < _frame.width; x += step )
            {
                // The last pass ends at the row's end, over pixels done
                // already when the width is no multiple of a pass.
                const int at = x + step <= _frame.width ? x : _frame.width - step;

                // The rows of the pair after next are asked for while this
                // pair is converted: the processor's own prefetching falls
                // behind on the four streams.
                if( pair + 2 < pairs )
                {
                    O::prefetch( luma0 + 4 * static_cast<long>( _frame.stride ) + at );
                    O::prefetch( luma1 + 4 * static_cast<long>( _frame.stride ) + at );
                    O::prefetch( u + 2 * static_cast<long>( _frame.chromaStride ) + at / 2 );
                    O::prefetch( v + 2 * static_cast<long>( _frame.chromaStride ) + at / 2 );
                }

                if constexpr( O::chromaAhead == true )
                {
                    // The last pass works out its own again, unused.
                    const int next = x + 2 * step <= _frame.width ? x + step : _frame.width - step;
                    Chroma following;
                    chroma( k, u + next / 2, v + next / 2, following );
                    row( k, luma0 + at, c, out0 + 4 * at );
                    row( k, luma1 + at, c, out1 + 4 * at );
                    c = following;
                }
                else
                {
                    chroma( k, u + at / 2, v + at / 2, c );
                    row( k, luma0 + at, c, out0 + 4 * at );
                    row( k, luma1 + at, c, out1 + 4 * at );
                }
            }
        }

        return true;
    }
};
