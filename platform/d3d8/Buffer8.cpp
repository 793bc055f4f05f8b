/*
 * Keeps a zero-filled byte array that one lock at a time may expose; Lock and Unlock must
 * alternate, since locked_ refuses a second of either.
 */
#include "platform/d3d8/Buffer8.h"

namespace d3d8
{
    Buffer8::Buffer8(IDirect3DDevice8* device, UINT length, DWORD usage, D3DPOOL pool)
        : DeviceChild(device, pool), data_(length, 0), usage_(usage)
    {
    }

    HRESULT Buffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD /*flags*/)
    {
        if (!data || locked_)
            return D3DERR_INVALIDCALL;
        // Subtracting, rather than adding offset and size, avoids unsigned wrap-around.
        if (offset > data_.size() || size > data_.size() - offset)
            return D3DERR_INVALIDCALL;
        *data = data_.data() + offset;
        locked_ = true;
        return D3D_OK;
    }

    HRESULT Buffer8::Unlock()
    {
        if (!locked_)
            return D3DERR_INVALIDCALL;
        locked_ = false;
        return D3D_OK;
    }
}
