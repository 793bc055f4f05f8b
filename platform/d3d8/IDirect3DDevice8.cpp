/*
 * Keeps the whole state of a Direct3D 8 device in memory, clears its surfaces on the CPU and hands
 * the back buffer to a frame sink. Bound objects go through bind_ and unbind_, whose counts let
 * Reset tell the device's own references from the application's. cooperative_ gates the frame:
 * while it is not D3D_OK, BeginScene and Present fail and Clear writes nothing, until a Reset
 * succeeds. Construction and Reset both create the swap surfaces before setting default state,
 * because the viewport takes its size from the target.
 */
#include "platform/d3d8/IDirect3DDevice8.h"

#include "platform/d3d8/AdapterConfig.h"
#include "platform/d3d8/FrameSink.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/PixelFormat8.h"
#include "platform/d3d8/SpanBlend.h"

#include <algorithm>
#include <cstring>

namespace d3d8
{
    namespace
    {
        // Bits of D3DRS_COLORWRITEENABLE. The default state combines all four into 15, which
        // enables every channel.
        constexpr DWORD s_colourWriteRed = 1, s_colourWriteGreen = 2, s_colourWriteBlue = 4, s_colourWriteAlpha = 8;

        D3DMATRIX s_identity()
        {
            D3DMATRIX m;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    m.m[r][c] = r == c ? 1.0f : 0.0f;
            return m;
        }

        // Render states are DWORDs, so states that hold a float are stored by bit pattern: 1.0f
        // becomes 0x3F800000, not 1. Copying the bytes avoids the undefined behaviour of reading a
        // float through a DWORD pointer.
        DWORD s_floatBits(float f)
        {
            DWORD d;
            std::memcpy(&d, &f, 4);
            return d;
        }


    }

    IDirect3DDevice8::IDirect3DDevice8(IDirect3D8* d3d, DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters)
        : d3d_(d3d), behaviour_(behaviour), parameters_(parameters)
    {
        // Keeps the IDirect3D8 alive until the destructor releases it, so the application may drop
        // its own reference while the device lives.
        d3d_->AddRef();
        createSwapSurfaces_();
        setDefaultState_();
    }

    IDirect3DDevice8::~IDirect3DDevice8()
    {
        // Bindings go first, while the bound objects still exist: target_ and depth_ may point at
        // the swap surfaces deleted below, and a child that dies with its last binding still
        // unregisters itself from children_.
        dropBindings_();
        // Children still listed may outlive the device. Orphaning nulls their device_, so their
        // destructors do not call unregisterChild_ on a device that is gone.
        const std::vector<DeviceChild*> orphans = children_;
        for (DeviceChild* child : orphans)
            child->orphan_();
        children_.clear();
        destroySwapSurfaces_();
        // If a newer device has been recorded since, its entry stays.
        if (lastCreatedDevice() == this)
            setLastCreatedDevice(nullptr);
        // Comes last, as it gives up the reference taken in the constructor and may delete the
        // IDirect3D8.
        d3d_->Release();
    }

    ULONG IDirect3DDevice8::AddRef()
    {
        return ++refs_;
    }

