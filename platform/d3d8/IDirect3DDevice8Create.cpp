// The device's factory half: buffers, textures and surfaces, with the
// adapter's limits and the configured faults.

#include "platform/d3d8/IDirect3DDevice8.h"

#include "platform/d3d8/AdapterConfig.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/PixelFormat8.h"

namespace d3d8
{
    namespace
    {
        // Checks the arguments of each creation call against the adapter's limits, builds the
        // object and hands it out through the caller's pointer. The five methods keep one order:
        // refuse a null out pointer, set the result to null, check the arguments, ask whether a
        // configured fault is due, then construct. So a failed call leaves null behind wherever
        // there was a pointer to write to, and a call with bad arguments returns before the fault
        // is consulted. Limits and faults both come from adapterConfig().
        bool s_isPowerOfTwo(UINT v)
        {
            // Subtracting one flips the lowest set bit and the bits below it, so a single-bit
            // value has nothing left in common: 64 & 63 is 0, while 96 & 95 is 64. Zero needs its
            // own test, because 0 & 0xFFFFFFFF is 0 as well.
            return v != 0 && (v & (v - 1)) == 0;
        }

        bool s_validSize(UINT width, UINT height)
        {
            const UINT limit = adapterConfig().maxTextureSize;
            return width != 0 && height != 0 && width <= limit && height <= limit;
        }
    }

    HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer8** buffer)
    {
        if (!buffer)
            return D3DERR_INVALIDCALL;
        *buffer = nullptr;
        // Pools up to SYSTEMMEM are accepted; the scratch pool is numbered after it and is
        // refused.
        if (length == 0 || pool > D3DPOOL_SYSTEMMEM)
            return D3DERR_INVALIDCALL;
        if (consumeFault(adapterConfig().failCreateVertexBuffer))
            return D3DERR_OUTOFVIDEOMEMORY;
        *buffer = new IDirect3DVertexBuffer8(this, length, usage, fvf, pool);
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DIndexBuffer8** buffer)
    {
        if (!buffer)
            return D3DERR_INVALIDCALL;
        *buffer = nullptr;
        if (length == 0 || pool > D3DPOOL_SYSTEMMEM || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
            return D3DERR_INVALIDCALL;
        if (consumeFault(adapterConfig().failCreateIndexBuffer))
            return D3DERR_OUTOFVIDEOMEMORY;
        *buffer = new IDirect3DIndexBuffer8(this, length, usage, format, pool);
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT /*levels*/, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DTexture8** texture)
    {
        if (!texture)
            return D3DERR_INVALIDCALL;
        *texture = nullptr;
        if (!s_validSize(width, height) || PixelFormat8::bitsPerPixel(format) == 0 ||
            PixelFormat8::isDepthFormat(format) || format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32 ||
            pool > D3DPOOL_SYSTEMMEM)
            return D3DERR_INVALIDCALL;
        // Each side is tested by itself, so 256 by 64 passes and 256 by 100 does not. Without the
        // cap, any size within the limit will do.
        if ((adapterConfig().textureCaps & D3DPTEXTURECAPS_POW2) && (!s_isPowerOfTwo(width) || !s_isPowerOfTwo(height)))
            return D3DERR_INVALIDCALL;
        const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
        // A render target texture outside the default pool is an error; it is not moved there
        // quietly.
        if (renderTarget && (pool != D3DPOOL_DEFAULT || !PixelFormat8::isRenderTargetFormat(format)))
            return D3DERR_INVALIDCALL;
        if (consumeFault(adapterConfig().failCreateTexture))
            return D3DERR_OUTOFVIDEOMEMORY;
        IDirect3DTexture8* created = new IDirect3DTexture8(this, width, height, usage, format, pool);
        if (renderTarget)
            created->level0()->fillMarker();
        *texture = created;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                                 D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                                                 IDirect3DSurface8** surface)
    {
        if (!surface)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        // There is no power-of-two test here, since the cap is applied to textures alone: a 640 by
        // 480 target passes if the limit allows it.
        if (!s_validSize(width, height) || !PixelFormat8::isRenderTargetFormat(format) ||
            multiSample != D3DMULTISAMPLE_NONE)
            return D3DERR_INVALIDCALL;
        if (consumeFault(adapterConfig().failCreateRenderTarget))
            return D3DERR_OUTOFVIDEOMEMORY;
        IDirect3DSurface8* created = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::Standalone, nullptr, width,
                                                           height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                                           lockable != 0);
        created->fillMarker();
        *surface = created;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                        D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface)
    {
        if (!surface)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (!s_validSize(width, height) || (format != D3DFMT_D16 && format != D3DFMT_D16_LOCKABLE) ||
            multiSample != D3DMULTISAMPLE_NONE)
            return D3DERR_INVALIDCALL;
        if (consumeFault(adapterConfig().failCreateDepthStencil))
            return D3DERR_OUTOFVIDEOMEMORY;
        IDirect3DSurface8* created = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::Standalone, nullptr, width,
                                                           height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                                           format == D3DFMT_D16_LOCKABLE);
        // 0xFFFF is the farthest depth a D16 buffer can hold, 1.0, so geometry drawn before the
        // first Clear is compared with the far plane.
        created->fill(0xFFFF);
        *surface = created;
        return D3D_OK;
    }
}
