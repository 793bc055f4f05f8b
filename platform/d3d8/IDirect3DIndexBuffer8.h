/*
 * Adds an index format to what Buffer8 holds and answers GetDesc from the two together: the format
 * from here, the usage, pool and length from the base.
 */
#pragma once

// 16- or 32-bit vertex indices.

#include "platform/d3d8/Buffer8.h"

namespace d3d8
{
    class IDirect3DIndexBuffer8 : public Buffer8
    {
    public:
        // Made by the device.
        IDirect3DIndexBuffer8(IDirect3DDevice8* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
            : Buffer8(device, length, usage, pool), format_(format)
        {
        }

        HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc)
        {
            if (!desc)
                return D3DERR_INVALIDCALL;
            desc->Format = format_;
            desc->Type = D3DRTYPE_INDEXBUFFER;
            desc->Usage = usage();
            desc->Pool = pool();
            desc->Size = length();
            return D3D_OK;
        }

        D3DFORMAT format() const { return format_; }

    protected:
        // Protected, so outside code can neither delete a buffer directly nor place one on the
        // stack.
        ~IDirect3DIndexBuffer8() override = default;

    private:
        D3DFORMAT format_;
    };
}
