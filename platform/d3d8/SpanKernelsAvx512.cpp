// The rectangle loops, of texels on pixels and of sprites laid unscaled and
// unturned between them, sixteen pixels at a time with AVX-512 (byte and
// word instructions, and VBMI's byte permutes), for processors that have it
// (asked at run time); everything else on this path is the AVX2 loops'.
// Everything after the includes is compiled for AVX-512; nothing here may
// run before the processor has been asked.

#include "platform/d3d8/SpanKernels.h"

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanShifted.h"

// GCC 12's AVX-512 intrinsics start many results from an undefined
// vector, which it then warns of wherever they are inlined.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstddef>
#include <cstdint>

// clang takes the target as an attribute of each function that follows.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))), apply_to = function)
#else
#pragma GCC target("avx2,avx512f,avx512bw,avx512vbmi")
#endif

namespace
{
    struct Avx512Ops
    {
        using V = __m512i;
        static constexpr int N = 16;
        // Registers enough to hold the small-sprite loop's constants as well as its rows.
        static constexpr bool s_manyRegisters = true;
        // Whether permutes cost enough that the small-sprite loop skips them by branches where it can.
        static constexpr bool s_slowPermutes = true;
        static constexpr bool s_permutes = true;
        static constexpr bool s_bytes = true;
        // A byte permute of two vectors (highBytes), for the small-sprite loop's flipped mixes.
        static constexpr bool s_byteTables = true;
        // Rectangles narrower than a vector take the AVX2 loops.
        static constexpr d3d8::SpanPath s_narrower = d3d8::SpanPath::Avx2;

        static V load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
        static void store(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }

