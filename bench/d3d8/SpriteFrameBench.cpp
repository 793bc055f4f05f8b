// N textured, alpha-blended 64 x 64 sprites into a 1024 x 768 target, one
// frame an iteration: the software device (engine state, bilinear) beside
// pixman compositing the same sprites with OVER and a bilinear filter.
// Axis-aligned sprites land texel on pixel; rotated ones turn by a varying
// angle about their centre. "pixels/frame" is what each side touches: the
// device counts pixels written (fully transparent texels are not), pixman
// the rectangles it composites; compare the frame times.

#include "platform/d3d8/d3d8.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace d3d8;

namespace
{
    constexpr UINT s_width = 1024, s_height = 768, s_sprite = 64;

    struct Vertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };

    struct Placement
    {
        float x, y, angle;
    };

    // Deterministic placements (a 15-bit linear congruential sequence).
    std::vector<Placement> s_placements(int count, bool rotated)
    {
        std::vector<Placement> out;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 214013u + 2531011u;
            return (seed >> 16) & 0x7FFF;
        };
        for (int i = 0; i < count; ++i)
        {
            const float x = static_cast<float>(next() % (s_width - s_sprite));
            const float y = static_cast<float>(next() % (s_height - s_sprite));
            out.push_back({x, y, rotated ? static_cast<float>(next() % 628) / 100.0f : 0.0f});
        }
        return out;
    }

    // A round sprite: opaque core, soft edge, transparent corners.
    std::vector<std::uint32_t> s_spriteTexels(bool premultiplied)
    {
        std::vector<std::uint32_t> texels(s_sprite * s_sprite);
        for (UINT y = 0; y < s_sprite; ++y)
            for (UINT x = 0; x < s_sprite; ++x)
            {
                const float dx = x - 31.5f, dy = y - 31.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = d < 24 ? 1.0f : (d > 32 ? 0.0f : (32 - d) / 8);
                const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255 + 0.5f);
                std::uint32_t r = (x * 4) & 0xFF, g = (y * 4) & 0xFF, b = 0x80;
                if (premultiplied)
                {
                    r = r * alpha / 255;
                    g = g * alpha / 255;
                    b = b * alpha / 255;
                }
                texels[y * s_sprite + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
            }
        return texels;
    }

    void s_device(benchmark::State& state, bool rotated)
    {
        const int count = static_cast<int>(state.range(0));
        resetAdapterConfig();
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = s_width;
        pp.BackBufferHeight = s_height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE_;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        IDirect3DDevice8* d = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &d);

        IDirect3DTexture8* texture = nullptr;
        d->CreateTexture(s_sprite, s_sprite, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        const std::vector<std::uint32_t> texels = s_spriteTexels(false);
        for (UINT y = 0; y < s_sprite; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &texels[y * s_sprite], s_sprite * 4);
        texture->UnlockRect(0);

        // Vertices of every sprite, in target pixels with the half-pixel offset.
        const std::vector<Placement> placements = s_placements(count, rotated);
        IDirect3DVertexBuffer8* vb = nullptr;
        IDirect3DIndexBuffer8* ib = nullptr;
        d->CreateVertexBuffer(count * 4 * 32, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT, &vb);
        d->CreateIndexBuffer(count * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib);
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        Vertex* v = reinterpret_cast<Vertex*>(data);
        for (const Placement& p : placements)
        {
            const float c = std::cos(p.angle), s = std::sin(p.angle), h = s_sprite / 2.0f;
            const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
            {
                const float x = p.x + h + corners[k][0] * c - corners[k][1] * s - 0.5f;
                const float y = p.y + h + corners[k][0] * s + corners[k][1] * c - 0.5f;
                *v++ = Vertex{x, y, 0, 0, 0, 0, uv[k][0], uv[k][1]};
            }
        }
        vb->Unlock();
        ib->Lock(0, 0, &data, 0);
        std::uint16_t* index = reinterpret_cast<std::uint16_t*>(data);
        for (int i = 0; i < count; ++i)
        {
            const std::uint16_t b = static_cast<std::uint16_t>((i * 4) & 0xFFFF);
            const std::uint16_t quad[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                           b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
            std::memcpy(index + i * 6, quad, sizeof quad);
        }
        ib->Unlock();

        D3DMATRIX m = {};
        m.m[0][0] = 2.0f / s_width;
        m.m[1][1] = -2.0f / s_height;
        m.m[2][2] = 1.0f;
        m.m[3][0] = -1.0f;
        m.m[3][1] = 1.0f;
        m.m[3][3] = 1.0f;
        d->SetTransform(D3DTS_PROJECTION, &m);
        d->SetVertexShader(0x112);
        d->SetRenderState(D3DRS_ZENABLE, FALSE_);
        d->SetRenderState(D3DRS_LIGHTING, FALSE_);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE_);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetTexture(0, texture);
        d->SetStreamSource(0, vb, 32);
        d->SetIndices(ib, 0);

        std::uint64_t pixels = 0;
        for (auto _ : state)
        {
            const std::uint64_t before = d->pixelsWritten();
            d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1.0f, 0);
            d->BeginScene();
            // Index buffers are 16-bit: draw in batches of 16384 sprites.
            for (int first = 0; first < count; first += 16384)
            {
                const int batch = std::min(count - first, 16384);
                d->SetIndices(ib, static_cast<UINT>(first * 4));
                d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, batch * 4, first * 6, batch * 2);
            }
            d->EndScene();
            pixels += d->pixelsWritten() - before;
            benchmark::DoNotOptimize(d->backBuffer()->bits());
        }
        state.counters["pixels/frame"] = static_cast<double>(pixels) / state.iterations();
        state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);

        d->SetTexture(0, nullptr);
        d->SetStreamSource(0, nullptr, 32);
        d->SetIndices(nullptr, 0);
        texture->Release();
        vb->Release();
        ib->Release();
        d->Release();
        d3d->Release();
    }

    void s_pixman(benchmark::State& state, bool rotated)
    {
        const int count = static_cast<int>(state.range(0));
        std::vector<std::uint32_t> target(s_width * s_height);
        std::vector<std::uint32_t> texels = s_spriteTexels(true);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, s_width, s_height, target.data(), s_width * 4);
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s_sprite, s_sprite, texels.data(), s_sprite * 4);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        const std::vector<Placement> placements = s_placements(count, rotated);
        pixman_color_t background = {0x2020, 0x3030, 0x4040, 0xFFFF};
        pixman_image_t* fill = pixman_image_create_solid_fill(&background);
        const int box = rotated ? 92 : static_cast<int>(s_sprite);   // the turned sprite's bounds

        std::uint64_t pixels = 0;
        for (auto _ : state)
        {
            pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, s_width, s_height);
            for (const Placement& p : placements)
            {
                if (rotated)
                {
                    // Destination pixel -> sprite texel: turn back about the
                    // sprite's centre.
                    const double c = std::cos(p.angle), s = std::sin(p.angle);
                    const double h = s_sprite / 2.0, half = box / 2.0;
                    pixman_transform_t t;
                    pixman_transform_init_identity(&t);
                    pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-half), pixman_double_to_fixed(-half));
                    pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(-s));
                    pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(h), pixman_double_to_fixed(h));
                    pixman_image_set_transform(src, &t);
                    const int x = static_cast<int>(p.x + s_sprite / 2 - half), y = static_cast<int>(p.y + s_sprite / 2 - half);
                    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, x, y, box, box);
                }
                else
                    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, static_cast<int>(p.x),
                                             static_cast<int>(p.y), s_sprite, s_sprite);
                pixels += static_cast<std::uint64_t>(box) * box;
            }
            benchmark::DoNotOptimize(target.data());
        }
        state.counters["pixels/frame"] = static_cast<double>(pixels) / state.iterations();
        state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
        pixman_image_unref(fill);
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }

    void BM_SpritesDeviceAxisAligned(benchmark::State& state) { s_device(state, false); }
    void BM_SpritesPixmanAxisAligned(benchmark::State& state) { s_pixman(state, false); }
    void BM_SpritesDeviceRotated(benchmark::State& state) { s_device(state, true); }
    void BM_SpritesPixmanRotated(benchmark::State& state) { s_pixman(state, true); }
}

// Each device run is followed by pixman doing the same frame.
#define TOVIK_SPRITE_PAIR(device, peer)                                                                    \
    BENCHMARK(device)->Arg(1)->Unit(benchmark::kMicrosecond);                                             \
    BENCHMARK(peer)->Arg(1)->Unit(benchmark::kMicrosecond);                                               \
    BENCHMARK(device)->Arg(100)->Unit(benchmark::kMicrosecond);                                           \
    BENCHMARK(peer)->Arg(100)->Unit(benchmark::kMicrosecond);                                             \
    BENCHMARK(device)->Arg(1000)->Unit(benchmark::kMicrosecond);                                          \
    BENCHMARK(peer)->Arg(1000)->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK(device)->Arg(5000)->Unit(benchmark::kMicrosecond);                                          \
    BENCHMARK(peer)->Arg(5000)->Unit(benchmark::kMicrosecond)

TOVIK_SPRITE_PAIR(BM_SpritesDeviceAxisAligned, BM_SpritesPixmanAxisAligned);
TOVIK_SPRITE_PAIR(BM_SpritesDeviceRotated, BM_SpritesPixmanRotated);
