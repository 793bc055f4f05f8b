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

        static V loadBytes( const unsigned char * _p ) { return _mm256_cvtepu8_epi16( _mm_loadu_si128( reinterpret_cast<const __m128i *>( _p ) ) ); }
        // Lane k: pixels 4k to 4k + 3, then 8 + 4k to 8 + 4k + 3.
        static V lumaOrder( V _v ) { return _mm256_permute4x64_epi64( _v, 0xD8 ); }
        // Lane k: sample pairs k, 2 + k, 4 + k, 6 + k.
        static V chromaOrder( V _v ) { return _mm256_permutevar8x32_epi32( _v, _mm256_setr_epi32( 0, 2, 4, 6, 1, 3, 5, 7 ) ); }
        static V set16( short _value ) { return _mm256_set1_epi16( _value ); }
        static V add16( V _a, V _b ) { return _mm256_add_epi16( _a, _b ); }
        static V sub16( V _a, V _b ) { return _mm256_sub_epi16( _a, _b ); }
        static V mullo16( V _a, V _b ) { return _mm256_mullo_epi16( _a, _b ); }
        static V mulhi16( V _a, V _b ) { return _mm256_mulhi_epi16( _a, _b ); }
        static V mulhiu16( V _a, V _b ) { return _mm256_mulhi_epu16( _a, _b ); }
        template <int N> static V srai16( V _v ) { return _mm256_srai_epi16( _v, N ); }
        template <int N> static V srli16( V _v ) { return _mm256_srli_epi16( _v, N ); }
        template <int N> static V slli16( V _v ) { return _mm256_slli_epi16( _v, N ); }
        static V and_( V _a, V _b ) { return _mm256_and_si256( _a, _b ); }
        static V xor_( V _a, V _b ) { return _mm256_xor_si256( _a, _b ); }
        static V abs16( V _v ) { return _mm256_abs_epi16( _v ); }
        static V packus16( V _a, V _b ) { return _mm256_packus_epi16( _a, _b ); }
        static V unpacklo8( V _a, V _b ) { return _mm256_unpacklo_epi8( _a, _b ); }
        static V unpackhi8( V _a, V _b ) { return _mm256_unpackhi_epi8( _a, _b ); }
        static V unpacklo16( V _a, V _b ) { return _mm256_unpacklo_epi16( _a, _b ); }
        static V unpackhi16( V _a, V _b ) { return _mm256_unpackhi_epi16( _a, _b ); }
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
