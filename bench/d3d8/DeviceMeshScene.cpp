/*
 * Loads a prepared mesh into device buffers once, then redraws it with a single indexed call per
 * frame. The base class creates the device before this constructor runs and releases the buffers
 * made here. The texture and vertex buffer must exist before setStates_, which binds them.
 * drawFrame relies on the state left by the constructor and does not present, so the picture stays
 * in the back buffer.
 */
#include "bench/d3d8/DeviceMeshScene.h"

#include <cstring>

namespace d3d8bench
{
    using namespace d3d8;

    namespace
    {
        // Must match the layout of MeshVertex; the buffer creation and the vertex shader call both
        // use it.
        constexpr DWORD s_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    }

    DeviceMeshScene::DeviceMeshScene() : DeviceScene(s_meshTargetWidth, s_meshTargetHeight, true)
    {
        const MeshLayout layout = meshLayout();
        triangles_ = static_cast<UINT>(layout.indices.size() / 3);
        vertexCount_ = static_cast<UINT>(layout.vertices.size());
        IDirect3DDevice8* d = device_;

        createTexture_(s_meshTextureSize, layout.texels);

        d->CreateVertexBuffer(vertexCount_ * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, s_fvf, D3DPOOL_DEFAULT, &vertices_);
        // Indices take two bytes each, so a mesh can address at most 65536 vertices.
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
        setStates_(sizeof(MeshVertex));
        d->SetRenderState(D3DRS_ZENABLE, TRUE_);
        d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE_);
        // setStates_ turns blending on but sets no factors. One and zero make the source replace
        // the target.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d->SetIndices(indices_, 0);
    }

    void DeviceMeshScene::drawFrame()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, s_meshBackground, 1.0f, 0);
        device_->BeginScene();
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount_, 0, triangles_);
        device_->EndScene();
    }
}
