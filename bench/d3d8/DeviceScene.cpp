/*
 * Sets up a windowed device with a lockable back buffer and the texture and render states that
 * scenes share, and tears it all down again. A derived scene first calls createTexture_, makes its
 * vertex buffer, and then calls setStates_, which binds whatever texture_ and vertices_ hold at
 * that moment. The destructor releases the resources the derived scene stored in the base members.
 */
#include "bench/d3d8/DeviceScene.h"

#include <cstring>

namespace d3d8bench
{
    using namespace d3d8;

    DeviceScene::DeviceScene(int width, int height, bool depth)
    {
        resetAdapterConfig();
        d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = static_cast<UINT>(width);
        pp.BackBufferHeight = static_cast<UINT>(height);
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE_;
        pp.EnableAutoDepthStencil = depth ? TRUE_ : FALSE_;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_);
    }

    DeviceScene::~DeviceScene()
    {
        // Bindings are cleared first so that the device lets go of the resources before they are
        // released. The device follows them, and the Direct3D object that created it comes last.
        device_->SetTexture(0, nullptr);
        device_->SetStreamSource(0, nullptr, vertexSize_);
        device_->SetIndices(nullptr, 0);
        if (texture_)
            texture_->Release();
        if (vertices_)
            vertices_->Release();
        if (indices_)
            indices_->Release();
        device_->Release();
        d3d_->Release();
    }

    void DeviceScene::createTexture_(int size, const std::vector<std::uint32_t>& texels)
    {
        device_->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_);
        D3DLOCKED_RECT locked;
        texture_->LockRect(0, &locked, nullptr, 0);
        // Rows are copied one at a time because the locked pitch may be wider than size * 4 bytes,
        // while the source rows lie back to back.
        for (int y = 0; y < size; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &texels[std::size_t(y) * size], std::size_t(size) * 4);
        texture_->UnlockRect(0);
    }

    void DeviceScene::setStates_(UINT vertexSize)
    {
        IDirect3DDevice8* d = device_;
        d->SetRenderState(D3DRS_LIGHTING, FALSE_);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE_);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE_);
        // With the greater-or-equal test, a pixel of alpha 0 is dropped and one of alpha 1 passes.
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Opaque white is the neutral factor: the modulate stages below then leave the texel's
        // colour and alpha as they are.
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
        d->SetStreamSource(0, vertices_, vertexSize);
        // Kept for the destructor, which passes the same stride when it unbinds the stream.
        vertexSize_ = vertexSize;
    }
}
