#pragma once

// The per-pixel arithmetic every primitive shares: sampling with addressing,
// the texture stage, the alpha test, blending with saturation and the depth
// comparison. All inline: the span loops call them once a pixel.

#include "platform/d3d8/RasterState.h"

namespace d3d8
{
    namespace PixelPipeline
    {
        // round(a * b / 255) for a, b in 0..255.
        inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b)
        {
            const std::uint32_t t = a * b + 128;
            return (t + (t >> 8)) >> 8;
        }

        // A texel index of any size (coordinates come from content) brought
        // into 0..size-1 by the addressing mode, before anything is indexed.
        inline int address(std::int64_t i, int size, D3DTEXTUREADDRESS mode)
        {
            switch (mode)
            {
            case D3DTADDRESS_WRAP:
            {
                if ((size & (size - 1)) == 0)
                    return static_cast<int>(i & (size - 1));
                const std::int64_t m = i % size;
                return static_cast<int>(m < 0 ? m + size : m);
            }
            case D3DTADDRESS_MIRROR:
            {
                const std::int64_t period = std::int64_t(size) * 2;
                std::int64_t m = i % period;
                if (m < 0)
                    m += period;
                return static_cast<int>(m < size ? m : period - 1 - m);
            }
            case D3DTADDRESS_MIRRORONCE:
            {
                const std::int64_t m = i < 0 ? -(i + 1) : i;
                return static_cast<int>(m < size ? m : size - 1);
            }
            default:   // CLAMP; BORDER is treated as CLAMP
                return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i));
            }
        }

        inline bool compare(D3DCMPFUNC func, std::uint32_t value, std::uint32_t ref)
        {
            switch (func)
            {
            case D3DCMP_NEVER: return false;
            case D3DCMP_LESS: return value < ref;
            case D3DCMP_EQUAL: return value == ref;
            case D3DCMP_LESSEQUAL: return value <= ref;
            case D3DCMP_GREATER: return value > ref;
            case D3DCMP_NOTEQUAL: return value != ref;
            case D3DCMP_GREATEREQUAL: return value >= ref;
            default: return true;
            }
        }

        // Point sample at texel coordinates in 16.16 fixed point.
        inline std::uint32_t samplePoint(const RasterTexture& t, std::int64_t s, std::int64_t u,
                                         D3DTEXTUREADDRESS au, D3DTEXTUREADDRESS av)
        {
            const int x = address(s >> 16, t.width, au);
            const int y = address(u >> 16, t.height, av);
            return t.texels[y * t.pitch + x] | t.alphaOr;
        }

        // Weighted mix of two ARGB values, f in 0..256 (weight of b).
        inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f)
        {
            const std::uint32_t g = 256 - f;
            const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
            const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
            return rb | ag;
        }

        // Bilinear sample; s and u are already shifted by half a texel.
        inline std::uint32_t sampleLinear(const RasterTexture& t, std::int64_t s, std::int64_t u,
                                          D3DTEXTUREADDRESS au, D3DTEXTUREADDRESS av)
        {
            const std::int64_t sx = s >> 16, sy = u >> 16;
            const std::uint32_t fx = static_cast<std::uint32_t>((s >> 8) & 0xFF);
            const std::uint32_t fy = static_cast<std::uint32_t>((u >> 8) & 0xFF);
            if (sx >= 0 && sy >= 0 && sx + 1 < t.width && sy + 1 < t.height)
            {
                // Inside the texture: no addressing.
                const std::uint32_t* row0 = t.texels + static_cast<int>(sy) * t.pitch + static_cast<int>(sx);
                const std::uint32_t* row1 = row0 + t.pitch;
                return lerp(lerp(row0[0], row0[1], fx), lerp(row1[0], row1[1], fx), fy) | t.alphaOr;
            }
            const int x0 = address(sx, t.width, au), x1 = address(sx + 1, t.width, au);
            const std::uint32_t* row0 = t.texels + address(sy, t.height, av) * t.pitch;
            const std::uint32_t* row1 = t.texels + address(sy + 1, t.height, av) * t.pitch;
            return lerp(lerp(row0[x0], row0[x1], fx), lerp(row1[x0], row1[x1], fx), fy) | t.alphaOr;
        }

        // The texture stage: texel times the factor where the texel takes part.
        inline std::uint32_t combine(const RasterState& st, std::uint32_t texel)
        {
            std::uint32_t a = st.k[0], r = st.k[1], g = st.k[2], b = st.k[3];
            if (st.alphaUsesTexel)
                a = mul255(texel >> 24, a);
            if (st.colourUsesTexel)
            {
                r = mul255((texel >> 16) & 0xFF, r);
                g = mul255((texel >> 8) & 0xFF, g);
                b = mul255(texel & 0xFF, b);
            }
            return (a << 24) | (r << 16) | (g << 8) | b;
        }

        // Blend factor for one channel; `channel` 0 is alpha, 1 to 3 colour.
        inline std::uint32_t factor(D3DBLEND f, std::uint32_t s, std::uint32_t d, int shift)
        {
            const std::uint32_t sa = s >> 24, da = d >> 24;
            const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
            switch (f)
            {
            case D3DBLEND_ZERO: return 0;
            case D3DBLEND_ONE: return 255;
            case D3DBLEND_SRCCOLOR: return sc;
            case D3DBLEND_INVSRCCOLOR: return 255 - sc;
            case D3DBLEND_SRCALPHA: return sa;
            case D3DBLEND_INVSRCALPHA: return 255 - sa;
            case D3DBLEND_DESTALPHA: return da;
            case D3DBLEND_INVDESTALPHA: return 255 - da;
            case D3DBLEND_DESTCOLOR: return dc;
            case D3DBLEND_INVDESTCOLOR: return 255 - dc;
            case D3DBLEND_SRCALPHASAT:
                return shift == 24 ? 255 : (sa < 255 - da ? sa : 255 - da);
            case D3DBLEND_BOTHINVSRCALPHA: return 255 - sa;
            default: return sa;   // BOTHSRCALPHA
            }
        }

        // round(x / 255) for x in 0..65025 (a sum of two 8-bit products).
        inline std::uint32_t div255(std::uint32_t x)
        {
            return ((x + 128) * 257) >> 16;
        }

        // src * Fs (op) dst * Fd for every channel, rounded once and
        // saturated. MIN and MAX ignore the factors, as the API documents.
        inline std::uint32_t blendGeneral(const RasterState& st, std::uint32_t s, std::uint32_t d)
        {
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                std::uint32_t v;
                if (st.blendOp == D3DBLENDOP_MIN)
                    v = sc < dc ? sc : dc;
                else if (st.blendOp == D3DBLENDOP_MAX)
                    v = sc > dc ? sc : dc;
                else
                {
                    const std::uint32_t x = sc * factor(st.srcBlend, s, d, shift);
                    const std::uint32_t y = dc * factor(st.destBlend, s, d, shift);
                    switch (st.blendOp)
                    {
                    case D3DBLENDOP_SUBTRACT: v = x > y ? (x - y + 127) / 255 : 0; break;
                    case D3DBLENDOP_REVSUBTRACT: v = y > x ? (y - x + 127) / 255 : 0; break;
                    default: v = (x + y + 127) / 255; break;
                    }
                    if (v > 255)
                        v = 255;
                }
                out |= v << shift;
            }
            return out;
        }

        // The engine's blend: src * a + dst * (1 - a), two channels a lane;
        // each lane's sum stays below 65026, so lanes never carry.
        inline std::uint32_t blendSrcAlpha(std::uint32_t s, std::uint32_t d)
        {
            const std::uint32_t a = s >> 24, ia = 255 - a;
            const std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia;
            const std::uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia;
            return div255(rb & 0xFFFF) | (div255(rb >> 16) << 16) | (div255(ag & 0xFFFF) << 8) |
                   (div255(ag >> 16) << 24);
        }

        // How the state blends: the engine's usual pair has loops of its own.
        inline BlendKind blendKind(const RasterState& st)
        {
            if (!st.blend)
                return BlendKind::Off;
            if (st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA && st.blendOp == D3DBLENDOP_ADD)
                return BlendKind::SrcAlphaInvSrcAlpha;
            return BlendKind::General;
        }

        // A pixel that passed the alpha and depth tests, against the target's
        // old value: the blend, the write mask, and for targets without alpha
        // (alphaOr 0xFF000000) the alpha byte forced, which a blend also
        // reads as one.
        inline std::uint32_t blendWrite(const RasterState& st, BlendKind kind, std::uint32_t colour, std::uint32_t old,
                                        std::uint32_t alphaOr)
        {
            const std::uint32_t dst = old | alphaOr;
            if (kind == BlendKind::SrcAlphaInvSrcAlpha)
                colour = blendSrcAlpha(colour, dst);
            else if (kind == BlendKind::General)
                colour = blendGeneral(st, colour, dst);
            if (st.writeMask != 0xFFFFFFFFu)
                colour = (colour & st.writeMask) | (dst & ~st.writeMask);
            return colour | alphaOr;
        }
    }
}
