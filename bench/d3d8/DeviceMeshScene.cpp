#include "bench/d3d8/DeviceMeshScene.h"

#include <cstring>

namespace d3d8bench
{
    using namespace d3d8;

    namespace
    {
        constexpr DWORD s_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    }

    DeviceMeshScene::DeviceMeshScene()
    {
        const MeshLayout layout = meshLayout();
        triangles_ = static_cast<UINT>(layout.indices.size() / 3);
        vertexCount_ = static_cast<UINT>(layout.vertices.size());

        resetAdapterConfig();
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = s_meshTargetWidth;
        pp.BackBufferHeight = s_meshTargetHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE_;
        pp.EnableAutoDepthStencil = TRUE_;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_);
        IDirect3DDevice8* d = device_;

        d->CreateTexture(s_meshTextureSize, s_meshTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_);
        D3DLOCKED_RECT locked;
        texture_->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < s_meshTextureSize; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &layout.texels[y * s_meshTextureSize],
                        s_meshTextureSize * 4);
        texture_->UnlockRect(0);

        d->CreateVertexBuffer(vertexCount_ * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, s_fvf, D3DPOOL_DEFAULT, &vertices_);
        d->CreateIndexBuffer(static_cast<UINT>(layout.indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                             &indices_);
        BYTE* data = nullptr;
        vertices_->Lock(0, 0, &data, 0);
        std::memcpy(data, layout.vertices.data(), layout.vertices.size() * sizeof(MeshVertex));
        vertices_->Unlock();
        indices_->Lock(0, 0, &data, 0);
        std::memcpy(data, layout.indices.data(), layout.indices.size() * 2);
        indices_->Unlock();

        // The whole transform as the world matrix; view and projection stay
        // the identity.
        D3DMATRIX world;
        std::memcpy(world.m, layout.clipMatrix, sizeof(world.m));
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetVertexShader(s_fvf);
        d->SetRenderState(D3DRS_ZENABLE, TRUE_);
        d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE_);
        d->SetRenderState(D3DRS_LIGHTING, FALSE_);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE_);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE_);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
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
        d->SetTexture(0, texture_);
        d->SetStreamSource(0, vertices_, sizeof(MeshVertex));
        d->SetIndices(indices_, 0);
    }

    DeviceMeshScene::~DeviceMeshScene()
    {
        device_->SetTexture(0, nullptr);
        device_->SetStreamSource(0, nullptr, sizeof(MeshVertex));
        device_->SetIndices(nullptr, 0);
        texture_->Release();
        vertices_->Release();
        indices_->Release();
        device_->Release();
        d3d_->Release();
    }

    void DeviceMeshScene::drawFrame()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, s_meshBackground, 1.0f, 0);
        device_->BeginScene();
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount_, 0, triangles_);
        device_->EndScene();
    }
}
