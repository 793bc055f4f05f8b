#include "platform/d3d8/SpanBlend.h"

#include "platform/d3d8/PixelPipeline.h"

#include <emmintrin.h>

#include <cwchar>

namespace d3d8
{
    namespace
    {
        // Set bits of a 4-bit mask (no popcount instruction assumed).
        const std::uint8_t s_bitCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

        // round(x / 255) on eight 16-bit lanes, x in 0..65025.
        inline __m128i s_div255(__m128i x)
        {
            return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
        }

        // round(x * f / 255) on eight 16-bit lanes, x and f in 0..255.
        inline __m128i s_mul255(__m128i x, __m128i f)
        {
            return s_div255(_mm_mullo_epi16(x, f));
        }

        // The alpha of each of two pixels spread over its four lanes.
        inline __m128i s_alphas(__m128i pixels)
        {
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        }

        inline std::uint32_t s_pixel(const SpanBlend::Settings& s, std::uint32_t texel, std::uint32_t dst,
                                     bool* written)
        {
            std::uint32_t colour = texel;
            if (!s.identity)
            {
                const std::uint32_t a = PixelPipeline::mul255(texel >> 24, s.k[0]);
                const std::uint32_t r = PixelPipeline::mul255((texel >> 16) & 0xFF, s.k[1]);
                const std::uint32_t g = PixelPipeline::mul255((texel >> 8) & 0xFF, s.k[2]);
                const std::uint32_t b = PixelPipeline::mul255(texel & 0xFF, s.k[3]);
                colour = (a << 24) | (r << 16) | (g << 8) | b;
            }
            *written = (colour >> 24) >= s.minAlpha;
            if (!*written)
                return dst;
            if (s.blend)
                colour = PixelPipeline::blendSrcAlpha(colour, dst | s.alphaOr);
            return colour | s.alphaOr;
        }
    }

    void SpanBlend::fillRow(std::uint32_t* target, int count, std::uint32_t value)
    {
        if (count <= 0)
            return;
        if constexpr (sizeof(wchar_t) == 4)
        {
            // The C library's wide fill uses the widest stores the machine has.
            std::wmemset(reinterpret_cast<wchar_t*>(target), static_cast<wchar_t>(value), static_cast<std::size_t>(count));
            return;
        }
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        int x = 0;
        for (; x + 4 <= count; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), v);
        for (; x < count; ++x)
            target[x] = value;
    }

    std::uint64_t SpanBlend::copyRow(const Settings& s, const std::uint32_t* texels, std::uint32_t* target, int count)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaOr = _mm_set1_epi32(static_cast<int>(s.alphaOr));
        const __m128i threshold = _mm_set1_epi32(static_cast<int>(s.minAlpha) - 1);
        const __m128i k = _mm_set_epi16(s.k[0], s.k[1], s.k[2], s.k[3], s.k[0], s.k[1], s.k[2], s.k[3]);
        const __m128i full = _mm_set1_epi16(255);
        std::uint64_t written = 0;
        int x = 0;
        // Single pixels up to a 16-byte boundary of the target, so that the
        // four-pixel steps load and store it aligned.
        for (; x < count && (reinterpret_cast<std::uintptr_t>(target + x) & 15) != 0; ++x)
        {
            bool passed = false;
            target[x] = s_pixel(s, texels[x], target[x], &passed);
            written += passed;
        }
        for (; x + 4 <= count; x += 4)
        {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
            const __m128i old = _mm_load_si128(reinterpret_cast<const __m128i*>(target + x));
            __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
            if (!s.identity)
            {
                sLo = s_mul255(sLo, k);
                sHi = s_mul255(sHi, k);
            }
            const __m128i colour = _mm_packus_epi16(sLo, sHi);
            const __m128i pass = _mm_cmpgt_epi32(_mm_srli_epi32(colour, 24), threshold);
            const int mask = _mm_movemask_ps(_mm_castsi128_ps(pass));
            if (mask == 0)
                continue;
            __m128i result = colour;
            const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(colour, 24), _mm_set1_epi32(255))) == 0xFFFF;
            if (s.blend && !opaque)
            {
                const __m128i dst = _mm_or_si128(old, alphaOr);
                const __m128i aLo = s_alphas(sLo), aHi = s_alphas(sHi);
                const __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
                const __m128i rLo = s_div255(_mm_add_epi16(_mm_mullo_epi16(sLo, aLo),
                                                           _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo))));
                const __m128i rHi = s_div255(_mm_add_epi16(_mm_mullo_epi16(sHi, aHi),
                                                           _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi))));
                result = _mm_packus_epi16(rLo, rHi);
            }
            result = _mm_or_si128(result, alphaOr);
            result = _mm_or_si128(_mm_and_si128(pass, result), _mm_andnot_si128(pass, old));
            _mm_store_si128(reinterpret_cast<__m128i*>(target + x), result);
            written += s_bitCount[mask];
        }
        for (; x < count; ++x)
        {
            bool passed = false;
            target[x] = s_pixel(s, texels[x], target[x], &passed);
            written += passed;
        }
        return written;
    }
}
