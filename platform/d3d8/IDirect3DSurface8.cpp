/*
 * Holds a surface's pixels in one zero-filled block and lets callers lock, read and fill it.
 * References take one of three routes, chosen by container and kind: the container's count, a
 * count paired with device references, or the base class's. Access through bits() first carries
 * out a fill left by fillLater, so callers see finished memory. Unlocks and fills raise version_,
 * by which a texture tells whether its converted copy is stale.
 */
#include "platform/d3d8/IDirect3DSurface8.h"

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/PixelFormat8.h"

#include <cstring>

namespace d3d8
{
    IDirect3DSurface8::IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, DeviceChild* container, UINT width,
                                         UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable)
        : DeviceChild(device, pool, kind == Kind::Standalone), kind_(kind), container_(container),
          pitch_(PixelFormat8::pitchFor(format, width)), lockable_(lockable)
    {
        desc_.Format = format;
        desc_.Type = D3DRTYPE_SURFACE;
        desc_.Usage = usage;
        desc_.Pool = pool;
        desc_.Width = width;
        desc_.Height = height;
        desc_.MultiSampleType = D3DMULTISAMPLE_NONE;
        // Rows are counted in blocks for compressed formats: a 10 x 10 DXT1 surface has a pitch of
        // 24 and 3 rows, so 72 bytes.
        desc_.Size = pitch_ * PixelFormat8::rowsFor(format, height);
        data_.assign(desc_.Size, 0);
        if (kind_ == Kind::DeviceOwned)
            refs_ = 0;
    }

    ULONG IDirect3DSurface8::AddRef()
    {
        if (container_)
            return container_->AddRef();
        // While device_ is set, each reference taken here takes one on the device too, which
        // Release gives back.
        if (kind_ == Kind::DeviceOwned)
        {
            if (device_)
                device_->AddRef();
            return ++refs_;
        }
        return DeviceChild::AddRef();
    }

    ULONG IDirect3DSurface8::Release()
    {
        if (container_)
            return container_->Release();
        if (kind_ == Kind::DeviceOwned)
        {
            // The count is unsigned, so a Release too many must stop here or it would wrap round.
            if (refs_ == 0)
                return 0;
            // Kept in a local because refs_ can't be read once the device's Release has deleted
            // this surface.
            const ULONG left = --refs_;
            if (device_)
                device_->Release();   // may delete the device and this surface with it
            return left;
        }
        return DeviceChild::Release();
    }

    HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc)
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = desc_;
        return D3D_OK;
    }

    HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/)
    {
        if (!locked || locked_ || !lockable_)
            return D3DERR_INVALIDCALL;
        std::size_t offset = 0;
        if (rect)
        {
            // Empty and reversed rectangles fail too. Once the first four tests pass, right and
            // bottom are above zero, so the casts to UINT can't turn a negative into a large
            // number.
            if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                static_cast<UINT>(rect->right) > desc_.Width || static_cast<UINT>(rect->bottom) > desc_.Height)
                return D3DERR_INVALIDCALL;
            // The offset counts blocks or pixels. With DXT1 and a pitch of 24, left 4 and top 8
            // give 2 * 24 + 1 * 8 = 56; with 16 bits and a pitch of 12, left 3 and top 2 give 2 *
            // 12 + 3 * 2 = 30.
            if (PixelFormat8::isBlockCompressed(desc_.Format))
                offset = static_cast<std::size_t>(rect->top / 4) * pitch_ +
                         static_cast<std::size_t>(rect->left / 4) * (desc_.Format == D3DFMT_DXT1 ? 8 : 16);
            else
                offset = static_cast<std::size_t>(rect->top) * pitch_ +
                         static_cast<std::size_t>(rect->left) * PixelFormat8::bitsPerPixel(desc_.Format) / 8;
        }
        locked->Pitch = static_cast<std::int32_t>(pitch_);
        locked->pBits = bits() + offset;
        locked_ = true;
        return D3D_OK;
    }

    HRESULT IDirect3DSurface8::UnlockRect()
    {
        if (!locked_)
            return D3DERR_INVALIDCALL;
        locked_ = false;
        // Raised at the unlock because the caller writes through the pointer before it. A lock
        // used only for reading counts as a change too.
        ++version_;
        return D3D_OK;
    }

    std::uint32_t IDirect3DSurface8::pixel(UINT x, UINT y) const
    {
        if (x >= desc_.Width || y >= desc_.Height)
            return 0;
        const unsigned bytes = PixelFormat8::bitsPerPixel(desc_.Format) / 8;
        return PixelFormat8::readArgb(desc_.Format, bits() + y * pitch_ + x * bytes);
    }

    // A pending fill is dropped, not carried out: only 16-bit depth surfaces have one, and this
    // call overwrites all their pixels.
    void IDirect3DSurface8::fill(std::uint32_t value)
    {
        // A fill left for later writes the same bytes as this one.
        fillPending_ = false;
        fillRows_(value);
        ++version_;
    }

    void IDirect3DSurface8::fillLater(std::uint32_t value)
    {
        if (!PixelFormat8::isDepthFormat(desc_.Format) || PixelFormat8::bitsPerPixel(desc_.Format) != 16)
        {
            fill(value);
            return;
        }
        // What fill writes is the same whatever it overwrites.
        fillPending_ = true;
        // A second call before any read just replaces the value, so only the last fill reaches
        // memory.
        pendingValue_ = value;
        // Raised now, since the next reader will see the new value; fillPendingNow_ therefore
        // leaves the version alone.
        ++version_;
    }

    void IDirect3DSurface8::fillPendingNow_() const
    {
        fillPending_ = false;
        const_cast<IDirect3DSurface8*>(this)->fillRows_(pendingValue_);
    }

    void IDirect3DSurface8::fillRows_(std::uint32_t value)
    {
        // The first row is written a pixel at a time and copied into the
        // others, so a large surface fills at the speed of memory.
        const unsigned bits = PixelFormat8::bitsPerPixel(desc_.Format);
        const bool depth16 = PixelFormat8::isDepthFormat(desc_.Format) && bits == 16;
        if (depth16 == false && bits != 32 && bits != 16)
            return;
        const std::size_t rowBytes = static_cast<std::size_t>(desc_.Width) * (bits / 8);
        for (UINT y = 0; y < desc_.Height; ++y)
        {
            BYTE* row = data_.data() + static_cast<std::size_t>(y) * pitch_;
            if (y > 0)
            {
                // Copies the pixels but not the row's padding: 5 pixels of 16 bits are 10 bytes of
                // a 12-byte pitch.
                std::memcpy(row, data_.data(), rowBytes);
                continue;
            }
            if (depth16)
            {
                const std::uint16_t v = static_cast<std::uint16_t>(value);
                for (UINT x = 0; x < desc_.Width; ++x)
                    std::memcpy(row + x * 2, &v, 2);
            }
            else
            {
                for (UINT x = 0; x < desc_.Width; ++x)
                    PixelFormat8::writeArgb(desc_.Format, row + x * (bits / 8), value);
            }
        }
    }

    // A pending fill is carried out first, or it would run later and wipe out the marker.
    void IDirect3DSurface8::fillMarker()
    {
        // Rows repeat in bands of four, and the bands take turns between two
        // rows: each is made once and copied, so a large surface (content
        // may ask for 4096 x 4096) fills at the speed of memory.
        settle_();
        const unsigned bytes = PixelFormat8::bitsPerPixel(desc_.Format) / 8;
        const std::size_t rowBytes = static_cast<std::size_t>(desc_.Width) * bytes;
        for (UINT y = 0; y < desc_.Height; ++y)
        {
            BYTE* row = data_.data() + static_cast<std::size_t>(y) * pitch_;
            if (y >= 8)
            {
                std::memcpy(row, data_.data() + static_cast<std::size_t>(y % 8) * pitch_, rowBytes);
                continue;
            }
            // An even sum of square numbers gives magenta, an odd one green: x 4, y 0 is green, x
            // 4, y 4 magenta. The pattern repeats after 8 rows, so row 13 can copy row 5.
            for (UINT x = 0; x < desc_.Width; ++x)
                PixelFormat8::writeArgb(desc_.Format, row + x * bytes, ((x / 4 + y / 4) & 1) ? 0xFF00FF00u : 0xFFFF00FFu);
        }
        ++version_;
    }
}