    ULONG IDirect3DDevice8::Release()
    {
        // Without this test a further Release would wrap the count to its largest value.
        if (refs_ == 0)
            return 0;
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    void IDirect3DDevice8::registerChild_(DeviceChild* child)
    {
        children_.push_back(child);
    }

    void IDirect3DDevice8::unregisterChild_(DeviceChild* child)
    {
        // Removing a child that is not listed changes nothing, and the others keep their order.
        children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    }

    // Counts are kept on owner(), so binding a texture's level surface holds the texture. Each
    // binding counts once, even for the same object: a texture the application holds once and sets
    // on two stages has three references and two bindings, which leaves one outside reference.
    // Device-owned surfaces gain a binding but no reference.
    void IDirect3DDevice8::bind_(DeviceChild* child)
    {
        if (!child)
            return;
        DeviceChild* owner = child->owner();
        if (!owner->deviceOwned())
            owner->AddRef();
        ++owner->bindings_;
    }

    void IDirect3DDevice8::unbind_(DeviceChild* child)
    {
        if (!child)
            return;
        DeviceChild* owner = child->owner();
        // The binding count must drop before Release, which may delete the owner.
        --owner->bindings_;
        if (!owner->deviceOwned())
            owner->Release();
    }

    // Builds the surfaces described by parameters_ and binds them as the current target and depth.
    // The pointers are overwritten, so on a Reset the old surfaces must already be unbound and
    // deleted. Without an automatic depth surface autoDepth_ stays null after
    // destroySwapSurfaces_, and bind_ ignores the null.
    void IDirect3DDevice8::createSwapSurfaces_()
    {
        const D3DPRESENT_PARAMETERS& p = parameters_;
        backBuffer_ = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::DeviceOwned, nullptr, p.BackBufferWidth,
                                            p.BackBufferHeight, p.BackBufferFormat, D3DUSAGE_RENDERTARGET,
                                            D3DPOOL_DEFAULT, (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
        if (p.EnableAutoDepthStencil)
        {
            autoDepth_ = new IDirect3DSurface8(this, IDirect3DSurface8::Kind::DeviceOwned, nullptr,
                                               p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat,
                                               D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                               p.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE);
            // The largest 16-bit depth, the same value Clear writes for z = 1.
            autoDepth_->fill(0xFFFF);
        }
        target_ = backBuffer_;
        depth_ = autoDepth_;
        bind_(target_);
        bind_(depth_);
    }

    void IDirect3DDevice8::destroySwapSurfaces_()
    {
        // Deleted directly rather than through Release, since bindings hold no reference on these
        // surfaces. dropBindings_ has to run before this, or target_ and depth_ could be left
        // pointing at freed memory.
        delete backBuffer_;
        delete autoDepth_;
        backBuffer_ = nullptr;
        autoDepth_ = nullptr;
    }

    // Empties each slot right after its unbind_, because that call may have deleted the object.
    // Empty slots need no test, as unbind_ ignores null.
    void IDirect3DDevice8::dropBindings_()
    {
        for (IDirect3DTexture8*& texture : textures_)
        {
            unbind_(texture);
            texture = nullptr;
        }
        unbind_(stream_);
        stream_ = nullptr;
        unbind_(indices_);
        indices_ = nullptr;
        unbind_(target_);
        target_ = nullptr;
        unbind_(depth_);
        depth_ = nullptr;
    }

    // Rewrites states, transforms and viewport but leaves the bindings alone, so Reset drops those
    // separately.
    void IDirect3DDevice8::setDefaultState_()
    {
        std::fill(std::begin(renderStates_), std::end(renderStates_), 0);
        DWORD* rs = renderStates_;
        // Depth testing starts enabled only when the device makes its own depth surface.
        rs[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
        rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
        rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
        rs[D3DRS_ZWRITEENABLE] = TRUE_;
        rs[D3DRS_LASTPIXEL] = TRUE_;
        rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
        rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
        rs[D3DRS_CULLMODE] = D3DCULL_CCW;
        rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
        rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
        rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
        rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
        rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
        rs[D3DRS_CLIPPING] = TRUE_;
        rs[D3DRS_LIGHTING] = TRUE_;
        rs[D3DRS_COLORVERTEX] = TRUE_;
        rs[D3DRS_POINTSIZE] = s_floatBits(1.0f);
        rs[D3DRS_POINTSIZE_MAX] = s_floatBits(64.0f);
        rs[D3DRS_POINTSCALE_A] = s_floatBits(1.0f);
        rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE_;
        rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
        rs[D3DRS_COLORWRITEENABLE] = s_colourWriteRed | s_colourWriteGreen | s_colourWriteBlue | s_colourWriteAlpha;
        rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
        rs[D3DRS_FOGDENSITY] = s_floatBits(1.0f);
        rs[D3DRS_FOGEND] = s_floatBits(1.0f);

        for (DWORD s = 0; s < kTextureStageCount; ++s)
        {
            DWORD* ts = stageStates_[s];
            std::fill(ts, ts + kTextureStageStateCount, 0);
            // Stage 0 starts by multiplying the texture with the current colour. The later stages
            // start disabled, so blending ends after the first.
            ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
            ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
            ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
            ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
            ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
            // Each stage starts with the coordinate set of its own number: stage 2 uses set 2.
            ts[D3DTSS_TEXCOORDINDEX] = s;
            ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
            ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
            ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
            ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
            ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
            ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
            ts[D3DTSS_MAXANISOTROPY] = 1;
            ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
            ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
            ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
            ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
            textureTransforms_[s] = s_identity();
        }
        world_ = view_ = projection_ = s_identity();
        // Set whenever the world, view or projection matrix is replaced, here and in SetTransform.
        combinedStale_ = true;
        viewport_ = D3DVIEWPORT8();
        // Covers the whole target, which is why the swap surfaces must be bound before this method
        // runs.
        viewport_.Width = target_ ? target_->width() : 0;
        viewport_.Height = target_ ? target_->height() : 0;
        fvf_ = 0;
        stride_ = 0;
        baseVertexIndex_ = 0;
    }

    HRESULT IDirect3DDevice8::TestCooperativeLevel()
    {
        return cooperative_;
    }

    // First step of a simulated loss: this moves the device to D3DERR_DEVICELOST,
    // testMakeResettable moves it on to D3DERR_DEVICENOTRESET, and a successful Reset returns it
    // to D3D_OK.
    void IDirect3DDevice8::testLoseDevice()
    {
        cooperative_ = D3DERR_DEVICELOST;
    }

    void IDirect3DDevice8::testMakeResettable()
    {
        // Has no effect on a device that is not lost, so a working device is not made to need a
        // Reset.
        if (cooperative_ == D3DERR_DEVICELOST)
            cooperative_ = D3DERR_DEVICENOTRESET;
    }

    HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* parameters)
    {
        // A device that is still lost leaves at once, before the configured fault is looked at and
        // with its state unchanged.
        if (cooperative_ == D3DERR_DEVICELOST)
            return D3DERR_DEVICELOST;
        bool held = !parameters || !isValidPresentation(*parameters);
        // consumeFault stands left of the || so that it runs even when the parameters have already
        // been refused.
        held = consumeFault(adapterConfig().failReset) || held;
        // A default-pool object may survive to this point only if nothing but bindings holds it,
        // since dropBindings_ gives those up. A texture that is merely set on a stage does not
        // block the Reset; one the application still references does. Other pools are not tested.
        for (const DeviceChild* child : children_)
            held = held || (child->pool() == D3DPOOL_DEFAULT && child->outsideReferences() > 0);
        held = held || backBuffer_->outsideReferences() > 0 || (autoDepth_ && autoDepth_->outsideReferences() > 0);
        if (held)
        {
            // A failed reset, whatever the reason, leaves the device waiting
            // for another one.
            cooperative_ = D3DERR_DEVICENOTRESET;
            return D3DERR_INVALIDCALL;
        }
        // The order matters: bindings are dropped while the old surfaces exist, parameters_
        // changes before createSwapSurfaces_ reads it, and the default state needs the new target
        // for its viewport.
        dropBindings_();
        destroySwapSurfaces_();
        parameters_ = *parameters;
        createSwapSurfaces_();
        backBuffer_->fillMarker();
        setDefaultState_();
        // A scene left open does not carry over, so BeginScene works again without an EndScene.
        inScene_ = false;
        cooperative_ = D3D_OK;
        ++resets_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::Present(const RECT* /*source*/, const RECT* /*dest*/, void* window,
                                      const void* /*dirtyRegion*/)
    {
        // Lost and waiting for a Reset give the same error here; TestCooperativeLevel tells them
        // apart.
        if (cooperative_ != D3D_OK)
            return D3DERR_DEVICELOST;
        // A window passed by the caller takes precedence over the one in the presentation
        // parameters. Without a sink the call still succeeds and is counted in presents_.
        if (FrameSink* sink = adapterConfig().frameSink)
            sink->presentFrame(window ? window : parameters_.hDeviceWindow, backBuffer_->bits(),
                               backBuffer_->width(), backBuffer_->height(),
                               static_cast<unsigned>(backBuffer_->pitch()), backBuffer_->format());
        ++presents_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface)
    {
        // There is a single back buffer, so index 0 is the only one accepted.
        if (!surface || index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
            return D3DERR_INVALIDCALL;
        // The caller gets a reference of its own and has to release it.
        backBuffer_->AddRef();
        *surface = backBuffer_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** surface)
    {
        if (!surface || !target_)
            return D3DERR_INVALIDCALL;
        target_->AddRef();
        *surface = target_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetDepthStencilSurface(IDirect3DSurface8** surface)
    {
        if (!surface)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        // Having no depth surface is a normal state, so it gets its own error code, with the
        // output already null.
        if (!depth_)
            return D3DERR_NOTFOUND;
        depth_->AddRef();
        *surface = depth_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth)
    {
        // A null colour keeps the current target, whereas a null depth removes the depth surface.
        IDirect3DSurface8* newTarget = colour ? colour : target_;
        if (!newTarget || !(newTarget->usage() & D3DUSAGE_RENDERTARGET) ||
            !PixelFormat8::isRenderTargetFormat(newTarget->format()))
            return D3DERR_INVALIDCALL;
        // The depth surface may be larger than the target but not smaller in either direction:
        // 800x600 depth fits a 640x480 target, 800x400 does not.
        if (depth && (!(depth->usage() & D3DUSAGE_DEPTHSTENCIL) || depth->width() < newTarget->width() ||
                      depth->height() < newTarget->height()))
            return D3DERR_INVALIDCALL;
        // The new bindings are taken before the old ones are dropped. With a null colour newTarget
        // is target_ itself, and unbinding it first could delete it.
        bind_(newTarget);
        bind_(depth);
        unbind_(target_);
        unbind_(depth_);
        target_ = newTarget;
        depth_ = depth;
        // The viewport is reset to the full new target, so one set for a larger surface cannot
        // reach past the new one. Clear depends on this, as it clips to the viewport and not to
        // the target.
        viewport_ = D3DVIEWPORT8();
        viewport_.Width = target_->width();
        viewport_.Height = target_->height();
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::BeginScene()
    {
        if (cooperative_ != D3D_OK)
            return D3DERR_DEVICELOST;
        // Scenes do not nest: a second BeginScene fails until EndScene.
        if (inScene_)
            return D3DERR_INVALIDCALL;
        inScene_ = true;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::EndScene()
    {
        // cooperative_ is not tested, so a scene that was open when the device was lost can still
        // be closed.
        if (!inScene_)
            return D3DERR_INVALIDCALL;
        inScene_ = false;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z,
                                    DWORD /*stencil*/)
    {
        if ((flags & D3DCLEAR_ZBUFFER) && !depth_)
            return D3DERR_INVALIDCALL;
        if ((flags & D3DCLEAR_STENCIL) || (count && !rects) || !target_)
            return D3DERR_INVALIDCALL;
        // The arguments are checked first, so a bad call fails even on a lost device, while a
        // valid one reports success without writing.
        if (cooperative_ != D3D_OK)
            return D3D_OK;

        const RECT whole{static_cast<std::int32_t>(viewport_.X), static_cast<std::int32_t>(viewport_.Y),
                         static_cast<std::int32_t>(viewport_.X + viewport_.Width),
                         static_cast<std::int32_t>(viewport_.Y + viewport_.Height)};
        // With a count of zero the single area is the viewport, and rects is not read even if it
        // is given.
        const DWORD areas = count ? count : 1;
        // The unused byte of X8R8G8B8 is written as 0xFF, so the stored pixel reads as opaque.
        const std::uint32_t argb = target_->format() == D3DFMT_X8R8G8B8 ? colour | 0xFF000000u : colour;
        // z is limited to 0..1 and scaled to 16 bits with rounding: 0.5 gives 32767.5 + 0.5 =
        // 32768, and 1.0 gives 65535.5, cut to 65535.
        const float clamped = std::min(1.0f, std::max(0.0f, z));
        const std::uint16_t depthValue = static_cast<std::uint16_t>(clamped * 65535.0f + 0.5f);
        const unsigned bytes = PixelFormat8::bitsPerPixel(target_->format()) / 8;
        // An area over the whole depth surface leaves the fill for when its
        // bits are next needed: a 2-D frame clears depth and never reads it.
        bool depthRows = (flags & D3DCLEAR_ZBUFFER) != 0;
        // Coverage is judged after clipping to the viewport: on a 640x480 depth surface a 320x480
        // viewport never qualifies, so its depth rows are written in the loop below.
        for (DWORD i = 0; i < areas && depthRows; ++i)
        {
            const RECT& r = count ? rects[i] : whole;
            if (std::max(r.left, whole.left) <= 0 && std::max(r.top, whole.top) <= 0 &&
                std::min(r.right, whole.right) >= static_cast<std::int64_t>(depth_->width()) &&
                std::min(r.bottom, whole.bottom) >= static_cast<std::int64_t>(depth_->height()))
            {
                // One covering area settles the depth for all of them, since every area would
                // write the same value. Clearing depthRows then keeps the row loop off the depth
                // surface.
                depth_->fillLater(depthValue);
                depthRows = false;
            }
        }
        for (DWORD i = 0; i < areas; ++i)
        {
            const RECT& r = count ? rects[i] : whole;
            // Each rectangle is cut to the viewport: with a viewport from 100 to 300, a rectangle
            // from 50 to 200 clears 100 to 200.
            const std::int32_t left = std::max(r.left, whole.left), right = std::min(r.right, whole.right);
            const std::int32_t top = std::max(r.top, whole.top), bottom = std::min(r.bottom, whole.bottom);
            for (std::int32_t y = top; y < bottom; ++y)
            {
                if (flags & D3DCLEAR_TARGET)
                {
                    BYTE* row = target_->bits() + static_cast<std::size_t>(y) * target_->pitch();
                    // Four-byte pixels take the colour as one word, while other formats are
                    // converted pixel by pixel through writeArgb.
                    if (bytes == 4)
                        SpanBlend::fillRow(reinterpret_cast<std::uint32_t*>(row) + left, right - left, argb);
                    else
                        for (std::int32_t x = left; x < right; ++x)
                            PixelFormat8::writeArgb(target_->format(), row + x * bytes, argb);
                }
                if (depthRows && static_cast<UINT>(y) < depth_->height())
                {
                    // D16 rows, as the rasteriser reads them.
                    std::uint16_t* row =
                        reinterpret_cast<std::uint16_t*>(depth_->bits() + static_cast<std::size_t>(y) * depth_->pitch());
                    const std::int32_t end = std::min(right, static_cast<std::int32_t>(depth_->width()));
                    // memset repeats one byte, so it serves only when both halves of the value
                    // match: 0xFFFF for z = 1 does, 0x8000 for z = 0.5 needs the 16-bit fill.
                    if (left < end && (depthValue & 0xFF) == (depthValue >> 8))
                        std::memset(row + left, depthValue & 0xFF, static_cast<std::size_t>(end - left) * 2);
                    else if (left < end)
                        std::fill(row + left, row + end, depthValue);
                }
            }
        }
        if (flags & D3DCLEAR_TARGET)
            target_->touch();
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
    {
        if (!matrix)
            return D3DERR_INVALIDCALL;
        switch (state)
        {
        case D3DTS_WORLD: world_ = *matrix; combinedStale_ = true; return D3D_OK;
        case D3DTS_VIEW: view_ = *matrix; combinedStale_ = true; return D3D_OK;
        case D3DTS_PROJECTION: projection_ = *matrix; combinedStale_ = true; return D3D_OK;
        default:
            // The distance from D3DTS_TEXTURE0 is the stage, so D3DTS_TEXTURE3 sets
            // textureTransforms_[3]. combinedStale_ is left alone, as it follows only the three
            // matrices above.
            if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
            {
                textureTransforms_[state - D3DTS_TEXTURE0] = *matrix;
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
        }
    }

    HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
    {
        if (!matrix)
            return D3DERR_INVALIDCALL;
        switch (state)
        {
        case D3DTS_WORLD: *matrix = world_; return D3D_OK;
        case D3DTS_VIEW: *matrix = view_; return D3D_OK;
        case D3DTS_PROJECTION: *matrix = projection_; return D3D_OK;
        default:
            // Uses the same mapping from state to stage as SetTransform.
            if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
            {
                *matrix = textureTransforms_[state - D3DTS_TEXTURE0];
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
        }
    }

    HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport)
    {
        if (!viewport || !target_)
            return D3DERR_INVALIDCALL;
        // Summed in 64 bits because the fields are 32-bit: X = 0xFFFFFFFF with Width = 2 would
        // wrap to 1 and pass the bounds test.
        const std::uint64_t right = std::uint64_t(viewport->X) + viewport->Width;
        const std::uint64_t bottom = std::uint64_t(viewport->Y) + viewport->Height;
        // Nothing is clamped: a viewport that leaves the target is refused and the previous one
        // stays in force.
        if (right > target_->width() || bottom > target_->height() || viewport->MinZ < 0.0f ||
            viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
            return D3DERR_INVALIDCALL;
        viewport_ = *viewport;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport)
    {
        if (!viewport)
            return D3DERR_INVALIDCALL;
        *viewport = viewport_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
    {
        // The state number is the array index, so this bound keeps the write inside renderStates_.
        // The value itself is stored unchecked, and states that hold a float must arrive as bit
        // patterns.
        if (state >= kRenderStateCount)
            return D3DERR_INVALIDCALL;
        renderStates_[state] = value;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
    {
        if (state >= kRenderStateCount || !value)
            return D3DERR_INVALIDCALL;
        *value = renderStates_[state];
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
    {
        // Both numbers index stageStates_, so both are checked; the value is not.
        if (stage >= kTextureStageCount || type >= kTextureStageStateCount)
            return D3DERR_INVALIDCALL;
        stageStates_[stage][type] = value;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
    {
        if (stage >= kTextureStageCount || type >= kTextureStageStateCount || !value)
            return D3DERR_INVALIDCALL;
        *value = stageStates_[stage][type];
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DTexture8* texture)
    {
        if (stage >= kTextureStageCount)
            return D3DERR_INVALIDCALL;
        // Binding first matters when the same texture is set again: unbinding could otherwise drop
        // its last reference and delete it. A null texture empties the stage.
        bind_(texture);
        unbind_(textures_[stage]);
        textures_[stage] = texture;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetVertexShader(DWORD fvf)
    {
        // The value is stored as given, with no check of the format it describes.
        fvf_ = fvf;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::GetVertexShader(DWORD* fvf)
    {
        if (!fvf)
            return D3DERR_INVALIDCALL;
        *fvf = fvf_;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
    {
        // Only stream 0 exists here; other numbers fail and leave the current buffer bound.
        if (stream != 0)
            return D3DERR_INVALIDCALL;
        // New before old, as in SetTexture, so setting the same buffer again cannot delete it. A
        // null buffer unbinds the stream, while the stride is still stored.
        bind_(buffer);
        unbind_(stream_);
        stream_ = buffer;
        stride_ = stride;
        return D3D_OK;
    }

    HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
    {
        // Follows the same order as SetStreamSource. The base vertex index is replaced on each
        // call, even when the buffer stays the same.
        bind_(buffer);
        unbind_(indices_);
        indices_ = buffer;
        baseVertexIndex_ = baseVertexIndex;
        return D3D_OK;
    }
}
