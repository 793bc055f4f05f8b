#pragma once

// Memory of a vertex or an index buffer, locked whole or in part.

#include "platform/d3d8/DeviceChild.h"

#include <vector>

namespace d3d8
{
    class Buffer8 : public DeviceChild
    {
    public:
        // `size` 0 with `offset` 0 locks the whole buffer.
        HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
        HRESULT Unlock();

        // The stand-in's own access.
        const BYTE* bytes() const { return data_.data(); }
        UINT length() const { return static_cast<UINT>(data_.size()); }
        DWORD usage() const { return usage_; }

    protected:
        Buffer8(IDirect3DDevice8* device, UINT length, DWORD usage, D3DPOOL pool);
        ~Buffer8() override = default;

    private:
        std::vector<BYTE> data_;
        DWORD usage_;
        bool locked_ = false;
    };
}
