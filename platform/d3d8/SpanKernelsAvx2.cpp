// The span loops eight pixels at a time with AVX2, for processors that have
// it (asked at run time). Everything after the includes is compiled for
// AVX2; nothing here may run before the processor has been asked.

#include "platform/d3d8/SpanKernels.h"

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanShifted.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// clang takes the target as an attribute of each function that follows.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

namespace
{
    struct Avx2Ops
    {
        using V = __m256i;
        static constexpr int N = 8;
        // Registers enough to hold the small-sprite loop's constants as well as its rows.
        static constexpr bool s_manyRegisters = false;
        // Whether permutes cost enough that the small-sprite loop skips them by branches where it can.
        static constexpr bool s_slowPermutes = false;
        static constexpr bool s_permutes = true;
        static constexpr bool s_bytes = true;   // byte shuffles and byte multiply-adds
        static constexpr bool s_byteTables = false;   // no byte permute of two vectors
        // Rectangles narrower than a vector take the pixel pipeline's sampler.
        static constexpr d3d8::SpanPath s_narrower = d3d8::SpanPath::Scalar;


        static V load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
        static void store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
        // Four pixels from each of two places, p's in the low half.
        static V loadHalves(const std::uint32_t* p, const std::uint32_t* q)
        {
            return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
        }
        static void storeHalves(std::uint32_t* p, std::uint32_t* q, V v)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_extracti128_si256(v, 1));
        }
        // The high halves of a and b, a's in the low half.
        static V highHalves(V a, V b) { return _mm256_permute2x128_si256(a, b, 0x31); }
        static V zero() { return _mm256_setzero_si256(); }
        static V set8(char v) { return _mm256_set1_epi8(v); }
        static V set16(short v) { return _mm256_set1_epi16(v); }
        static V set32(int v) { return _mm256_set1_epi32(v); }
        static V set64(long long v) { return _mm256_set1_epi64x(v); }
        static V laneIndex() { return _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0); }

        static V and_(V a, V b) { return _mm256_and_si256(a, b); }
        static V or_(V a, V b) { return _mm256_or_si256(a, b); }
        static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
        static V andnot(V a, V b) { return _mm256_andnot_si256(a, b); }   // ~a & b
        static V select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }

        // Unpacks and packs work within each 128-bit half, so pixel order
        // stays as SSE2's, half by half.
        static V unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
        static V unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
        static V unpacklo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
        static V unpackhi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
        static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
        static V packs16(V a, V b) { return _mm256_packs_epi16(a, b); }
        static V add8(V a, V b) { return _mm256_add_epi8(a, b); }

        // Unsigned bytes of a times signed bytes of b, pairs summed into 16 bits.
        static V maddubs16(V a, V b) { return _mm256_maddubs_epi16(a, b); }
        // Arithmetic shift of 16-bit lanes by the count in the low 64 bits of `count`.
        static V sra16(V a, V count) { return _mm256_sra_epi16(a, _mm256_castsi256_si128(count)); }
        static V shuffle8(V a, V lanes) { return _mm256_shuffle_epi8(a, lanes); }
        // Whether every bit of `mask` is set in a.
        static bool allSet(V a, V mask) { return _mm256_testc_si256(a, mask) != 0; }

        static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
        static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
        static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
        static V mulhi16u(V a, V b) { return _mm256_mulhi_epu16(a, b); }
        static V adds16u(V a, V b) { return _mm256_adds_epu16(a, b); }
        static V subs16u(V a, V b) { return _mm256_subs_epu16(a, b); }
        static V min16s(V a, V b) { return _mm256_min_epi16(a, b); }
        static V srli16(V a, int n) { return _mm256_srli_epi16(a, n); }
        static V slli16(V a, int n) { return _mm256_slli_epi16(a, n); }
        static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
        static V minu8(V a, V b) { return _mm256_min_epu8(a, b); }
        static V maxu8(V a, V b) { return _mm256_max_epu8(a, b); }

        static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
        static V sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
        static V srli32(V a, int n) { return _mm256_srli_epi32(a, n); }
        static V slli32(V a, int n) { return _mm256_slli_epi32(a, n); }
        static V srai32(V a, int n) { return _mm256_srai_epi32(a, n); }
        static V clamp32(V a, V high) { return _mm256_min_epi32(_mm256_max_epi32(a, _mm256_setzero_si256()), high); }
        static V cmpgt32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
        static V cmpeq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
        static int movemask32(V a) { return _mm256_movemask_ps(_mm256_castsi256_ps(a)); }

        static int sum32(V a)
        {
            __m128i s = _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
            s = _mm_add_epi32(s, _mm_srli_si128(s, 8));
            s = _mm_add_epi32(s, _mm_srli_si128(s, 4));
            return _mm_cvtsi128_si32(s);
        }

        static V alphas(V a)
        {
            return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        }

        // alphas(unpacklo8(packed, 0)) and alphas(unpackhi8(packed, 0)), each
        // one byte shuffle of the packed pixels.
        static V alphasLo(V packed, V)
        {
            const char z = static_cast<char>(0x80);
            return _mm256_shuffle_epi8(packed, _mm256_setr_epi8(3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z, 3, z, 3, z, 3,
                                                                z, 3, z, 7, z, 7, z, 7, z, 7, z));
        }
        static V alphasHi(V packed, V)
        {
            const char z = static_cast<char>(0x80);
            return _mm256_shuffle_epi8(packed, _mm256_setr_epi8(11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z, 11, z,
                                                                11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z));
        }

        // Each pixel's alpha a and 255 - a as byte pairs, one pair for each
        // channel of the pixels unpacklo8 (alphaPairsLo) or unpackhi8 widens.
        static V alphaPairsLo(V packed)
        {
            const V picked = _mm256_shuffle_epi8(packed, _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3,
                                                                          3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7));
            return _mm256_xor_si256(picked, _mm256_set1_epi16(static_cast<short>(0xFF00)));
        }
        static V alphaPairsHi(V packed)
        {
            const V picked = _mm256_shuffle_epi8(packed, _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15,
                                                                          15, 15, 11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15,
                                                                          15, 15, 15, 15, 15));
            return _mm256_xor_si256(picked, _mm256_set1_epi16(static_cast<short>(0xFF00)));
        }

        static __m128i pair(const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

        // Eight pixels' left and right texels from one row of each.
        static void pairs(const std::uint32_t* const* rows, V* left, V* right)
        {
            const V p0145 = _mm256_set_m128i(_mm_unpacklo_epi64(pair(rows[4]), pair(rows[5])),
                                             _mm_unpacklo_epi64(pair(rows[0]), pair(rows[1])));
            const V p2367 = _mm256_set_m128i(_mm_unpacklo_epi64(pair(rows[6]), pair(rows[7])),
                                             _mm_unpacklo_epi64(pair(rows[2]), pair(rows[3])));
            *left = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(p0145), _mm256_castsi256_ps(p2367), _MM_SHUFFLE(2, 0, 2, 0)));
            *right = _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castsi256_ps(p0145), _mm256_castsi256_ps(p2367), _MM_SHUFFLE(3, 1, 3, 1)));
        }

        static V permute(V a, V lanes) { return _mm256_permutevar8x32_epi32(a, lanes); }

        // The alpha test of the small-sprite loop, on colours whose bytes
        // have their top bits flipped (as its blend takes them): a lane
        // passes (-1) where its alpha is above `low`.
        using Mask = V;
        static V flippedThreshold(int low) { return set32(low - 128); }
        static Mask passesFlipped(V flipped, V threshold) { return cmpgt32(srai32(flipped, 24), threshold); }
        static Mask maskOf(V lanes) { return lanes; }
        static Mask maskAnd(Mask a, Mask b) { return and_(a, b); }
        static V countPasses(V counted, Mask pass) { return add32(counted, pass); }
        static V passSelect(Mask pass, V r, V alphaOr, V old) { return select(pass, or_(r, alphaOr), old); }
        // shuffle8's picks of each pixel's alpha byte for each channel that
        // unpacklo8 (Lo) or unpackhi8 widens.
        static V alphaPickLo()
        {
            return _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
        }
        static V alphaPickHi()
        {
            return _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11, 11, 11, 11, 11,
                                    11, 15, 15, 15, 15, 15, 15, 15, 15);
        }

        // Eight pixels' texel pairs from the nine texels of a row starting at
        // `row` and the nine below, each pixel `offsets` (0 to 7) along.
        static void windowPairs(const std::uint32_t* row, int pitch, V offsets, V* a, V* b, V* c, V* d)
        {
            const V top = load(row), bottom = load(row + pitch);
            const V top1 = load(row + 1), bottom1 = load(row + pitch + 1);
            *a = _mm256_permutevar8x32_epi32(top, offsets);
            *b = _mm256_permutevar8x32_epi32(top1, offsets);
            *c = _mm256_permutevar8x32_epi32(bottom, offsets);
            *d = _mm256_permutevar8x32_epi32(bottom1, offsets);
        }

        static void texelPairs(const std::uint32_t* texels, const std::int32_t* index, int pitch, V* a, V* b, V* c, V* d)
        {
            const std::uint32_t* top[8];
            const std::uint32_t* bottom[8];
            for (int j = 0; j < 8; ++j)
            {
                top[j] = texels + index[j];
                bottom[j] = top[j] + pitch;
            }
            pairs(top, a, b);
            pairs(bottom, c, d);
        }
    };
}

namespace d3d8
{
#include "platform/d3d8/SpanVectorKernels.h"
#include "platform/d3d8/SpanShiftedKernels.h"

    const SpanKernels& SpanKernelTables::avx2()
    {
        static const SpanKernels table = ShiftedKernels<Avx2Ops>::with(VectorKernels<Avx2Ops>::table());
        return table;
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#endif
