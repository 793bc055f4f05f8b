/*
 * Draws blended, textured quads through Direct3D 8, placed in target pixels. The constructor does
 * the set-up once: it works each placement's turn and scale into four vertices, writes the indices
 * and sets projection and blending. drawFrame then clears and draws from those buffers. Index
 * numbering and draw offsets both rest on s_batch, so they must change together.
 */
#include "bench/d3d8/DeviceSpriteScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d8bench
{
    using namespace d3d8;

    namespace
    {
        // The engine's vertex: position, normal, one pair of texture coordinates.
        struct Vertex
        {
            float x, y, z, nx, ny, nz, u, v;
        };

        constexpr DWORD s_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

        // Index buffers are 16-bit: a draw takes at most this many sprites.
        constexpr int s_batch = 16384;
    }

    DeviceSpriteScene::DeviceSpriteScene(SpriteKind kind, int count)
        : DeviceScene(s_targetWidth, s_targetHeight, false), count_(count)
    {
        IDirect3DDevice8* d = device_;
        createTexture_(s_spriteSize, spriteTexels(false));

        // Vertices in target pixels, with the half-pixel offset that lays
        // texels on pixels.
        d->CreateVertexBuffer(count * 4 * sizeof(Vertex), D3DUSAGE_WRITEONLY, s_fvf, D3DPOOL_DEFAULT, &vertices_);
        d->CreateIndexBuffer(count * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices_);
        BYTE* data = nullptr;
        vertices_->Lock(0, 0, &data, 0);
        Vertex* v = reinterpret_cast<Vertex*>(data);
        for (const SpritePlacement& p : spritePlacements(kind, count))
        {
            const float c = std::cos(p.angle) * p.scale, s = std::sin(p.angle) * p.scale, h = s_spriteSize / 2.0f;
            const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
            {
                // The corner turns and scales about the sprite's centre, p + h. Unturned at scale
                // 1, p.x = 10 puts the left edge at 10 - 0.5 = 9.5.
                const float x = p.x + h + corners[k][0] * c - corners[k][1] * s - 0.5f;
                const float y = p.y + h + corners[k][0] * s + corners[k][1] * c - 0.5f;
                *v++ = Vertex{x, y, 0, 0, 0, 0, uv[k][0], uv[k][1]};
            }
        }
        vertices_->Unlock();
        indices_->Lock(0, 0, &data, 0);
        std::uint16_t* index = reinterpret_cast<std::uint16_t*>(data);
        for (int i = 0; i < count; ++i)
        {
            // Numbering restarts with each batch to fit 16 bits: a full batch ends at vertex 16383
            // * 4 + 3 = 65535, and sprite 16384 starts at 0 again.
            const int b = (i % s_batch) * 4;
            const int quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (int k = 0; k < 6; ++k)
                index[i * 6 + k] = static_cast<std::uint16_t>(quad[k]);
        }
        indices_->Unlock();

        D3DMATRIX m = {};
        // Maps x from 0..width to -1..1 and flips y, so that y = 0 lands at clip 1, the top.
        m.m[0][0] = 2.0f / s_targetWidth;
        m.m[1][1] = -2.0f / s_targetHeight;
        m.m[2][2] = 1.0f;
        m.m[3][0] = -1.0f;
        m.m[3][1] = 1.0f;
        m.m[3][3] = 1.0f;
        d->SetTransform(D3DTS_PROJECTION, &m);
        d->SetVertexShader(s_fvf);
        setStates_(sizeof(Vertex));
        // Without a depth test, the order of the indices decides which sprite lies on top.
        d->SetRenderState(D3DRS_ZENABLE, FALSE_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    void DeviceSpriteScene::drawFrame()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, s_background, 1.0f, 0);
        device_->BeginScene();
        for (int first = 0; first < count_; first += s_batch)
        {
            const int batch = std::min(count_ - first, s_batch);
            // The base vertex makes up for the restarted numbering: the second batch adds 65536 to
            // its indices and starts reading at index 16384 * 6 = 98304.
            device_->SetIndices(indices_, static_cast<UINT>(first * 4));
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, batch * 4, first * 6, batch * 2);
        }
        device_->EndScene();
    }
}
