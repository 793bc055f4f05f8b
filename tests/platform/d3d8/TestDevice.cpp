/*
 * Sets up a windowed Direct3D 8 device with shared vertex and index buffers, draws small scenes
 * given in target pixels and turns the result into text a test can compare. The constructor
 * selects the vertex format and pixel projection; setEngineState is a separate call for blending,
 * alpha test and texture stages. A picture then comes from clear, quad or draw, and picture, with
 * show joining its rows for a message. Each draw overwrites the vertex buffer from its start.
 */
#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace d3d8test
{
    namespace
    {
        // Sizes both buffers and bounds one draw; the 16-bit indices allow no more than 65536.
        constexpr UINT s_maxVertices = 4096;
    }

    TestDevice::TestDevice(const TestDeviceOptions& options)
    {
        resetAdapterConfig();
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = options.width;
        pp.BackBufferHeight = options.height;
        pp.BackBufferFormat = options.format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE_;
        pp.EnableAutoDepthStencil = options.depth ? TRUE_ : FALSE_;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        EXPECT_EQ(D3D_OK, d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                             &device_));
        // A vertex takes 12 + 12 + 8 = 32 bytes for position, normal and texture coordinates. The
        // stride in draw and the format set below must change together with it.
        device_->CreateVertexBuffer(s_maxVertices * 32, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT, &vertices_);
        device_->CreateIndexBuffer(s_maxVertices * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices_);
        BYTE* data = nullptr;
        indices_->Lock(0, 0, &data, 0);
        // Index i holds the value i, so an indexed draw takes the vertices in the order they were
        // copied and draw never rewrites this buffer.
        for (UINT i = 0; i < s_maxVertices; ++i)
        {
            const std::uint16_t index = static_cast<std::uint16_t>(i);
            std::memcpy(data + i * 2, &index, 2);
        }
        indices_->Unlock();
        device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        setPixelProjection(options.width, options.height);
    }

    TestDevice::~TestDevice()
    {
        // The device holds references to its bound buffers, so they are unbound before being
        // released. The device goes after its resources, and the interface that created it
        // follows.
        device_->SetStreamSource(0, nullptr, 32);
        device_->SetIndices(nullptr, 0);
        for (IDirect3DTexture8* t : textures_)
            t->Release();
        vertices_->Release();
        indices_->Release();
        device_->Release();
        d3d_->Release();
        resetAdapterConfig();
    }

    void TestDevice::setEngineState(bool linear)
    {
        IDirect3DDevice8* d = device_;
        d->SetRenderState(D3DRS_ZENABLE, FALSE_);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE_);
        d->SetRenderState(D3DRS_LIGHTING, FALSE_);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE_);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // Texel alpha 128 with factor alpha 128 gives about 64. The factor itself is not set here
        // and stays as the device has it.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
        d->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        d->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    }

    void TestDevice::setPixelProjection(UINT width, UINT height)
    {
        D3DMATRIX m = {};
        // Row vectors are assumed: x becomes 2x / width - 1 and y becomes 1 - 2y / height. On a 16
        // by 16 target, (0, 0) goes to (-1, 1) and (8, 8) to (0, 0).
        m.m[0][0] = 2.0f / width;
        m.m[1][1] = -2.0f / height;
        m.m[2][2] = 1.0f;
        m.m[3][0] = -1.0f;
        m.m[3][1] = 1.0f;
        m.m[3][3] = 1.0f;
        device_->SetTransform(D3DTS_PROJECTION, &m);
    }

    void TestDevice::clear(D3DCOLOR colour)
    {
        DWORD flags = D3DCLEAR_TARGET;
        IDirect3DSurface8* depth = nullptr;
        // Clearing a depth buffer that is not there fails, so the flag depends on finding one. The
        // getter adds a reference, which is given back at once.
        if (device_->GetDepthStencilSurface(&depth) == D3D_OK)
        {
            flags |= D3DCLEAR_ZBUFFER;
            depth->Release();
        }
        device_->Clear(0, nullptr, flags, colour, 1.0f, 0);
    }

    void TestDevice::draw(const std::vector<Vertex>& vertices, D3DPRIMITIVETYPE type)
    {
        ASSERT_LE(vertices.size(), s_maxVertices);
        BYTE* data = nullptr;
        ASSERT_EQ(D3D_OK, vertices_->Lock(0, 0, &data, 0));
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
        vertices_->Unlock();
        device_->SetStreamSource(0, vertices_, 32);
        device_->SetIndices(indices_, 0);
        UINT primitives = 0;
        const UINT n = static_cast<UINT>(vertices.size());
        // Six vertices make two triangles in a list, but four are enough in a strip or fan, which
        // take the default. n is unsigned, so those need at least two vertices and a line strip at
        // least one.
        switch (type)
        {
        case D3DPT_POINTLIST: primitives = n; break;
        case D3DPT_LINELIST: primitives = n / 2; break;
        case D3DPT_LINESTRIP: primitives = n - 1; break;
        case D3DPT_TRIANGLELIST: primitives = n / 3; break;
        default: primitives = n - 2; break;
        }
        ASSERT_EQ(D3D_OK, device_->BeginScene());
        // EXPECT lets a failed draw still reach EndScene; an ASSERT would return with the scene
        // open.
        EXPECT_EQ(D3D_OK, device_->DrawIndexedPrimitive(type, 0, n, 0, primitives));
        device_->EndScene();
    }

    void TestDevice::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float z)
    {
        const Vertex a{x0, y0, z, 0, 0, 0, u0, v0}, b{x1, y0, z, 0, 0, 0, u1, v0};
        const Vertex c{x1, y1, z, 0, 0, 0, u1, v1}, d{x0, y1, z, 0, 0, 0, u0, v1};
        draw({a, b, c, a, c, d});
    }

    IDirect3DTexture8* TestDevice::texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                           D3DFORMAT format)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3D_OK, device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &t));
        if (!t)
            return nullptr;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(D3D_OK, t->LockRect(0, &locked, nullptr, 0));
        // Pitch may exceed width * 4, so rows are copied singly. The format must have four bytes a
        // texel, and texels must hold width * height values.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels.data() + y * width, width * 4);
        t->UnlockRect(0);
        // The reference is released in the destructor, so callers must not release the returned
        // pointer.
        textures_.push_back(t);
        return t;
    }

    std::vector<std::string> TestDevice::picture(const std::map<std::uint32_t, char>& legend, IDirect3DSurface8* surface)
    {
        IDirect3DSurface8* s = surface ? surface : device_->currentTarget();
        std::vector<std::string> rows;
        for (UINT y = 0; y < s->height(); ++y)
        {
            std::string row;
            for (UINT x = 0; x < s->width(); ++x)
            {
                // The whole 32-bit value must equal a key, top byte included.
                const auto found = legend.find(s->pixel(x, y));
                row += found == legend.end() ? '?' : found->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::string show(const std::vector<std::string>& picture)
    {
        std::string text = "\n";
        for (const std::string& row : picture)
            text += row + "\n";
        return text;
    }
}