        // Eight pixels from each of two places, p's in the low half.
        static V loadHalves(const std::uint32_t* p, const std::uint32_t* q)
        {
            return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), 1);
        }
        static void storeHalves(std::uint32_t* p, std::uint32_t* q, V v)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(v));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm512_extracti64x4_epi64(v, 1));
        }
        // The high halves of a and b, a's in the low half.
        static V highHalves(V a, V b) { return _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(3, 2, 3, 2)); }

        static V zero() { return _mm512_setzero_si512(); }
        static V set8(char v) { return _mm512_set1_epi8(v); }
        static V set16(short v) { return _mm512_set1_epi16(v); }
        static V set32(int v) { return _mm512_set1_epi32(v); }
        static V set64(long long v) { return _mm512_set1_epi64(v); }
        static V laneIndex() { return _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0); }

        static V and_(V a, V b) { return _mm512_and_si512(a, b); }
        static V or_(V a, V b) { return _mm512_or_si512(a, b); }
        static V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
        static V andnot(V a, V b) { return _mm512_andnot_si512(a, b); }   // ~a & b
        // a where the mask's bits are set, b elsewhere.
        static V select(V mask, V a, V b) { return _mm512_ternarylogic_epi32(mask, a, b, 0xCA); }

        // Unpacks and packs work within each 128-bit quarter, so pixel order
        // stays as SSE2's, quarter by quarter.
        static V unpacklo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
        static V unpackhi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
        static V unpacklo32(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
        static V unpackhi32(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
        static V packus16(V a, V b) { return _mm512_packus_epi16(a, b); }
        static V packs16(V a, V b) { return _mm512_packs_epi16(a, b); }
        static V add8(V a, V b) { return _mm512_add_epi8(a, b); }

        static V maddubs16(V a, V b) { return _mm512_maddubs_epi16(a, b); }
        static V sra16(V a, V count) { return _mm512_sra_epi16(a, _mm512_castsi512_si128(count)); }
        static V shuffle8(V a, V lanes) { return _mm512_shuffle_epi8(a, lanes); }
        static bool allSet(V a, V mask) { return _mm512_test_epi32_mask(_mm512_andnot_si512(a, mask), mask) == 0; }

        static V add16(V a, V b) { return _mm512_add_epi16(a, b); }
        static V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
        static V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
        static V mulhi16u(V a, V b) { return _mm512_mulhi_epu16(a, b); }
        static V adds16u(V a, V b) { return _mm512_adds_epu16(a, b); }
        static V subs16u(V a, V b) { return _mm512_subs_epu16(a, b); }
        static V min16s(V a, V b) { return _mm512_min_epi16(a, b); }
        static V srli16(V a, int n) { return _mm512_srli_epi16(a, static_cast<unsigned>(n)); }
        static V slli16(V a, int n) { return _mm512_slli_epi16(a, static_cast<unsigned>(n)); }
        static V madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
        static V minu8(V a, V b) { return _mm512_min_epu8(a, b); }
        static V maxu8(V a, V b) { return _mm512_max_epu8(a, b); }

        static V add32(V a, V b) { return _mm512_add_epi32(a, b); }
        static V sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
        static V srli32(V a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
        static V slli32(V a, int n) { return _mm512_slli_epi32(a, static_cast<unsigned>(n)); }
        static V srai32(V a, int n) { return _mm512_srai_epi32(a, static_cast<unsigned>(n)); }
        static V clamp32(V a, V high) { return _mm512_min_epi32(_mm512_max_epi32(a, _mm512_setzero_si512()), high); }
        // Comparisons as lanes of all ones or zeros, as the other paths give them.
        static V cmpgt32(V a, V b) { return _mm512_maskz_set1_epi32(_mm512_cmpgt_epi32_mask(a, b), -1); }
        static V cmpeq32(V a, V b) { return _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(a, b), -1); }
        static int movemask32(V a) { return static_cast<int>(_mm512_cmplt_epi32_mask(a, _mm512_setzero_si512())); }

        static int sum32(V a) { return _mm512_reduce_add_epi32(a); }

        static V alphas(V a)
        {
            return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        }

        // The same byte pick in every 128-bit quarter.
        static V pick(const __m128i quarter) { return _mm512_broadcast_i32x4(quarter); }

        // alphas(unpacklo8(packed, 0)) and alphas(unpackhi8(packed, 0)).
        static V alphasLo(V packed, V)
        {
            const char z = static_cast<char>(0x80);
            return _mm512_shuffle_epi8(packed, pick(_mm_setr_epi8(3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z)));
        }
        static V alphasHi(V packed, V)
        {
            const char z = static_cast<char>(0x80);
            return _mm512_shuffle_epi8(packed, pick(_mm_setr_epi8(11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z)));
        }

        // Each pixel's alpha a and 255 - a as byte pairs, one pair for each
        // channel of the pixels unpacklo8 (alphaPairsLo) or unpackhi8 widens.
        static V alphaPairsLo(V packed)
        {
            const V picked = _mm512_shuffle_epi8(packed, pick(_mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7)));
            return _mm512_xor_si512(picked, _mm512_set1_epi16(static_cast<short>(0xFF00)));
        }
        static V alphaPairsHi(V packed)
        {
            const V picked =
                _mm512_shuffle_epi8(packed, pick(_mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15)));
            return _mm512_xor_si512(picked, _mm512_set1_epi16(static_cast<short>(0xFF00)));
        }

        static V permute(V a, V lanes) { return _mm512_permutexvar_epi32(lanes, a); }

        // The high byte of each 16-bit lane of lo and hi, in packs16(lo, hi)'s
        // order: quarter by quarter, lo's eight then hi's eight. One permute
        // in place of two shifts by 8 and the pack, where the values fit a
        // byte as signed.
        static V highBytes(V lo, V hi)
        {
            alignas(64) static const unsigned char s_lanes[64] = {
                1,  3,  5,  7,  9,  11, 13, 15, 65,  67,  69,  71,  73,  75,  77,  79,
                17, 19, 21, 23, 25, 27, 29, 31, 81,  83,  85,  87,  89,  91,  93,  95,
                33, 35, 37, 39, 41, 43, 45, 47, 97,  99,  101, 103, 105, 107, 109, 111,
                49, 51, 53, 55, 57, 59, 61, 63, 113, 115, 117, 119, 121, 123, 125, 127};
            return _mm512_permutex2var_epi8(lo, _mm512_load_si512(s_lanes), hi);
        }
        // ((flipped ^ half) | bits) ^ half: bits set in a colour whose
        // bytes have their top bits flipped, in one instruction.
        static V orFlipped(V flipped, V bits, V half) { return _mm512_ternarylogic_epi32(flipped, bits, half, 0x74); }

        // The alpha test of the small-sprite loop, on colours whose bytes
        // have their top bits flipped (as its blend takes them): a lane
        // passes where its alpha is above `low` (-1 to 254), one compare
        // into a mask, whose passes are counted, picked and written by
        // masked instructions.
        using Mask = __mmask16;
        static V flippedThreshold(int low) { return _mm512_set1_epi32((low - 127) * (1 << 24)); }
        static Mask passesFlipped(V flipped, V threshold) { return _mm512_cmpge_epi32_mask(flipped, threshold); }
        static Mask maskOf(V lanes) { return _mm512_test_epi32_mask(lanes, lanes); }
        static Mask maskAnd(Mask a, Mask b) { return static_cast<Mask>(a & b); }
        // One less in each lane that passes, as adding a comparison's -1 gives.
        static V countPasses(V counted, Mask pass)
        {
            return _mm512_mask_sub_epi32(counted, pass, counted, _mm512_set1_epi32(1));
        }
        // r | alphaOr where `pass`, old elsewhere.
        static V passSelect(Mask pass, V r, V alphaOr, V old) { return _mm512_mask_or_epi32(old, pass, r, alphaOr); }
        // shuffle8's picks of each pixel's alpha byte for each channel that
        // unpacklo8 (Lo) or unpackhi8 widens.
        static V alphaPickLo() { return pick(_mm_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7)); }
        static V alphaPickHi() { return pick(_mm_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15)); }
    };
}

namespace d3d8
{
#include "platform/d3d8/SpanVectorKernels.h"
#include "platform/d3d8/SpanShiftedKernels.h"

    const SpanKernels& SpanKernelTables::avx512()
    {
        static const SpanKernels table = ShiftedKernels<Avx512Ops>::with(VectorKernels<Avx512Ops>::withRects(avx2()));
        return table;
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#endif
