/*
 * Adds a vertex layout code to what Buffer8 holds, and GetDesc reports it beside the base's usage,
 * pool and length.
 */
#pragma once

// Vertices as the flexible vertex format of its creation lays them out.

#include "platform/d3d8/Buffer8.h"

namespace d3d8
{
    class IDirect3DVertexBuffer8 : public Buffer8
    {
    public:
        // Made by the device.
        IDirect3DVertexBuffer8(IDirect3DDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
            : Buffer8(device, length, usage, pool), fvf_(fvf)
        {
        }

        HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc)
        {
            // A null desc fails before anything is written.
            if (!desc)
                return D3DERR_INVALIDCALL;
            // The same for every vertex buffer: FVF tells how a vertex is laid out, not Format.
            desc->Format = D3DFMT_VERTEXDATA;
            desc->Type = D3DRTYPE_VERTEXBUFFER;
            desc->Usage = usage();
            desc->Pool = pool();
            desc->Size = length();
            desc->FVF = fvf_;
            return D3D_OK;
        }

    protected:
        ~IDirect3DVertexBuffer8() override = default;

    private:
        DWORD fvf_;
    };
}
