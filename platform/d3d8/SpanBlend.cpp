/*
 * Turns a raster state into the loops that draw rows and rectangles of texels, and supplies the
 * scalar loops itself. settingsFor reduces the state to masks, factors and alpha bounds, then has
 * select use them to index the kernel table of the chosen path; drawing goes through the function
 * pointers left in the settings. The settings keep a pointer to the raster state, which the scalar
 * loops read on every row, so that state must outlive them.
 */
#include "platform/d3d8/SpanBlend.h"

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanKernels.h"
#include "platform/d3d8/SpanShifted.h"

#include <cwchar>

namespace d3d8
{
    namespace
    {
        // The pixel pipeline itself, a pixel at a time.
        template <BlendKind B>
        std::uint64_t s_scalarRow(const SpanBlend::Settings& s, const std::uint32_t* texels, std::uint32_t* target,
                                  int count)
        {
            const RasterState& st = *s.state;
            std::uint64_t written = 0;
            for (int x = 0; x < count; ++x)
            {
                const std::uint32_t colour =
                    s.identity ? texels[x] | s.texelOr : PixelPipeline::combine(st, texels[x] | s.textureAlphaOr);
                // A pixel that fails is neither written nor counted, so the target keeps its old
                // colour there.
                if (st.alphaTest && !PixelPipeline::compare(st.alphaFunc, colour >> 24, st.alphaRef))
                    continue;
                target[x] = PixelPipeline::blendWrite(st, B, colour, target[x], s.alphaOr);
                ++written;
            }
            return written;
        }

        template <BlendKind B>
        std::uint64_t s_scalarRect(const SpanBlend::Settings& s, const std::uint32_t* texels, int texelPitch,
                                   std::uint32_t* target, int targetPitch, int width, int height)
        {
            std::uint64_t written = 0;
            for (int y = 0; y < height; ++y)
                written += s_scalarRow<B>(s, texels + static_cast<std::ptrdiff_t>(y) * texelPitch,
                                          target + static_cast<std::ptrdiff_t>(y) * targetPitch, width);
            return written;
        }

        // Nothing is clamped: texel x + 1 and the row below are read even where their weight is 0,
        // so the caller must keep every position short of the last column and row. s runs across
        // and u down, both in 16.16.
        int s_scalarLinearInside(const RasterTexture& t, std::int32_t s, std::int32_t u, std::int32_t ds,
                                 std::int32_t du, int count, std::uint32_t* out)
        {
            for (int i = 0; i < count; ++i)
            {
                // Found from the start in 64 bits, since ds * i can pass 32 bits on a long row.
                // For x = 0x28000, 2.5 texels, the column is 2 and fx is 128, an even mix.
                const std::int64_t x = s + std::int64_t(ds) * i, y = u + std::int64_t(du) * i;
                const std::uint32_t* row0 = t.texels + (y >> 16) * t.pitch + (x >> 16);
                const std::uint32_t* row1 = row0 + t.pitch;
                const std::uint32_t fx = static_cast<std::uint32_t>(x >> 8) & 0xFF;
                const std::uint32_t fy = static_cast<std::uint32_t>(y >> 8) & 0xFF;
                out[i] = PixelPipeline::lerp(PixelPipeline::lerp(row0[0], row0[1], fx),
                                             PixelPipeline::lerp(row1[0], row1[1], fx), fy) |
                         t.alphaOr;
            }
            return count;
        }

