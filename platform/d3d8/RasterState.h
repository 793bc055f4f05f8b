#pragma once

// What the rasteriser needs to know to draw: the target memory, the depth
// buffer, the sampled texture and the pixel pipeline's settings, all already
// resolved from the device's render and texture-stage states.

#include "platform/d3d8/D3D8Types.h"

#include <cstddef>

namespace d3d8
{
    struct RasterTarget
    {
        BYTE* bits = nullptr;
        int pitch = 0;             // bytes a row
        int width = 0;
        int height = 0;
        D3DFORMAT format = D3DFMT_X8R8G8B8;
    };

    struct RasterDepth
    {
        std::uint16_t* bits = nullptr;   // D16 values, 0xFFFF is the far plane
        int pitch = 0;                   // elements a row
        int width = 0;
        int height = 0;
    };

    struct RasterTexture
    {
        const std::uint32_t* texels = nullptr;   // ARGB
        int pitch = 0;                           // texels a row
        int width = 0;
        int height = 0;
        std::uint32_t alphaOr = 0;               // 0xFF000000 where the texels' alpha byte is unused (X8)
    };

    enum class SampleFilter { Point, Linear };

    // How a blend reads: the engine's usual pair gets its own span loop.
    enum class BlendKind { Off, SrcAlphaInvSrcAlpha, General };

    struct RasterState
    {
        RasterTarget target;
        RasterDepth depth;            // bits null: no depth test
        D3DCMPFUNC depthFunc = D3DCMP_LESSEQUAL;
        bool depthWrite = false;

        // Pixels outside this rectangle are never touched: the viewport
        // intersected with the target. Right and bottom are exclusive.
        int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

        // Viewport mapping of clip space.
        float viewX = 0.0f, viewY = 0.0f, viewWidth = 0.0f, viewHeight = 0.0f;
        float minZ = 0.0f, maxZ = 1.0f;

        D3DCULL cull = D3DCULL_CCW;
        bool drawLastPixel = true;

        // Stage 0: texels null means opaque white.
        RasterTexture texture;
        SampleFilter magFilter = SampleFilter::Point;
        SampleFilter minFilter = SampleFilter::Point;
        D3DTEXTUREADDRESS addressU = D3DTADDRESS_WRAP;
        D3DTEXTUREADDRESS addressV = D3DTADDRESS_WRAP;

        // The texture stage reduced to: channel = texel * k / 255 where the
        // texel takes part, else k. Order a, r, g, b.
        BYTE k[4] = {255, 255, 255, 255};
        bool colourUsesTexel = true;
        bool alphaUsesTexel = true;

        bool alphaTest = false;
        D3DCMPFUNC alphaFunc = D3DCMP_ALWAYS;
        BYTE alphaRef = 0;

        bool blend = false;
        D3DBLEND srcBlend = D3DBLEND_ONE;
        D3DBLEND destBlend = D3DBLEND_ZERO;
        D3DBLENDOP blendOp = D3DBLENDOP_ADD;

        std::uint32_t writeMask = 0xFFFFFFFFu;   // ARGB bits that a write may change
    };

    // A vertex after the world, view and projection transforms, with its
    // texture coordinates after the texture transform.
    struct ClipVertex
    {
        float x, y, z, w;
        float u, v;
    };

    // The device and the rasterizer read and write them four floats and two at a time.
    static_assert(sizeof(ClipVertex) == 24 && offsetof(ClipVertex, z) == 8 && offsetof(ClipVertex, u) == 16,
                  "x, y, z, w, u, v packed in that order");
}
