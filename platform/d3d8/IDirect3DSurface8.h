#pragma once

// A rectangle of pixels in memory: the back buffer, a depth buffer, a
// render target, or the level of a texture. Locks give the real memory and
// its pitch (width times bytes a pixel, rounded up to 4).

#include "platform/d3d8/DeviceChild.h"

#include <vector>

namespace d3d8
{
    class IDirect3DSurface8 : public DeviceChild
    {
    public:
        // How the surface lives: on its own, as a texture's level (its
        // references are the texture's), or owned by the device.
        enum class Kind { Standalone, TextureLevel, DeviceOwned };

        // Made by the device and by textures.
        IDirect3DSurface8(IDirect3DDevice8* device, Kind kind, DeviceChild* container, UINT width, UINT height,
                          D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable);

        ULONG AddRef() override;
        ULONG Release() override;
        DeviceChild* owner() override { return container_ ? container_ : this; }
        bool deviceOwned() const override { return kind_ == Kind::DeviceOwned; }

        HRESULT GetDesc(D3DSURFACE_DESC* desc);

        // `rect` null locks the whole surface. One lock at a time.
        HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
        HRESULT UnlockRect();

        // The stand-in's own access, for the device and for tests. A fill
        // left for later is done first.
        BYTE* bits()
        {
            settle_();
            return data_.data();
        }
        const BYTE* bits() const
        {
            settle_();
            return data_.data();
        }
        int pitch() const { return static_cast<int>(pitch_); }
        UINT width() const { return desc_.Width; }
        UINT height() const { return desc_.Height; }
        D3DFORMAT format() const { return desc_.Format; }
        DWORD usage() const { return desc_.Usage; }
        bool isLocked() const { return locked_; }

        // Reads a pixel as ARGB (colour formats).
        std::uint32_t pixel(UINT x, UINT y) const;

        // Changes with every write through a lock, a clear or a draw, so a
        // texture knows when its sampling copy is stale.
        std::uint64_t version() const { return version_; }
        void touch() { ++version_; }

        // Fills every pixel with one ARGB value (colour formats) or, for
        // depth formats, the low 16 bits of `value`.
        void fill(std::uint32_t value);

        // The same fill for a 16-bit depth surface, done only once its bits
        // are next asked for (a draw that tests depth, a lock, a read): a
        // frame that clears depth and never uses it leaves memory alone.
        // Other formats are filled at once.
        void fillLater(std::uint32_t value);

        // Magenta and green 4 x 4 squares: what a render target holds after
        // a reset or at its creation, so reliance on old contents shows.
        void fillMarker();

    protected:
        ~IDirect3DSurface8() override = default;

    private:
        void settle_() const
        {
            if (fillPending_)
                fillPendingNow_();
        }
        // Surfaces are never made const: a const reader may settle the fill.
        void fillPendingNow_() const;
        void fillRows_(std::uint32_t value);

        Kind kind_;
        DeviceChild* container_;
        D3DSURFACE_DESC desc_;
        unsigned pitch_;
        std::vector<BYTE> data_;
        bool lockable_;
        bool locked_ = false;
        std::uint64_t version_ = 0;
        mutable bool fillPending_ = false;
        std::uint32_t pendingValue_ = 0;

        friend class IDirect3DDevice8;
        friend class IDirect3DTexture8;
    };
}
