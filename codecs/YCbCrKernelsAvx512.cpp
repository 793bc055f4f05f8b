// The conversion's loop for AVX-512 (its byte and word instructions), which
// the processor is asked for at run time. Everything after the includes is
// compiled for it.

#include "codecs/YCbCrKernels.h"

#include <immintrin.h>

#if defined( __clang__ )
// clang takes the target as an attribute of each function that follows.
#pragma clang attribute push( __attribute__( ( target( "avx512f,avx512bw" ) ) ), apply_to = function )
#else
#pragma GCC target( "avx512f,avx512bw" )
#endif

namespace
{
    struct Avx512Ops
    {
        using V = __m512i;
        static constexpr int L = 32;
        static constexpr bool chromaAhead = true;

        static V loadPixels( const unsigned char * _p ) { return _mm512_loadu_si512( _p ); }
        static V loadBytes( const unsigned char * _p ) { return _mm512_cvtepu8_epi16( _mm256_loadu_si256( reinterpret_cast<const __m256i *>( _p ) ) ); }
        // Lane k: pairs 2k, 2k + 1, 8 + 2k, 9 + 2k, 16 + 2k, ... (the
        // zero-masking form: the other starts from an undefined value that
        // the compiler warns of).
        static V order( V _v ) { return _mm512_maskz_permutexvar_epi32( static_cast<__mmask16>( 0xFFFF ), _mm512_setr_epi32( 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 ), _v ); }
        static V set16( short _value ) { return _mm512_set1_epi16( _value ); }
        static V add16( V _a, V _b ) { return _mm512_add_epi16( _a, _b ); }
        static V adds16( V _a, V _b ) { return _mm512_adds_epi16( _a, _b ); }
        static V sub16( V _a, V _b ) { return _mm512_sub_epi16( _a, _b ); }
        // A constant the compiler cannot see into.
        static V hidden( short _value )
        {
            V v = _mm512_set1_epi16( _value );
            __asm__( "" : "+v"( v ) );
            return v;
        }
        static V mullo16( V _a, V _b ) { return _mm512_mullo_epi16( _a, _b ); }
        static V mulhi16( V _a, V _b ) { return _mm512_mulhi_epi16( _a, _b ); }
        static V cmpgt16( V _a, V _b ) { return _mm512_movm_epi16( _mm512_cmpgt_epi16_mask( _a, _b ) ); }
        template <int N> static V srai16( V _v ) { return _mm512_srai_epi16( _v, N ); }
        template <int N> static V srli16( V _v ) { return _mm512_srli_epi16( _v, N ); }
        static V and_( V _a, V _b ) { return _mm512_and_si512( _a, _b ); }
        // _x less 1 where _y > _edge.
        static V lessAbove( V _x, V _y, V _edge ) { return _mm512_mask_sub_epi16( _x, _mm512_cmpgt_epi16_mask( _y, _edge ), _x, _mm512_set1_epi16( 1 ) ); }
        // 15, 16, 99 and 182 for low six bits 0 to 3, else 255: a lookup
        // of 64 words.
        static V edge( V _t )
        {
            const V never = _mm512_set1_epi16( 255 );
            const V first = _mm512_mask_mov_epi16( never, static_cast<__mmask32>( 0xF ), _mm512_setr_epi64( 0x00B600630010000F, 0, 0, 0, 0, 0, 0, 0 ) );
            return _mm512_permutex2var_epi16( first, _t, never );
        }
        // Bytes 0 to 7 of each 128-bit lane taken in turn with 8 to 15.
        static V zipHalves( V _v )
        {
            return _mm512_shuffle_epi8( _v, _mm512_set4_epi32( 0x0F070E06, 0x0D050C04, 0x0B030A02, 0x09010800 ) );
        }
        static V packus16( V _a, V _b ) { return _mm512_packus_epi16( _a, _b ); }
        static V unpacklo8( V _a, V _b ) { return _mm512_unpacklo_epi8( _a, _b ); }
        static V unpackhi8( V _a, V _b ) { return _mm512_unpackhi_epi8( _a, _b ); }
        static V unpacklo16( V _a, V _b ) { return _mm512_unpacklo_epi16( _a, _b ); }
        static V unpackhi16( V _a, V _b ) { return _mm512_unpackhi_epi16( _a, _b ); }
        static void prefetch( const unsigned char * _p ) { _mm_prefetch( reinterpret_cast<const char *>( _p ), _MM_HINT_T0 ); }
        static void store( unsigned char * _p, V _v ) { _mm512_storeu_si512( _p, _v ); }
    };

#include "codecs/YCbCrVectorKernel.h"
}

namespace Tovik
{
    bool convertYCbCrAvx512( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        return YCbCrVectorKernel<Avx512Ops>::convert( _frame, _buffer, _pitch );
    }
}

#if defined( __clang__ )
#pragma clang attribute pop
#endif
