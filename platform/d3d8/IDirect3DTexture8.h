#pragma once

// A texture of one level. Sampling reads ARGB: A8R8G8B8 and X8R8G8B8
// textures are read in place, every other format through a converted copy
// that is refreshed when the level has changed (X8 formats read alpha 0xFF;
// compressed formats read opaque white).

#include "platform/d3d8/DeviceChild.h"
#include "platform/d3d8/RasterState.h"

#include <vector>

namespace d3d8
{
    class IDirect3DSurface8;

    class IDirect3DTexture8 : public DeviceChild
    {
    public:
        // Made by the device. Asking for more than one level gives one.
        IDirect3DTexture8(IDirect3DDevice8* device, UINT width, UINT height, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool);

        DWORD GetLevelCount() { return 1; }
        HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
        HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface);
        HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
        HRESULT UnlockRect(UINT level);

        // The stand-in's own access.
        IDirect3DSurface8* level0() { return surface_; }
        RasterTexture sampleView();

    protected:
        ~IDirect3DTexture8() override;

    private:
        IDirect3DSurface8* surface_;
        std::vector<std::uint32_t> converted_;
        std::uint64_t convertedVersion_ = ~std::uint64_t(0);
    };
}
