// Quads drawn the way the render back-end draws them: four vertices a quad
// and six indices naming them, many quads in one draw. A vertex that two
// triangles share is fetched once; whatever the order of the indices, the
// pixels must be those of the same triangles given as six vertices each.

#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace d3d8test;

namespace
{
    constexpr UINT s_size = 64;

    // Draws `vertices` through `indices` (16- or 32-bit) in one indexed
    // draw of a fresh device, and returns the target and the pixels written.
    struct Drawn
    {
        std::vector<std::uint32_t> pixels;
        std::uint64_t written = 0;
    };

    Drawn s_draw(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices, bool wide,
                 const D3DMATRIX* projection = nullptr)
    {
        TestDeviceOptions options;
        options.width = s_size;
        options.height = s_size;
        TestDevice t(options);
        t.setEngineState(true);
        if (projection)
            t.device()->SetTransform(D3DTS_PROJECTION, projection);
        t.clear(0xFF102030u);
        std::vector<std::uint32_t> texels(8 * 8);
        for (std::size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 0x030507u);
        IDirect3DDevice8* d = t.device();
        d->SetTexture(0, t.texture(8, 8, texels));

        IDirect3DVertexBuffer8* vb = nullptr;
        IDirect3DIndexBuffer8* ib = nullptr;
        const UINT size = wide ? 4 : 2;
        EXPECT_EQ(D3D_OK, d->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY,
                                                0x112, D3DPOOL_DEFAULT, &vb));
        EXPECT_EQ(D3D_OK, d->CreateIndexBuffer(static_cast<UINT>(indices.size() * size), D3DUSAGE_WRITEONLY,
                                               wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib));
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        vb->Unlock();
        ib->Lock(0, 0, &data, 0);
        for (std::size_t i = 0; i < indices.size(); ++i)
        {
            const std::uint16_t narrow = static_cast<std::uint16_t>(indices[i]);
            std::memcpy(data + i * size, wide ? static_cast<const void*>(&indices[i]) : &narrow, size);
        }
        ib->Unlock();

        d->SetStreamSource(0, vb, sizeof(Vertex));
        d->SetIndices(ib, 0);
        EXPECT_EQ(D3D_OK, d->BeginScene());
        EXPECT_EQ(D3D_OK, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()), 0,
                                                  static_cast<UINT>(indices.size() / 3)));
        d->EndScene();
        Drawn drawn;
        drawn.written = d->pixelsWritten();
        for (UINT y = 0; y < s_size; ++y)
            for (UINT x = 0; x < s_size; ++x)
                drawn.pixels.push_back(t.pixel(x, y));
        d->SetStreamSource(0, nullptr, 0);
        d->SetIndices(nullptr, 0);
        d->SetTexture(0, nullptr);
        vb->Release();
        ib->Release();
        return drawn;
    }

    // The corners of a quad, clockwise from the top left, at sub-pixel
    // positions, with the texture over it.
    std::vector<Vertex> s_corners(float x, float y, float w, float h)
    {
        return {{x, y, 0, 0, 0, 0, 0, 0},
                {x + w, y, 0, 0, 0, 0, 1, 0},
                {x + w, y + h, 0, 0, 0, 0, 1, 1},
                {x, y + h, 0, 0, 0, 0, 0, 1}};
    }
}

