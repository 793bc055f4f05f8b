// The spans of depth-written triangles against the pixel pipeline: the
// same textured triangles, laid flat (no perspective), drawn once with the
// depth buffer tested and written and once without it, give the same
// pixels with either filter and any addressing, and the depth test drops
// what lies behind.

#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace d3d8test;

namespace
{
    std::vector<std::uint32_t> s_frame(bool depthWritten, bool linear, DWORD address, D3DCOLOR factor)
    {
        TestDeviceOptions options;
        options.width = 48;
        options.height = 40;
        TestDevice t(options);
        t.setEngineState(linear);
        IDirect3DDevice8* d = t.device();
        d->SetRenderState(D3DRS_ZENABLE, depthWritten ? TRUE_ : FALSE_);
        d->SetRenderState(D3DRS_ZWRITEENABLE, depthWritten ? TRUE_ : FALSE_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        d->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
        d->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
        std::vector<std::uint32_t> texels;
        for (std::uint32_t i = 0; i != 7 * 5; ++i)
            texels.push_back((i % 6 == 5 ? 0u : 0xFF000000u) | (i * 0x3A5F17u & 0xFFFFFFu));
        d->SetTexture(0, t.texture(7, 5, texels));
        t.clear(0x00112233);
        // A stretched, turned triangle reaching past the texture's edges, and
        // a small one minified, at depths that never hide each other.
        t.draw({{2.3f, 1.7f, 0.5f, 0, 0, 0, -0.4f, -0.3f},
                {45.1f, 6.2f, 0.5f, 0, 0, 0, 1.6f, 0.1f},
                {9.8f, 38.6f, 0.5f, 0, 0, 0, 0.2f, 1.4f},
                {30.0f, 20.0f, 0.25f, 0, 0, 0, 0.0f, 0.0f},
                {40.0f, 22.0f, 0.25f, 0, 0, 0, 3.0f, 0.5f},
                {33.0f, 34.0f, 0.25f, 0, 0, 0, 1.0f, 2.5f}});
        d->SetTexture(0, nullptr);
        std::vector<std::uint32_t> pixels;
        for (UINT y = 0; y != options.height; ++y)
            for (UINT x = 0; x != options.width; ++x)
                pixels.push_back(t.pixel(x, y));
        return pixels;
    }
}

TEST(SpanDepth, DepthWrittenSpansGiveThePixelPipelinesTexels)
{
    for (bool linear : {false, true})
        for (DWORD address : {DWORD(D3DTADDRESS_CLAMP), DWORD(D3DTADDRESS_WRAP), DWORD(D3DTADDRESS_MIRROR)})
            for (D3DCOLOR factor : {0xFFFFFFFFu, 0xC080FF40u})
                EXPECT_EQ(s_frame(true, linear, address, factor), s_frame(false, linear, address, factor))
                    << "linear " << linear << " address " << address << " factor " << std::hex << factor;
}

TEST(SpanDepth, WhatLiesBehindIsDroppedWhateverTheOrder)
{
    TestDevice t;
    t.setEngineState(false);
    IDirect3DDevice8* d = t.device();
    d->SetRenderState(D3DRS_ZENABLE, TRUE_);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE_);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    t.clear(0);
    // Near (z 0.2) red first, then far (z 0.6) green over the whole target.
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u);
    t.quad(4.f, 4.f, 12.f, 12.f, 0, 0, 1, 1, 0.2f);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00u);
    t.quad(0.f, 0.f, 16.f, 16.f, 0, 0, 1, 1, 0.6f);
    EXPECT_EQ(0xFFFF0000u, t.pixel(8, 8));
    EXPECT_EQ(0xFF00FF00u, t.pixel(1, 1));
    // Nearer still: drawn over the red.
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF0000FFu);
    t.quad(6.f, 6.f, 10.f, 10.f, 0, 0, 1, 1, 0.1f);
    EXPECT_EQ(0xFF0000FFu, t.pixel(8, 8));
    EXPECT_EQ(0xFFFF0000u, t.pixel(5, 5));
}
