#include "platform/d3d8/SpanBlend.h"

#include "platform/d3d8/PixelPipeline.h"

#include <emmintrin.h>

#include <cwchar>

namespace d3d8
{
    namespace
    {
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

    namespace
    {
        // The constants of one row, held in registers across its blocks.
        struct BlockConstants
        {
            __m128i zero, alphaOr, threshold, k, half, m257, colourBits, ones;
        };

        // Four pixels through the factor, the alpha test and the blend, from
        // the texels and the target's old contents; `pass` gets all ones in
        // the pixels that pass.
        template <bool Identity, bool Blend>
        inline __m128i s_block(const BlockConstants& c, __m128i src, __m128i old, __m128i* pass)
        {
            __m128i sLo = _mm_unpacklo_epi8(src, c.zero), sHi = _mm_unpackhi_epi8(src, c.zero);
            __m128i colour = src;
            if (!Identity)
            {
                sLo = s_mul255(sLo, c.k);
                sHi = s_mul255(sHi, c.k);
                colour = _mm_packus_epi16(sLo, sHi);
            }
            *pass = _mm_cmpgt_epi32(_mm_srli_epi32(colour, 24), c.threshold);
            __m128i result = colour;
            if (Blend)
            {
                // src * a + dst * (255 - a) + 128 as dst * 256 + 128 - dst +
                // (src - dst) * a, with dst * 256 + 128 one unpack of dst over
                // bytes of 128. The sum lies in 128..65153, so the 16-bit
                // lanes, though they wrap on the way, end on the exact value.
                const __m128i dst = _mm_or_si128(old, c.alphaOr);
                const __m128i dLo = _mm_unpacklo_epi8(dst, c.zero), dHi = _mm_unpackhi_epi8(dst, c.zero);
                const __m128i aLo = s_alphas(sLo), aHi = s_alphas(sHi);
                const __m128i xLo = _mm_add_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(c.half, dst), dLo),
                                                  _mm_mullo_epi16(_mm_sub_epi16(sLo, dLo), aLo));
                const __m128i xHi = _mm_add_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(c.half, dst), dHi),
                                                  _mm_mullo_epi16(_mm_sub_epi16(sHi, dHi), aHi));
                result = _mm_packus_epi16(_mm_mulhi_epu16(xLo, c.m257), _mm_mulhi_epu16(xHi, c.m257));
            }
            result = _mm_or_si128(result, c.alphaOr);
            return _mm_or_si128(_mm_and_si128(*pass, result), _mm_andnot_si128(*pass, old));
        }

        // A row of at least four pixels. One that is not whole blocks ends on
        // a block overlapping the one before it; that block is worked out
        // first, from the untouched target, so the pixels it shares come out
        // as the other writes them, and only its new pixels are counted.
        template <bool Identity, bool Blend>
        std::uint64_t s_row(const BlockConstants& c, const std::uint32_t* texels, std::uint32_t* target, int count)
        {
            const int last = count - 4, rest = count & 3;
            // Passing pixels counted down in four 32-bit lanes (a pass is -1).
            __m128i passed = _mm_setzero_si128();
            __m128i tail = _mm_setzero_si128();
            if (rest != 0)
            {
                __m128i pass;
                tail = s_block<Identity, Blend>(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + last)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + last)), &pass);
                passed = _mm_and_si128(pass, _mm_cmpgt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(3 - rest)));
            }
            for (int x = 0; x + 4 <= count; x += 4)
            {
                const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
                if (Identity && Blend)
                {
                    // Whole blocks of clear or opaque texels, the corners and
                    // the core of a sprite: the first leaves the target as the
                    // alpha test would, the second is what the blend gives
                    // for alpha 255 (src * 255 / 255, exactly).
                    const __m128i pass = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24), c.threshold);
                    if (_mm_movemask_ps(_mm_castsi128_ps(pass)) == 0)
                        continue;
                    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_or_si128(src, c.colourBits), c.ones))) == 15)
                    {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_or_si128(src, c.alphaOr));
                        passed = _mm_add_epi32(passed, pass);
                        continue;
                    }
                }
                __m128i pass;
                const __m128i result =
                    s_block<Identity, Blend>(c, src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x)), &pass);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), result);
                passed = _mm_add_epi32(passed, pass);
            }
            if (rest != 0)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + last), tail);
            passed = _mm_add_epi32(passed, _mm_srli_si128(passed, 8));
            passed = _mm_add_epi32(passed, _mm_srli_si128(passed, 4));
            return static_cast<std::uint32_t>(-_mm_cvtsi128_si32(passed));
        }
    }

    std::uint64_t SpanBlend::copyRow(const Settings& s, const std::uint32_t* texels, std::uint32_t* target, int count)
    {
        if (count < 4)
        {
            std::uint64_t written = 0;
            for (int x = 0; x < count; ++x)
            {
                bool passed = false;
                target[x] = s_pixel(s, texels[x], target[x], &passed);
                written += passed;
            }
            return written;
        }
        const BlockConstants c = {_mm_setzero_si128(), _mm_set1_epi32(static_cast<int>(s.alphaOr)),
                                  _mm_set1_epi32(static_cast<int>(s.minAlpha) - 1),
                                  _mm_set_epi16(s.k[0], s.k[1], s.k[2], s.k[3], s.k[0], s.k[1], s.k[2], s.k[3]),
                                  _mm_set1_epi8(static_cast<char>(128)), _mm_set1_epi16(257),
                                  _mm_set1_epi32(0x00FFFFFF), _mm_set1_epi32(-1)};
        if (s.identity)
            return s.blend ? s_row<true, true>(c, texels, target, count) : s_row<true, false>(c, texels, target, count);
        return s.blend ? s_row<false, true>(c, texels, target, count) : s_row<false, false>(c, texels, target, count);
    }
}