TEST(IndexedQuad, SharedVerticesDrawAsTheirSixVertexForms)
{
    // Index orders of one quad over its corners 0 to 3 (clockwise): the
    // engine's, others sharing the diagonal, two triangles on an edge (not
    // a rectangle), a triangle repeating a corner, and a pair whose
    // second triangle winds the other way.
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {"the engine's order", {0, 1, 2, 0, 2, 3}},
        {"the diagonal the other way", {0, 1, 3, 1, 2, 3}},
        {"shared corners at the ends", {2, 3, 0, 0, 1, 2}},
        {"the second triangle rotated", {0, 1, 2, 3, 0, 2}},
        {"sharing an edge", {0, 1, 2, 0, 1, 3}},
        {"a corner twice", {0, 1, 2, 2, 2, 3}},
        {"the second triangle wound back", {0, 1, 2, 0, 3, 2}},
        {"an odd triangle after the pair", {0, 1, 2, 0, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases)
        for (const bool wide : {false, true})
        {
            // Many quads in one draw, so later ones are fetched ahead, each
            // at its own sub-pixel position.
            std::vector<Vertex> shared, expanded;
            std::vector<std::uint32_t> indices, identity;
            for (int q = 0; q < 24; ++q)
            {
                const std::vector<Vertex> corners =
                    s_corners(1.3f + float(q % 6) * 10.1f, 2.6f + float(q / 6) * 13.7f, 8.0f + float(q % 3), 9.5f);
                const std::uint32_t base = static_cast<std::uint32_t>(shared.size());
                shared.insert(shared.end(), corners.begin(), corners.end());
                for (const std::uint32_t corner : c.order)
                {
                    indices.push_back(base + corner);
                    identity.push_back(static_cast<std::uint32_t>(expanded.size()));
                    expanded.push_back(corners[corner]);
                }
            }
            const Drawn fromShared = s_draw(shared, indices, wide);
            const Drawn fromExpanded = s_draw(expanded, identity, wide);
            EXPECT_NE(0u, fromExpanded.written) << c.name;
            EXPECT_EQ(fromExpanded.written, fromShared.written) << c.name << (wide ? ", 32-bit" : ", 16-bit");
            EXPECT_EQ(fromExpanded.pixels, fromShared.pixels) << c.name << (wide ? ", 32-bit" : ", 16-bit");
        }
}

TEST(IndexedQuad, CornersAtEveryRoundingEdgeDrawAsTheirSixVertexForms)
{
    // Sprites drawn the engine's way (four corners, six indices) and as
    // six vertices each: the indexed form checks and snaps its four corners
    // together, the six-vertex form one vertex at a time, and both must
    // take the same quads as rectangles and give the same pixels. Corners
    // on and one float step either side of the 1/256-pixel halves where
    // snapping rounds away from zero, at negative positions, off every
    // edge, out of the guard band and the depth range, with a w of their
    // own, and with values that are not numbers.
    const float half = 1.0f / 512, nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto below = [](float v) { return std::nextafter(v, -1e9f); };
    auto above = [](float v) { return std::nextafter(v, 1e9f); };
    struct Case
    {
        const char* name;
        float x, y, w, h;
        int corner = -1;   // a corner given its own x, y, z, u (when not -1)
        float cx = 0, cy = 0, cz = 0, cu = 0;
    };
    const Case cases[] = {
        {"whole pixels", 3, 4, 16, 8},
        {"between pixels", 3.3f, 4.7f, 16, 8},
        {"on the halves", 3 + half, 4 + half, 16 + 2 * half, 8},
        {"just below the halves", below(3 + half), below(4 + half), 16, 8},
        {"just above the halves", above(3 + half), above(4 + half), 16, 8},
        {"on the halves below zero", -2 - half, -3 - half, 16, 8},
        {"just inside the halves below zero", above(-2 - half), above(-3 - half), 16, 8},
        {"just outside the halves below zero", below(-2 - half), below(-3 - half), 16, 8},
        {"off the right and bottom", 58.6f, 60.2f, 16, 8},
        {"far off the left, inside the band", -250.3f, 10.1f, 260, 8},
        {"out of the band", -300.3f, 10.1f, 320, 8},
        {"one corner off by a 256th", 3.3f, 4.7f, 16, 8, 2, 19.3f + 1.0f / 256, 12.7f, 0, 1},
        {"one corner past the far plane", 3.3f, 4.7f, 16, 8, 1, 19.3f, 4.7f, 1.5f, 1},
        {"one corner in front of the eye", 3.3f, 4.7f, 16, 8, 3, 3.3f, 12.7f, -0.5f, 0},
        {"one corner with another depth", 3.3f, 4.7f, 16, 8, 0, 3.3f, 4.7f, 0.25f, 0},
        {"one x not a number", 3.3f, 4.7f, 16, 8, 1, nan, 4.7f, 0, 1},
        {"one y infinite", 3.3f, 4.7f, 16, 8, 2, 19.3f, inf, 0, 1},
        {"one u infinite", 3.3f, 4.7f, 16, 8, 3, 3.3f, 12.7f, 0, inf},
        {"one u not a number", 3.3f, 4.7f, 16, 8, 0, 3.3f, 4.7f, 0, nan},
    };
    // The pixel projection, and one whose w grows with z: one w for all
    // four corners unless a corner has a depth of its own.
    D3DMATRIX m = {};
    m.m[0][0] = 2.0f / s_size * 1.25f;
    m.m[1][1] = -2.0f / s_size * 1.25f;
    m.m[2][2] = 1.0f;
    m.m[2][3] = 0.5f;
    m.m[3][0] = -1.25f;
    m.m[3][1] = 1.25f;
    m.m[3][2] = 0.125f;
    m.m[3][3] = 1.25f;
    const D3DMATRIX* const deep = &m;
    const std::vector<std::uint32_t> orders[] = {{0, 3, 1, 1, 3, 2}, {0, 1, 2, 0, 2, 3}};
    for (const Case& c : cases)
        for (const D3DMATRIX* projection : {static_cast<const D3DMATRIX*>(nullptr), deep})
            for (const std::vector<std::uint32_t>& order : orders)
            {
                std::vector<Vertex> corners = s_corners(c.x, c.y, c.w, c.h);
                if (c.corner >= 0)
                {
                    Vertex& v = corners[c.corner];
                    v.x = c.cx;
                    v.y = c.cy;
                    v.z = c.cz;
                    v.u = c.cu;
                }
                std::vector<Vertex> expanded;
                std::vector<std::uint32_t> identity;
                for (const std::uint32_t corner : order)
                {
                    identity.push_back(static_cast<std::uint32_t>(expanded.size()));
                    expanded.push_back(corners[corner]);
                }
                const std::string what = std::string(c.name) + (projection ? ", deep" : "") + ", order " +
                                         std::to_string(order[1]) + std::to_string(order[2]);
                const Drawn fromShared = s_draw(corners, order, false, projection);
                const Drawn fromExpanded = s_draw(expanded, identity, false, projection);
                EXPECT_EQ(fromExpanded.written, fromShared.written) << what;
                EXPECT_EQ(fromExpanded.pixels, fromShared.pixels) << what;
            }
}
