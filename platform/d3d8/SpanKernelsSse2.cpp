// The span loops four pixels at a time with SSE2, which every x86-64
// processor has.

#include "platform/d3d8/SpanKernels.h"

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanShifted.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace
{
    // The four-lane SSE2 operations that VectorKernels and ShiftedKernels are instantiated over.
    // It holds no state: the loops reach the instructions only through these static names, so a
    // change of meaning here changes every loop built on it.
    struct Sse2Ops
    {
        using V = __m128i;
        static constexpr int N = 4;
        // With this false, rect drops its small-sprite branch at compile time and draws through
        // the strip loop, and acrossClamped mixes from a padded copy of the row.
        static constexpr bool s_permutes = false;   // no lane-by-lane pick before SSSE3
        // Makes mix widen bytes to 16-bit lanes, with weights that never ask for the two texels to
        // be swapped.
        static constexpr bool s_bytes = false;      // nor byte shuffles or byte multiply-adds
        // Rectangles less than N pixels wide go to this path's table, since the loops here store
        // whole vectors.
        static constexpr d3d8::SpanPath s_narrower = d3d8::SpanPath::Scalar;
        // The alpha test's passes as the small-sprite loop takes them, which
        // needs permutes and so never runs here.
        using Mask = V;

        // Unaligned, because a span may start at any pixel and so is aligned to four bytes only.
        static V load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
        static void store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
        // Two pixels from each of two places, p's in the low half.
        static V loadHalves(const std::uint32_t* p, const std::uint32_t* q)
        {
            // Each half load reads just eight bytes, so nothing past the second pixel of either
            // place is touched.
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
        }
        static void storeHalves(std::uint32_t* p, std::uint32_t* q, V v)
        {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
            // The low-half store can't reach the upper pixels, so they are copied down first.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(q), _mm_unpackhi_epi64(v, v));
        }
        static V zero() { return _mm_setzero_si128(); }
        static V set8(char v) { return _mm_set1_epi8(v); }
        static V set16(short v) { return _mm_set1_epi16(v); }
        static V set32(int v) { return _mm_set1_epi32(v); }
        static V set64(long long v) { return _mm_set1_epi64x(v); }
        // The intrinsic takes the highest lane first, so lane 0 holds 0 and lane 3 holds 3.
        static V laneIndex() { return _mm_set_epi32(3, 2, 1, 0); }

        static V and_(V a, V b) { return _mm_and_si128(a, b); }
        static V or_(V a, V b) { return _mm_or_si128(a, b); }
        static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
        static V andnot(V a, V b) { return _mm_andnot_si128(a, b); }   // ~a & b
        // a where the mask's lanes are all ones, b where they are zero.
        static V select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

        static V unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
        static V unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
        static V unpacklo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
        static V unpackhi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
        // Takes the lanes as signed and saturates: 300 becomes 255 and -5 becomes 0. a fills the
        // low eight bytes, which undoes an unpacklo8 and unpackhi8 pair.
        static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }

        static V add16(V a, V b) { return _mm_add_epi16(a, b); }
        static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
        static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
        static V mulhi16u(V a, V b) { return _mm_mulhi_epu16(a, b); }
        static V adds16u(V a, V b) { return _mm_adds_epu16(a, b); }
        // Stops at 0 instead of wrapping: 5 - 9 gives 0.
        static V subs16u(V a, V b) { return _mm_subs_epu16(a, b); }
        // Signed, so a lane of 0x8000 or more counts as negative and wins.
        static V min16s(V a, V b) { return _mm_min_epi16(a, b); }
        static V srli16(V a, int n) { return _mm_srli_epi16(a, n); }
        static V slli16(V a, int n) { return _mm_slli_epi16(a, n); }
        static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
        static V minu8(V a, V b) { return _mm_min_epu8(a, b); }
        static V maxu8(V a, V b) { return _mm_max_epu8(a, b); }

        static V add32(V a, V b) { return _mm_add_epi32(a, b); }
        static V sub32(V a, V b) { return _mm_sub_epi32(a, b); }
        static V srli32(V a, int n) { return _mm_srli_epi32(a, n); }
        static V slli32(V a, int n) { return _mm_slli_epi32(a, n); }
        // Keeps the sign and so rounds down: -3 shifted by 1 is -2.
        static V srai32(V a, int n) { return _mm_srai_epi32(a, n); }

        // min(max(a, 0), high) on 32-bit lanes.
        static V clamp32(V a, V high)
        {
            // SSE2 has no 32-bit min or max, so compare masks do the work. The first clears
            // negative lanes, the second swaps in high: with high 7, -3 gives 0 and 9 gives 7.
            a = _mm_and_si128(a, _mm_cmpgt_epi32(a, _mm_set1_epi32(-1)));
            const V above = _mm_cmpgt_epi32(a, high);
            return _mm_or_si128(_mm_and_si128(above, high), _mm_andnot_si128(above, a));
        }
        static V cmpgt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
        static V cmpeq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
        // Bit i is the sign bit of lane i, so a compare result gives 0 to 15.
        static int movemask32(V a) { return _mm_movemask_ps(_mm_castsi128_ps(a)); }
        // True when every lane of a holds all the bits of its mask lane; a zero mask lane passes
        // whatever a is.
        static bool allSet(V a, V mask) { return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), mask)) == 0xFFFF; }

        static int sum32(V a)
        {
            // Folds the upper half onto the lower, then lane 1 onto lane 0: (1, 2, 3, 4) gives 4
            // and 6, then 10. Passing pixels are counted as -1 each, which is why rect negates the
            // sum.
            a = _mm_add_epi32(a, _mm_srli_si128(a, 8));
            a = _mm_add_epi32(a, _mm_srli_si128(a, 4));
            return _mm_cvtsi128_si32(a);
        }

        // The alpha of each pixel of 16-bit lanes spread over its four lanes.
        static V alphas(V a)
        {
            // Two widened pixels fill a vector, alpha being the fourth lane of each, so each half
            // is shuffled on its own.
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        }

        // The same of pixels already widened (SSE2 has no byte shuffle).
        static V alphasLo(V, V widened) { return alphas(widened); }
        static V alphasHi(V, V widened) { return alphas(widened); }

        // Four pixels' left and right texels from two adjacent rows.
        static void pairs(const std::uint32_t* const* rows, V* left, V* right)
        {
            // Each load takes a texel and its right neighbour, so both must be readable. Two rows
            // make (l0, r0, l1, r1); the even lanes of p01 and p23 then give the left texels and
            // the odd lanes the right ones.
            const V p01 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[0])),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[1])));
            const V p23 = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[2])),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[3])));
            *left = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(2, 0, 2, 0)));
            *right = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(3, 1, 3, 1)));
        }

        // The four corners of each bilinear sample, with pitch in texels: index 5 and pitch 8 take
        // a, b, c and d from 5, 6, 13 and 14. Nothing is clamped here, so all four must lie inside
        // the texture.
        static void texelPairs(const std::uint32_t* texels, const std::int32_t* index, int pitch, V* a, V* b, V* c, V* d)
        {
            const std::uint32_t* top[4] = {texels + index[0], texels + index[1], texels + index[2], texels + index[3]};
            const std::uint32_t* bottom[4] = {top[0] + pitch, top[1] + pitch, top[2] + pitch, top[3] + pitch};
            pairs(top, a, b);
            pairs(bottom, c, d);
        }
    };
}

namespace d3d8
{
#include "platform/d3d8/SpanVectorKernels.h"
#include "platform/d3d8/SpanShiftedKernels.h"

    const SpanKernels& SpanKernelTables::sse2()
    {
        // Built once, on the first call, and shared from then on. The shifted-sprite loops are
        // added to the finished vector table, so the returned reference already has both.
        static const SpanKernels table = ShiftedKernels<Sse2Ops>::with(VectorKernels<Sse2Ops>::table());
        return table;
    }
}
