// The device's drawing half: resolving the state into the rasteriser's
// terms, fetching and transforming vertices, and the draw calls.

#include "platform/d3d8/IDirect3DDevice8.h"

#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/PixelFormat8.h"
#include "platform/d3d8/PixelPipeline.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace d3d8
{
    namespace
    {
        // Turns the device's current state into one RasterState, then fetches, transforms and
        // hands over the vertices of each primitive. Both draw calls check their arguments,
        // describe where vertex numbers come from in an IndexSource and pass it to
        // drawPrimitives_. That runs prepareDraw_ first, because the vertex layout, the combined
        // matrix and the rasteriser's state that the fetching and drawing rely on are set there.
        // Triangle lists take a path of their own that tries pairs as rectangles; the other types
        // are fetched one primitive at a time. A primitive with a vertex beyond the stream is
        // dropped and the rest of the draw goes on.
        struct StageResult
        {
            bool texel;
            BYTE value[4];   // a, r, g, b
        };

        // Reduces one stage argument to a constant or to the texel. A texture argument keeps 255
        // in every channel, so each result can be read as value, times the texel if the flag is
        // set.
        StageResult s_argument(DWORD arg, D3DCOLOR factor)
        {
            StageResult a{false, {255, 255, 255, 255}};
            switch (arg & D3DTA_SELECTMASK)
            {
            case D3DTA_TEXTURE:
                a.texel = true;
                break;
            case D3DTA_TFACTOR:
                // The shifts run 24, 16, 8, 0, so a factor of 0x80FF4020 gives 128, 255, 64, 32 in
                // a, r, g, b order.
                for (int i = 0; i < 4; ++i)
                    a.value[i] = static_cast<BYTE>(factor >> (24 - 8 * i));
                break;
            case D3DTA_SPECULAR:
            case D3DTA_TEMP:
                // The device keeps no specular colour and no temporary register, so both read as
                // zero.
                std::fill(a.value, a.value + 4, BYTE(0));
                break;
            default:   // DIFFUSE, CURRENT: no vertex colour, so white
                break;
            }
            if (!a.texel && (arg & D3DTA_COMPLEMENT))
                for (BYTE& v : a.value)
                    v = static_cast<BYTE>(255 - v);
            // Works on the value after any complement: an alpha of 0x40 with both modifiers gives
            // 0xBF in all four channels.
            if (!a.texel && (arg & D3DTA_ALPHAREPLICATE))
                a.value[1] = a.value[2] = a.value[3] = a.value[0];
            return a;
        }

        StageResult s_operation(DWORD op, const StageResult& a1, const StageResult& a2)
        {
            switch (op)
            {
            case D3DTOP_DISABLE:
                // A disabled alpha operation yields a constant 255, so the texture's alpha plays
                // no part and the draw is opaque.
                return StageResult{false, {255, 255, 255, 255}};
            case D3DTOP_SELECTARG1:
                return a1;
            case D3DTOP_SELECTARG2:
                return a2;
            default:
            {
                // The texel is not known yet, so its side enters the product as 255, the neutral
                // factor, and the flag defers the multiplication to the rasteriser. TEXTURE times
                // a factor channel of 128 becomes the flag set and a constant of 128.
                StageResult r{a1.texel || a2.texel, {}};
                for (int i = 0; i < 4; ++i)
                    r.value[i] = static_cast<BYTE>(
                        PixelPipeline::mul255(a1.texel ? 255 : a1.value[i], a2.texel ? 255 : a2.value[i]));
                return r;
            }
            }
        }

        SampleFilter s_filter(DWORD value)
        {
            // The filters numbered above LINEAR, such as anisotropic, are drawn as linear; NONE
            // and POINT both take the nearest texel.
            return value >= D3DTEXF_LINEAR ? SampleFilter::Linear : SampleFilter::Point;
        }

        // Counts the vertex numbers a draw consumes: 4 triangles take 12 as a list but 6 as a
        // strip. Zero marks an unknown type, which the callers tell from an empty draw by looking
        // at the primitive count as well.
        UINT s_indexCount(D3DPRIMITIVETYPE type, UINT primitives)
        {
            switch (type)
            {
            case D3DPT_POINTLIST: return primitives;
            case D3DPT_LINELIST: return primitives * 2;
            case D3DPT_LINESTRIP: return primitives + 1;
            case D3DPT_TRIANGLELIST: return primitives * 3;
            case D3DPT_TRIANGLESTRIP:
            case D3DPT_TRIANGLEFAN: return primitives + 2;
            default: return 0;
            }
        }

        // Plain row-by-column product. `out` must not be `a` or `b`, as its elements are written
        // while the inputs are still being read.
        void s_multiply(const float a[4][4], const float b[4][4], float out[4][4])
        {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
        }

        void s_resolveBlend(DWORD src, DWORD dest, D3DBLEND* outSrc, D3DBLEND* outDest)
        {
            // The two BOTH modes set the pair of factors from the source value alone, and the
            // destination state is ignored.
            if (src == D3DBLEND_BOTHSRCALPHA)
            {
                *outSrc = D3DBLEND_SRCALPHA;
                *outDest = D3DBLEND_INVSRCALPHA;
                return;
            }
            if (src == D3DBLEND_BOTHINVSRCALPHA)
            {
                *outSrc = D3DBLEND_INVSRCALPHA;
                *outDest = D3DBLEND_SRCALPHA;
                return;
            }
            *outSrc = static_cast<D3DBLEND>(src);
            *outDest = static_cast<D3DBLEND>(dest);
        }
    }

    // Works out everything a draw needs, or returns false when nothing can be drawn. On false the
    // rasteriser still has the state of an earlier draw, so the caller must not go on. The draw
    // calls do not report it: they return D3D_OK all the same.
    bool IDirect3DDevice8::prepareDraw_()
    {
        if (!target_ || target_->isLocked() || !PixelFormat8::isRenderTargetFormat(target_->format()))
            return false;

        // Vertex layout from the flexible vertex format.
        if ((fvf_ & D3DFVF_XYZ) == 0 || (fvf_ & D3DFVF_XYZRHW))
            return false;
        // A flexible vertex has its parts in a fixed order, so the offset of the texture
        // coordinates is the sum of the parts before them. Position, normal and one pair puts them
        // at 24 in a vertex of 32 bytes; position, diffuse and one pair puts them at 16.
        UINT offset = 12;
        if (fvf_ & D3DFVF_NORMAL)
            offset += 12;
        if (fvf_ & D3DFVF_PSIZE)
            offset += 4;
        if (fvf_ & D3DFVF_DIFFUSE)
            offset += 4;
        if (fvf_ & D3DFVF_SPECULAR)
            offset += 4;
        const UINT texCount = (fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
        positionOffset_ = 0;
        uvOffset_ = offset;
        hasUv_ = texCount > 0;
        // Bounds checks use this length and not the stride, so the last vertex of a buffer may end
        // after the first coordinate pair. With a normal and two pairs, 32 of the 40 bytes are
        // needed.
        vertexBytes_ = hasUv_ ? uvOffset_ + 8 : 12;
        const UINT vertexSize = offset + texCount * 8;
        if (!stream_ || stride_ < vertexSize)
            return false;

        if (combinedStale_)
        {
            float wv[4][4];
            // Vectors are rows multiplied from the left, so the world matrix comes first and the
            // projection last. The separate `wv` keeps the inputs and output of each product
            // apart.
            s_multiply(world_.m, view_.m, wv);
            s_multiply(wv, projection_.m, combined_);
            combinedStale_ = false;
        }
        textureTransform2D_ = stageStates_[0][D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE;

        const DWORD* rs = renderStates_;
        RasterState st;
        st.target.bits = target_->bits();
        st.target.pitch = target_->pitch();
        st.target.width = static_cast<int>(target_->width());
        st.target.height = static_cast<int>(target_->height());
        st.target.format = target_->format();

        // The sum is made in 64 bits, because X = 16 with Width = 0xFFFFFFFF would wrap to 15 in
        // 32 bits and clip nearly everything away. Here it is cut to the target's width.
        int clipRight = static_cast<int>(std::min<std::uint64_t>(viewport_.X + std::uint64_t(viewport_.Width), target_->width()));
        int clipBottom = static_cast<int>(std::min<std::uint64_t>(viewport_.Y + std::uint64_t(viewport_.Height), target_->height()));
        if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && depth_)
        {
            st.depth.bits = reinterpret_cast<std::uint16_t*>(depth_->bits());
            // The surface counts its pitch in bytes, but the depth pointer steps in 16-bit values:
            // 1280 bytes are 640 steps.
            st.depth.pitch = depth_->pitch() / 2;
            st.depth.width = static_cast<int>(depth_->width());
            st.depth.height = static_cast<int>(depth_->height());
            // A depth surface may be smaller than the target. Pixels outside it are clipped, or
            // the depth test would reach past its rows or its end.
            clipRight = std::min(clipRight, st.depth.width);
            clipBottom = std::min(clipBottom, st.depth.height);
        }
        st.depthFunc = static_cast<D3DCMPFUNC>(rs[D3DRS_ZFUNC]);
        st.depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
        st.clipLeft = static_cast<int>(viewport_.X);
        st.clipTop = static_cast<int>(viewport_.Y);
        st.clipRight = clipRight;
        st.clipBottom = clipBottom;
        // The mapping to the screen uses the viewport as it was set, not the trimmed clip edges,
        // so a viewport hanging over the target is cut off and not squeezed.
        st.viewX = static_cast<float>(viewport_.X);
        st.viewY = static_cast<float>(viewport_.Y);
        st.viewWidth = static_cast<float>(viewport_.Width);
        st.viewHeight = static_cast<float>(viewport_.Height);
        st.minZ = viewport_.MinZ;
        st.maxZ = viewport_.MaxZ;
        st.cull = static_cast<D3DCULL>(rs[D3DRS_CULLMODE]);
        st.drawLastPixel = rs[D3DRS_LASTPIXEL] != 0;

        // Stage 0 reduced to texel-times-constant for colour and alpha.
        const DWORD* ts = stageStates_[0];
        const D3DCOLOR factor = rs[D3DRS_TEXTUREFACTOR];
        // The key holds every state that the constants below are worked out from. A new state that
        // affects them must be added here and to stageKey_, or a change of it would go unnoticed.
        // Filters and addressing are copied on each draw and need no place in it.
        const DWORD key[7] = {ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], ts[D3DTSS_ALPHAOP],
                              ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], factor};
        if (!stageKeyValid_ || std::memcmp(key, stageKey_, sizeof key) != 0)
        {
            StageResult colour{false, {255, 255, 255, 255}}, alpha{false, {255, 255, 255, 255}};
            // Disabling the colour operation ends the stage, so the alpha operation is not looked
            // at either and both stay white.
            if (ts[D3DTSS_COLOROP] != D3DTOP_DISABLE)
            {
                colour = s_operation(ts[D3DTSS_COLOROP], s_argument(ts[D3DTSS_COLORARG1], factor),
                                     s_argument(ts[D3DTSS_COLORARG2], factor));
                alpha = s_operation(ts[D3DTSS_ALPHAOP], s_argument(ts[D3DTSS_ALPHAARG1], factor),
                                    s_argument(ts[D3DTSS_ALPHAARG2], factor));
            }
            // The two operations are worked out on all four channels, but only alpha is kept from
            // one and only r, g, b from the other.
            stageK_[0] = alpha.value[0];
            stageK_[1] = colour.value[1];
            stageK_[2] = colour.value[2];
            stageK_[3] = colour.value[3];
            stageColourTexel_ = colour.texel;
            stageAlphaTexel_ = alpha.texel;
            std::memcpy(stageKey_, key, sizeof key);
            stageKeyValid_ = true;
        }
        std::copy(stageK_, stageK_ + 4, st.k);
        st.colourUsesTexel = stageColourTexel_;
        st.alphaUsesTexel = stageAlphaTexel_;
        // The texture is handed over only if a result uses the texel, one is bound and the
        // vertices have coordinates to look it up with.
        if ((stageColourTexel_ || stageAlphaTexel_) && textures_[0] && hasUv_)
            st.texture = textures_[0]->sampleView();
        st.magFilter = s_filter(ts[D3DTSS_MAGFILTER]);
        st.minFilter = s_filter(ts[D3DTSS_MINFILTER]);
        st.addressU = static_cast<D3DTEXTUREADDRESS>(ts[D3DTSS_ADDRESSU]);
        st.addressV = static_cast<D3DTEXTUREADDRESS>(ts[D3DTSS_ADDRESSV]);

        st.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
        st.alphaFunc = static_cast<D3DCMPFUNC>(rs[D3DRS_ALPHAFUNC]);
        // Only the low byte counts: a reference of 0x180 compares as 0x80.
        st.alphaRef = static_cast<BYTE>(rs[D3DRS_ALPHAREF] & 0xFF);
        st.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
        s_resolveBlend(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &st.srcBlend, &st.destBlend);
        st.blendOp = static_cast<D3DBLENDOP>(rs[D3DRS_BLENDOP]);

        const DWORD writes = rs[D3DRS_COLORWRITEENABLE];
        // The enable bits are red 1, green 2, blue 4, alpha 8, and they widen to whole bytes of an
        // A8R8G8B8 pixel. A value of 7 gives 0x00FFFFFF, which leaves the target's alpha alone.
        st.writeMask = ((writes & 1) ? 0x00FF0000u : 0) | ((writes & 2) ? 0x0000FF00u : 0) |
                       ((writes & 4) ? 0x000000FFu : 0) | ((writes & 8) ? 0xFF000000u : 0);
        rasterizer_.setState(st);
        return true;
    }

    // Inline: asked once a quad.
    inline __attribute__((always_inline)) void IDirect3DDevice8::prefetchVertices_(const IndexSource& indices,
                                                                                  UINT position) const
    {
        // Reading the index is a real memory access, unlike the prefetch, so the position must lie
        // inside the index buffer. `data` already starts at the draw's first index, hence the
        // comparison with the end of the whole buffer; the position may well lie beyond the draw's
        // own indices.
        if (indices.data &&
            indices.data + std::size_t(position + 1) * indices.size > indices_->bytes() + indices_->length())
            return;
        const std::uint64_t start = std::uint64_t(indices.at(position)) * stride_;
        if (start >= stream_->length())
            return;
        // A quad's four vertices, as far as the buffer holds them.
        const std::uint64_t end = std::min<std::uint64_t>(start + 4 * std::uint64_t(stride_), stream_->length());
        const char* bytes = reinterpret_cast<const char*>(stream_->bytes());
        // Steps of 64 bytes, the usual cache line. They start at the vertex and not at a line
        // boundary, so the last line can be missed: 96 bytes from offset 40 ask at 40 and 104, and
        // byte 135, in the line at 128, is covered by the request after the loop.
        for (std::uint64_t at = start; at < end; at += 64)
            __builtin_prefetch(bytes + at);
        __builtin_prefetch(bytes + end - 1);
    }

    void IDirect3DDevice8::prefetchFollowing_(UINT count, const IndexSource& indices) const
    {
        // A list of `count` triangles uses positions 0 to 3 * count - 1, so this is the first one
        // after it.
        prefetchVertices_(indices, 3 * count);
    }

    // Inline: every vertex of every draw comes through here.
    inline __attribute__((always_inline)) bool IDirect3DDevice8::fetchVertex_(UINT index, ClipVertex* out) const
    {
        // Multiplied in 64 bits, so a large index cannot wrap round to an offset that passes the
        // bounds check.
        const std::uint64_t start = std::uint64_t(index) * stride_;
        if (start + vertexBytes_ > stream_->length())
            return false;
        readVertex_(stream_->bytes() + start, out);
        return true;
    }

    inline __attribute__((always_inline)) void IDirect3DDevice8::readVertex_(const BYTE* p, ClipVertex* out) const
    {
        auto read = [p](UINT offset) {
            float value;
            // Copied bytewise, since the stride and buffer contents promise no alignment for a
            // float.
            std::memcpy(&value, p + offset, sizeof value);
            return value;
        };
        const float pos[3] = {read(positionOffset_), read(positionOffset_ + 4), read(positionOffset_ + 8)};
        float uv[2] = {0.0f, 0.0f};
        if (hasUv_)
        {
            uv[0] = read(uvOffset_);
            uv[1] = read(uvOffset_ + 4);
        }
        // x, y, z and w in the lanes, each lane the sum
        // ((x m0 + y m1) + z m2) + m3 of its column, in that order; u and v
        // the same way through the texture transform. Worked out before the
        // stores: stores through `out` could reach the matrices as far as
        // the compiler knows, and would reload them.
        const float(*m)[4] = combined_;
        const __m128 position = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(pos[0]), _mm_loadu_ps(m[0])),
                                  _mm_mul_ps(_mm_set1_ps(pos[1]), _mm_loadu_ps(m[1]))),
                       _mm_mul_ps(_mm_set1_ps(pos[2]), _mm_loadu_ps(m[2]))),
            _mm_loadu_ps(m[3]));
        __m128 texture = _mm_setr_ps(uv[0], uv[1], 0.0f, 0.0f);
        if (textureTransform2D_)
        {
            const D3DMATRIX& t = textureTransforms_[0];
            texture = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(uv[0]), _mm_loadu_ps(t.m[0])),
                                            _mm_mul_ps(_mm_set1_ps(uv[1]), _mm_loadu_ps(t.m[1]))),
                                 _mm_loadu_ps(t.m[2]));
        }
        // Four floats are written from x on and two from u on, so ClipVertex must keep x, y, z, w
        // next to each other in that order, and u, v likewise.
        _mm_storeu_ps(&out->x, position);
        _mm_storel_pi(reinterpret_cast<__m64*>(&out->u), texture);
    }

    // The quick way for a whole pair: one bounds check for six vertices. The caller must make sure
    // that triangle p + 1 exists. The outputs are untouched when it returns false.
    inline __attribute__((always_inline)) bool IDirect3DDevice8::fetchPair_(const IndexSource& indices, UINT p,
                                                                           ClipVertex* out, UINT* outIndices,
                                                                           int* outSame) const
    {
        UINT index[6];
#pragma GCC unroll 6
        for (UINT k = 0; k < 6; ++k)
            index[k] = indices.at(3 * p + k);
        // Every vertex is there when the last one is.
        const UINT last = std::max(std::max(std::max(index[0], index[1]), std::max(index[2], index[3])),
                                   std::max(index[4], index[5]));
        // Offsets grow with the index, so if the largest one fits, so do the others.
        if (std::uint64_t(last) * stride_ + vertexBytes_ > stream_->length())
            return false;
        const BYTE* bytes = stream_->bytes();
#pragma GCC unroll 3
        for (UINT k = 0; k < 3; ++k)
            readVertex_(bytes + std::uint64_t(index[k]) * stride_, &out[k]);
        // The first of the first triangle's vertices that each of the
        // second's is, as fetchTriangle_ finds it.
#pragma GCC unroll 3
        for (UINT k = 0; k < 3; ++k)
        {
            const UINT i = index[3 + k];
            // For a quad indexed 0, 1, 2, 0, 2, 3 this finds 0, 2 and -1: two vertices are copied
            // and only the last is transformed.
            const int same = i == index[0] ? 0 : i == index[1] ? 1 : i == index[2] ? 2 : -1;
            if (same >= 0)
                out[3 + k] = out[same];
            else
                readVertex_(bytes + std::uint64_t(i) * stride_, &out[3 + k]);
            outSame[k] = same;
        }
        std::copy(index, index + 6, outIndices);
        return true;
    }

    // Inside the pair loop, where the known vertices are known to be there.
    inline __attribute__((always_inline)) bool IDirect3DDevice8::fetchTriangle_(
        const IndexSource& indices, UINT p, const UINT* knownIndices, const ClipVertex* known, ClipVertex* out,
        UINT* outIndices, int* outSame) const
    {
#pragma GCC unroll 3
        // Stops at the first missing vertex and leaves the later outputs as they were, so after
        // false the caller must not use the triangle or its indices.
        for (UINT k = 0; k < 3; ++k)
        {
            const UINT index = indices.at(3 * p + k);
            outIndices[k] = index;
            // A quad's two triangles share two vertices: transformed once.
            int same = -1;
            if (known)
#pragma GCC unroll 3
                for (int j = 2; j >= 0; --j)   // the first that matches
                    if (knownIndices[j] == index)
                        same = j;
            outSame[k] = same;
            if (same >= 0)
                out[k] = known[same];
            else if (!fetchVertex_(index, &out[k]))
                return false;
        }
        return true;
    }

    // Slides a window of two triangles along the list. `held` says how many are in `pair`, and
    // `fetched` whether each one has all its vertices. A rectangle uses up both; otherwise one is
    // drawn and the window moves on by one, so a rectangle that starts at an odd triangle is found
    // too.
    void IDirect3DDevice8::drawTriangleList_(UINT count, const IndexSource& indices)
    {
        // Sprites come as pairs of triangles: each pair is tried as one
        // rectangle. A pair that is not one draws its first triangle, and its
        // second, already transformed, begins the next pair.
        ClipVertex pair[6];
        UINT pairIndices[6];
        int found[3] = {-1, -1, -1};
        // The first three entries stay themselves; the rest are set for each pair. The quad 0, 1,
        // 2, 0, 2, 3 gives 0, 1, 2, 0, 2, 5, where 5 is a vertex of its own.
        int same[6] = {0, 1, 2, 3, 4, 5};   // which earlier vertex each one is
        bool fetched[2] = {false, false};
        UINT held = 0;   // triangles of the pair already in `pair`
        for (UINT p = 0; p < count;)
        {
            if (held == 0)
            {
                // The vertices of a pair a few quads on, which the engine
                // wrote long before this draw, are asked for while this one
                // is drawn.
                if (p + s_trianglesAhead < count)
                    prefetchVertices_(indices, 3 * (p + s_trianglesAhead));
                // Six indices can be read only if a second triangle follows.
                if (p + 1 < count && fetchPair_(indices, p, pair, pairIndices, found))
                {
                    fetched[0] = fetched[1] = true;
                    for (int k = 0; k < 3; ++k)
                        same[3 + k] = found[k] >= 0 ? found[k] : 3 + k;
                    held = 2;
                }
                else
                {
                    // Reached for a lone last triangle, or when some vertex of the pair is
                    // missing: fetched by itself, a complete first triangle is still drawn.
                    fetched[0] = fetchTriangle_(indices, p, nullptr, nullptr, pair, pairIndices, found);
                    held = 1;
                }
            }
            if (p + 1 < count)
            {
                // The second triangle is still to come, after a failed pair fetch or a move of the
                // window.
                if (held == 1)
                {
                    fetched[1] = fetchTriangle_(indices, p + 1, fetched[0] ? pairIndices : nullptr, pair, pair + 3,
                                                pairIndices + 3, found);
                    for (int k = 0; k < 3; ++k)
                        same[3 + k] = found[k] >= 0 ? found[k] : 3 + k;
                    held = 2;
                }
                // True from drawRectangle means that both triangles are done; false leaves the
                // first to be drawn below.
                if (fetched[0] && fetched[1] && rasterizer_.drawRectangle(pair, same))
                {
                    p += 2;
                    held = 0;
                    continue;
                }
            }
            if (fetched[0])
                rasterizer_.drawTriangle(pair[0], pair[1], pair[2]);
            if (held == 2)
            {
                // Vertices, indices and the fetched flag must move together, as the next fetch
                // matches its indices against these and copies the vertices they name.
                std::copy(pair + 3, pair + 6, pair);
                std::copy(pairIndices + 3, pairIndices + 6, pairIndices);
                fetched[0] = fetched[1];
                held = 1;
            }
            else
                held = 0;
            ++p;
        }
    }

    // Common end of both draw calls, which have checked the type and count. The target is touched
    // once for the whole draw, after the last primitive.
    void IDirect3DDevice8::drawPrimitives_(D3DPRIMITIVETYPE type, UINT count, const IndexSource& indices)
    {
        if (!prepareDraw_())
            return;
        if (type == D3DPT_TRIANGLELIST)
        {
            drawTriangleList_(count, indices);
            prefetchFollowing_(count, indices);
            target_->touch();
            return;
        }
        // Takes a position within the draw; the index source turns it into a vertex number.
        auto fetch = [this, &indices](UINT i, ClipVertex* v) { return fetchVertex_(indices.at(i), v); };
        ClipVertex a, b, c;
        for (UINT p = 0; p < count; ++p)
        {
            switch (type)
            {
            case D3DPT_POINTLIST:
                if (fetch(p, &a))
                    rasterizer_.drawPoint(a);
                break;
            case D3DPT_LINELIST:
                if (fetch(2 * p, &a) && fetch(2 * p + 1, &b))
                    rasterizer_.drawLine(a, b);
                break;
            case D3DPT_LINESTRIP:
                if (fetch(p, &a) && fetch(p + 1, &b))
                    rasterizer_.drawLine(a, b);
                break;
            case D3DPT_TRIANGLESTRIP:
                // Every odd triangle swaps two vertices to keep the winding.
                if (fetch(p, &a) && fetch(p + 1, &b) && fetch(p + 2, &c))
                {
                    // Positions 0, 1, 2, 3 give the triangles 0, 1, 2 and 2, 1, 3, which face the
                    // same way for culling.
                    if (p & 1)
                        rasterizer_.drawTriangle(b, a, c);
                    else
                        rasterizer_.drawTriangle(a, b, c);
                }
                break;
            case D3DPT_TRIANGLEFAN:
                // Position 0 is the shared centre: triangle 1 is made of 0, 2, 3.
                if (fetch(0, &a) && fetch(p + 1, &b) && fetch(p + 2, &c))
                    rasterizer_.drawTriangle(a, b, c);
                break;
            default:
                return;
            }
        }
        target_->touch();
    }

    HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT /*minIndex*/, UINT /*numVertices*/,
                                                   UINT startIndex, UINT primitiveCount)
    {
        if (!inScene_ || !stream_ || !indices_)
            return D3DERR_INVALIDCALL;
        const UINT count = s_indexCount(type, primitiveCount);
        if (count == 0 && primitiveCount != 0)
            return D3DERR_INVALIDCALL;
        const UINT size = indices_->format() == D3DFMT_INDEX32 ? 4 : 2;
        // Only the index range is checked here; the vertex numbers themselves are checked as they
        // are fetched. A 12-byte buffer of 16-bit indices holds 6, so two triangles from index 3
        // would need 9 and are refused.
        if (std::uint64_t(startIndex) + count > indices_->length() / size)
            return D3DERR_INVALIDCALL;
        // Tested after the arguments, so a lost device still reports a bad call, while a good one
        // succeeds and draws nothing.
        if (cooperative_ != D3D_OK || primitiveCount == 0)
            return D3D_OK;
        IndexSource indices;
        // The start index is folded into the pointer, so position 0 is the draw's first index; the
        // base vertex is added to each value read.
        indices.data = indices_->bytes() + std::size_t(startIndex) * size;
        indices.size = size;
        indices.first = baseVertexIndex_;
        drawPrimitives_(type, primitiveCount, indices);
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
    {
        if (!inScene_ || !stream_)
            return D3DERR_INVALIDCALL;
        const UINT count = s_indexCount(type, primitiveCount);
        if (count == 0 && primitiveCount != 0)
            return D3DERR_INVALIDCALL;
        if (cooperative_ != D3D_OK || primitiveCount == 0)
            return D3D_OK;
        // `data` stays null, which makes the vertex numbers run on from startVertex. The vertex
        // range is not checked in advance.
        IndexSource indices;
        indices.first = startVertex;
        drawPrimitives_(type, primitiveCount, indices);
        return D3D_OK;
    }
}
