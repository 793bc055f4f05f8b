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

        static V loadBytes( const unsigned char * _p ) { return _mm512_cvtepu8_epi16( _mm256_loadu_si256( reinterpret_cast<const __m256i *>( _p ) ) ); }
        // Lane k: pixels 4k to 4k + 3, then 16 + 4k to 16 + 4k + 3 (the
        // zero-masking forms: the others start from an undefined value that
        // the compiler warns of).
        static V lumaOrder( V _v ) { return _mm512_maskz_permutexvar_epi64( static_cast<__mmask8>( 0xFF ), _mm512_setr_epi64( 0, 4, 1, 5, 2, 6, 3, 7 ), _v ); }
        // Lane k: sample pairs k, 4 + k, 8 + k, 12 + k.
        static V chromaOrder( V _v ) { return _mm512_maskz_permutexvar_epi32( static_cast<__mmask16>( 0xFFFF ), _mm512_setr_epi32( 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 ), _v ); }
        static V set16( short _value ) { return _mm512_set1_epi16( _value ); }
        static V add16( V _a, V _b ) { return _mm512_add_epi16( _a, _b ); }
        static V sub16( V _a, V _b ) { return _mm512_sub_epi16( _a, _b ); }
        static V mullo16( V _a, V _b ) { return _mm512_mullo_epi16( _a, _b ); }
        static V mulhi16( V _a, V _b ) { return _mm512_mulhi_epi16( _a, _b ); }
        static V mulhiu16( V _a, V _b ) { return _mm512_mulhi_epu16( _a, _b ); }
        template <int N> static V srai16( V _v ) { return _mm512_srai_epi16( _v, N ); }
        template <int N> static V srli16( V _v ) { return _mm512_srli_epi16( _v, N ); }
        template <int N> static V slli16( V _v ) { return _mm512_slli_epi16( _v, N ); }
        static V and_( V _a, V _b ) { return _mm512_and_si512( _a, _b ); }
        static V xor_( V _a, V _b ) { return _mm512_xor_si512( _a, _b ); }
        static V abs16( V _v ) { return _mm512_abs_epi16( _v ); }
        static V packus16( V _a, V _b ) { return _mm512_packus_epi16( _a, _b ); }
        static V unpacklo8( V _a, V _b ) { return _mm512_unpacklo_epi8( _a, _b ); }
        static V unpackhi8( V _a, V _b ) { return _mm512_unpackhi_epi8( _a, _b ); }
        static V unpacklo16( V _a, V _b ) { return _mm512_unpacklo_epi16( _a, _b ); }
        static V unpackhi16( V _a, V _b ) { return _mm512_unpackhi_epi16( _a, _b ); }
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