        SpanKernels s_scalarTable()
        {
            SpanKernels k{};
            const SpanBlend::RowFunction rows[3] = {&s_scalarRow<BlendKind::Off>,
                                                    &s_scalarRow<BlendKind::SrcAlphaInvSrcAlpha>,
                                                    &s_scalarRow<BlendKind::General>};
            const SpanBlend::RectFunction rects[3] = {&s_scalarRect<BlendKind::Off>,
                                                      &s_scalarRect<BlendKind::SrcAlphaInvSrcAlpha>,
                                                      &s_scalarRect<BlendKind::General>};
            // The scalar loops consult settings and state as they run, so the modulated,
            // general-test and masked slots share one function per blend kind. The arrays must
            // follow the numeric order of BlendKind, which select uses as the index.
            for (int f = 0; f < 2; ++f)
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 3; ++b)
                        for (int m = 0; m < 2; ++m)
                        {
                            k.rows[f][a][b][m] = rows[b];
                            k.rects[f][a][b][m] = rects[b];
                            k.shiftedRects[f][a][b][m] = &SpanShifted::rowByRow;
                        }
            k.linearInside = &s_scalarLinearInside;
            k.width = 1;
            return k;
        }
    }

    const SpanKernels& SpanKernelTables::scalar()
    {
        static const SpanKernels table = s_scalarTable();
        return table;
    }

    const SpanKernels& SpanKernelTables::of(SpanPath path)
    {
        switch (path)
        {
        case SpanPath::Avx512: return avx512();
        case SpanPath::Avx2: return avx2();
        case SpanPath::Sse2: return sse2();
        default: return scalar();
        }
    }

    SpanBlend::Settings SpanBlend::settingsFor(const RasterState& state, BlendKind blend, SpanPath path)
    {
        Settings s;
        s.state = &state;
        s.blend = blend;
        s.textureAlphaOr = state.texture.alphaOr;
        s.texelOr = s.textureAlphaOr | (state.alphaUsesTexel ? 0u : 0xFF000000u) |
                    (state.colourUsesTexel ? 0u : 0x00FFFFFFu);
        s.identity = true;
        for (int i = 0; i < 4; ++i)
        {
            s.k[i] = state.k[i];
            s.identity = s.identity && state.k[i] == 255;
        }
        if (state.alphaTest)
        {
            // Signed, so that a reference of 0 can give a bound of -1. GREATEREQUAL 128 sets
            // alphaLow to 127 and leaves alphaHigh at 256, a bare threshold; EQUAL 128 gives 127
            // and 129, so 128 alone passes; NEVER asks for an alpha above 255, which eight bits
            // cannot hold.
            const int ref = state.alphaRef;
            switch (state.alphaFunc)
            {
            case D3DCMP_NEVER: s.alphaLow = 255; break;
            case D3DCMP_LESS: s.alphaHigh = ref; break;
            case D3DCMP_EQUAL: s.alphaLow = ref - 1; s.alphaHigh = ref + 1; break;
            case D3DCMP_LESSEQUAL: s.alphaHigh = ref + 1; break;
            case D3DCMP_GREATER: s.alphaLow = ref; break;
            case D3DCMP_NOTEQUAL:
                s.alphaLow = ref - 1;
                s.alphaHigh = ref + 1;
                s.alphaInvert = true;
                break;
            case D3DCMP_GREATEREQUAL: s.alphaLow = ref - 1; break;
            default: break;   // ALWAYS
            }
        }
        s.writeMask = state.writeMask;
        s.alphaOr = state.target.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        // Comes last because select reads identity, the alpha bounds, the blend and the write
        // mask; changing one of them later calls for another select.
        select(s, path);
        return s;
    }

    void SpanBlend::select(Settings& s, SpanPath path)
    {
        const int modulated = s.identity ? 0 : 1, generalTest = s.thresholdOnly() ? 0 : 1;
        const int blend = static_cast<int>(s.blend), masked = s.writeMask != 0xFFFFFFFFu ? 1 : 0;
        const SpanKernels& kernels = SpanKernelTables::of(path);
        s.row = kernels.rows[modulated][generalTest][blend][masked];
        s.rect = kernels.rects[modulated][generalTest][blend][masked];
        s.shiftedRect = kernels.shiftedRects[modulated][generalTest][blend][masked];
        // The rows of the AVX-512 path are AVX2's, eight pixels a step.
        const bool eight = path == SpanPath::Avx2 || path == SpanPath::Avx512;
        // The same four indices pick the loops for short rows, so a row's tail is treated like its
        // body. On the SSE2 and scalar paths narrowRow and scalarRow are the same loop.
        const SpanKernels& narrower = SpanKernelTables::of(eight ? SpanPath::Sse2 : SpanPath::Scalar);
        s.narrowRow = narrower.rows[modulated][generalTest][blend][masked];
        s.scalarRow = SpanKernelTables::scalar().rows[modulated][generalTest][blend][masked];
    }

    void SpanBlend::fillRow(std::uint32_t* target, int count, std::uint32_t value)
    {
        // Tested before the cast to size_t, which would turn a negative count into a huge length.
        if (count <= 0)
            return;
        if constexpr (sizeof(wchar_t) == 4)
        {
            // The C library's wide fill uses the widest stores the machine has.
            std::wmemset(reinterpret_cast<wchar_t*>(target), static_cast<wchar_t>(value), static_cast<std::size_t>(count));
            return;
        }
        for (int x = 0; x < count; ++x)
            target[x] = value;
    }
}
