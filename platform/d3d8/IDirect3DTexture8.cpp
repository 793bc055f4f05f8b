/*
 * Wraps one surface as the texture's only level: calls that name a level accept 0 and pass on to
 * it. The surface is made with the texture as its container, so references taken on either land in
 * the texture's count. sampleView hands out either the surface's own memory or a converted ARGB
 * copy, remade when the surface's version has moved on.
 */
#include "platform/d3d8/IDirect3DTexture8.h"

#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/PixelFormat8.h"

namespace d3d8
{
    IDirect3DTexture8::IDirect3DTexture8(IDirect3DDevice8* device, UINT width, UINT height, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool)
        : DeviceChild(device, pool),
          surface_(new IDirect3DSurface8(device, IDirect3DSurface8::Kind::TextureLevel, this, width, height, format,
                                         usage, pool, true))
    {
    }

    IDirect3DTexture8::~IDirect3DTexture8()
    {
        // Deleted directly, because the surface's Release would forward to this texture, which is
        // already being destroyed.
        delete surface_;
    }

    HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
    {
        if (level != 0)
            return D3DERR_INVALIDCALL;
        return surface_->GetDesc(desc);
    }

    HRESULT IDirect3DTexture8::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
    {
        if (level != 0 || !surface)
            return D3DERR_INVALIDCALL;
        // The caller's later Release on the surface forwards to the texture, so it balances this
        // reference.
        AddRef();
        *surface = surface_;
        return D3D_OK;
    }

    HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
    {
        if (level != 0)
            return D3DERR_INVALIDCALL;
        return surface_->LockRect(locked, rect, flags);
    }

    HRESULT IDirect3DTexture8::UnlockRect(UINT level)
    {
        if (level != 0)
            return D3DERR_INVALIDCALL;
        return surface_->UnlockRect();
    }

    RasterTexture IDirect3DTexture8::sampleView()
    {
        RasterTexture view;
        view.width = static_cast<int>(surface_->width());
        view.height = static_cast<int>(surface_->height());
        const D3DFORMAT format = surface_->format();
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
        {
            // Render targets and accumulating layers are X8: read in place,
            // their unused alpha byte read as one.
            view.texels = reinterpret_cast<const std::uint32_t*>(surface_->bits());
            // The view's pitch counts 4-byte texels, while the surface's counts bytes.
            view.pitch = surface_->pitch() / 4;
            view.alphaOr = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
            return view;
        }
        // convertedVersion_ starts at all ones and the surface's version at 0, so the first call
        // converts. Writes through a lock are picked up after UnlockRect, which raises the
        // version.
        if (convertedVersion_ != surface_->version())
        {
            converted_.resize(static_cast<std::size_t>(view.width) * view.height);
            const unsigned bytes = PixelFormat8::bitsPerPixel(format) / 8;
            const bool readable = !PixelFormat8::isBlockCompressed(format) && bytes > 0;
            for (int y = 0; y < view.height; ++y)
            {
                const BYTE* row = surface_->bits() + static_cast<std::size_t>(y) * surface_->pitch();
                for (int x = 0; x < view.width; ++x)
                    converted_[static_cast<std::size_t>(y) * view.width + x] =
                        readable ? PixelFormat8::readArgb(format, row + x * bytes) : 0xFFFFFFFFu;
            }
            convertedVersion_ = surface_->version();
        }
        // The copy has no row padding: a 5-pixel wide R5G6B5 level has a pitch of 12 bytes, but
        // its view has a pitch of 5 texels. The texels belong to this texture, so the view must
        // not outlive it.
        view.texels = converted_.data();
        view.pitch = view.width;
        return view;
    }
}
