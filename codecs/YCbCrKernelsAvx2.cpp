// The conversion's loop for AVX2, which the processor is asked for at run
// time. Everything after the includes is compiled for it.

#include "codecs/YCbCrKernels.h"

#include <immintrin.h>

#if defined( __clang__ )
// clang takes the target as an attribute of each function that follows.
#pragma clang attribute push( __attribute__( ( target( "avx2" ) ) ), apply_to = function )
#else
#pragma GCC target( "avx2" )
#endif

namespace
{
    struct Avx2Ops
    {
        using V = __m256i;
        static constexpr int L = 16;
        // Sixteen registers: a second pass's chroma would spill.
        static constexpr bool chromaAhead = false;

        static V loadPixels( const unsigned char * _p ) { return _mm256_loadu_si256( reinterpret_cast<const __m256i *>( _p ) ); }
        static V loadBytes( const unsigned char * _p ) { return _mm256_cvtepu8_epi16( _mm_loadu_si128( reinterpret_cast<const __m128i *>( _p ) ) ); }
        // Lane k: pairs 2k, 2k + 1, 4 + 2k, 5 + 2k, 8 + 2k, ...
        static V order( V _v ) { return _mm256_permutevar8x32_epi32( _v, _mm256_setr_epi32( 0, 2, 4, 6, 1, 3, 5, 7 ) ); }
        static V set16( short _value ) { return _mm256_set1_epi16( _value ); }
        static V add16( V _a, V _b ) { return _mm256_add_epi16( _a, _b ); }
        static V adds16( V _a, V _b ) { return _mm256_adds_epi16( _a, _b ); }
        static V sub16( V _a, V _b ) { return _mm256_sub_epi16( _a, _b ); }
        // A constant the compiler cannot see into.
        static V hidden( short _value )
        {
            V v = _mm256_set1_epi16( _value );
            __asm__( "" : "+x"( v ) );
            return v;
        }
        static V mullo16( V _a, V _b ) { return _mm256_mullo_epi16( _a, _b ); }
        static V mulhi16( V _a, V _b ) { return _mm256_mulhi_epi16( _a, _b ); }
        static V cmpgt16( V _a, V _b ) { return _mm256_cmpgt_epi16( _a, _b ); }
        template <int N> static V srai16( V _v ) { return _mm256_srai_epi16( _v, N ); }
        template <int N> static V srli16( V _v ) { return _mm256_srli_epi16( _v, N ); }
        static V and_( V _a, V _b ) { return _mm256_and_si256( _a, _b ); }
        // _x less 1 where _y > _edge.
        static V lessAbove( V _x, V _y, V _edge ) { return _mm256_add_epi16( _x, _mm256_cmpgt_epi16( _y, _edge ) ); }
        // 15, 16, 99 and 182 for low six bits 0 to 3, else 255: the bits
        // past 3 saturate the index, which then reads 0.
        static V edge( V _t )
        {
            const V index = _mm256_adds_epu8( _mm256_and_si256( _t, _mm256_set1_epi16( 63 ) ), _mm256_set1_epi16( static_cast<short>( 0x807C ) ) );
            const V table = _mm256_setr_epi8( 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, char( 240 ), char( 239 ), char( 156 ), 73,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, char( 240 ), char( 239 ), char( 156 ), 73 );
            return _mm256_xor_si256( _mm256_shuffle_epi8( table, index ), _mm256_set1_epi16( 255 ) );
        }
        // Bytes 0 to 7 of each 128-bit lane taken in turn with 8 to 15.
        static V zipHalves( V _v )
        {
            return _mm256_shuffle_epi8( _v, _mm256_setr_epi8( 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15 ) );
        }
        static V packus16( V _a, V _b ) { return _mm256_packus_epi16( _a, _b ); }
        static V unpacklo8( V _a, V _b ) { return _mm256_unpacklo_epi8( _a, _b ); }
        static V unpackhi8( V _a, V _b ) { return _mm256_unpackhi_epi8( _a, _b ); }
        static V unpacklo16( V _a, V _b ) { return _mm256_unpacklo_epi16( _a, _b ); }
        static V unpackhi16( V _a, V _b ) { return _mm256_unpackhi_epi16( _a, _b ); }
        static void prefetch( const unsigned char * _p ) { _mm_prefetch( reinterpret_cast<const char *>( _p ), _MM_HINT_T0 ); }
        static void store( unsigned char * _p, V _v ) { _mm256_storeu_si256( reinterpret_cast<__m256i *>( _p ), _v ); }
    };

#include "codecs/YCbCrVectorKernel.h"
}

namespace Tovik
{
    bool convertYCbCrAvx2( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        return YCbCrVectorKernel<Avx2Ops>::convert( _frame, _buffer, _pitch );
    }
}

#if defined( __clang__ )
#pragma clang attribute pop
#endif
