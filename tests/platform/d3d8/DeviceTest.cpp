// The device's object model: adapter configuration, creation and its
// faults, locks and pitches, pools across Reset, the lost-device states and
// presenting through the frame sink.

#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace d3d8test;

namespace
{
    // Parameters for devices the tests make themselves. Callers pass other sizes, such as 32 x 24,
    // when they must tell a new back buffer from the default 16 x 16 one.
    D3DPRESENT_PARAMETERS s_windowed(UINT width = 16, UINT height = 16)
    {
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE_;
        pp.EnableAutoDepthStencil = TRUE_;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return pp;
    }

    // A device of its own, windowed, with software vertex processing.
    IDirect3DDevice8* s_createDevice(IDirect3D8* d3d, D3DPRESENT_PARAMETERS pp = s_windowed())
    {
        IDirect3DDevice8* device = nullptr;
        // The helper returns a value, so it can only use EXPECT here, since ASSERT needs a void
        // function. A failed creation comes back as null and callers assert on that. pp is a copy,
        // so whatever the call writes into it stays out of the caller's struct.
        EXPECT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
        return device;
    }

    // Records what Present hands over. It is registered by pointer in adapterConfig().frameSink,
    // so it must stay alive for as long as a device may present. It counts frames and keeps only
    // the arguments of the last one.
    class FrameRecorder : public FrameSink
    {
    public:
        void presentFrame(void* window, const void* pixels, unsigned width, unsigned height, unsigned pitch,
                          D3DFORMAT format) override
        {
            ++frames;
            lastWindow = window;
            lastWidth = width;
            lastHeight = height;
            lastPitch = pitch;
            lastFormat = format;
            // Only the first pixel is copied and the pointer is not kept. The read takes four
            // bytes, so the frame must be in a 32-bit format and must not be empty.
            firstPixel = *static_cast<const std::uint32_t*>(pixels);
        }

        int frames = 0;
        void* lastWindow = nullptr;
        unsigned lastWidth = 0, lastHeight = 0, lastPitch = 0;
        D3DFORMAT lastFormat = D3DFMT_UNKNOWN;
        std::uint32_t firstPixel = 0;
    };

    // The adapter configuration is shared by all devices in the process. It is reset before each
    // test so that earlier settings don't count, and after it so that a fault or a sink left set
    // here doesn't reach tests outside this fixture.
    class Direct3DTest : public ::testing::Test
    {
    protected:
        void SetUp() override { resetAdapterConfig(); }
        void TearDown() override { resetAdapterConfig(); }
    };
}

TEST_F(Direct3DTest, CreationNeedsTheSdkVersion)
{
    // 219 is one below the SDK version of Direct3D 8, 220. A mismatch has to give null, not an
    // object that fails later.
    EXPECT_EQ(nullptr, Direct3DCreate8(219));
    // This fault is a switch that holds until it is cleared, unlike failCreateDevice below, which
    // counts down by itself.
    adapterConfig().failDirect3DCreate = true;
    EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION));
    adapterConfig().failDirect3DCreate = false;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    d3d->Release();
}

TEST_F(Direct3DTest, AdapterReportsTheConfiguredDesktopModesAndCaps)
{
    // A reference, not a copy: the settings are made before Direct3DCreate8, but failDisplayMode
    // is set further down while the object is alive and must still take effect.
    AdapterConfig& config = adapterConfig();
    config.desktop = {800, 600, 75, D3DFMT_R5G6B5};
    config.modes = {{800, 600, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X1R5G5B5}};
    config.textureCaps = D3DPTEXTURECAPS_POW2;
    // Each half packs two 16-bit numbers, so the version reads 6.14.10.4000. The checks take one
    // number from each half: the high part shifted down by 16 gives 6, the low part masked with
    // 0xFFFF gives 4000.
    config.driverVersionHigh = (6u << 16) | 14u;
    config.driverVersionLow = (10u << 16) | 4000u;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);

    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(D3D_OK, d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id));
    EXPECT_STREQ(config.driver.c_str(), id.Driver);
    EXPECT_EQ(6, id.DriverVersion.HighPart >> 16);
    EXPECT_EQ(4000u, id.DriverVersion.LowPart & 0xFFFF);

    D3DDISPLAYMODE mode;
    ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(800u, mode.Width);
    EXPECT_EQ(D3DFMT_R5G6B5, mode.Format);
    ASSERT_EQ(2u, d3d->GetAdapterModeCount(0));
    // Modes are numbered from 0 in the order of config.modes, so index 1 is the X1R5G5B5 entry and
    // index 2, equal to the count, is already past the end.
    ASSERT_EQ(D3D_OK, d3d->EnumAdapterModes(0, 1, &mode));
    EXPECT_EQ(D3DFMT_X1R5G5B5, mode.Format);
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->EnumAdapterModes(0, 2, &mode));

    D3DCAPS8 caps;
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);

    config.failDisplayMode = true;
    EXPECT_NE(D3D_OK, d3d->GetAdapterDisplayMode(0, &mode));
    d3d->Release();
}

TEST_F(Direct3DTest, CreateDeviceFaultsAndVertexProcessingKinds)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = s_windowed();
    IDirect3DDevice8* device = nullptr;

    // A countdown: the next two creations fail with D3DERR_NOTAVAILABLE whatever is asked for, and
    // the third is judged on its arguments again. The out pointer must still be null after both.
    adapterConfig().failCreateDevice = 2;
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device));
    EXPECT_EQ(nullptr, device);

    // With the countdown used up, the refusals now come from the adapter's abilities: hardware and
    // mixed processing are both turned down while software still works, so a caller can fall back
    // step by step.
    adapterConfig().vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    EXPECT_NE(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device));
    EXPECT_NE(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device));
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
    EXPECT_EQ(device, lastCreatedDevice());
    EXPECT_EQ(DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING), device->behaviourFlags());
    device->Release();
    // The global pointer to the last device is cleared when that device is destroyed, so it also
    // tells whether a device is still alive.
    EXPECT_EQ(nullptr, lastCreatedDevice());

    // Full screen needs a listed mode; windowed takes any display format.
    pp.Windowed = FALSE_;
    // The height is still 16, so the request is for 1000 x 16, which no listed mode matches. The
    // 800 x 600 request after it relies on the default configuration listing that size.
    pp.BackBufferWidth = 1000;
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
    device->Release();
    d3d->Release();
}

TEST_F(Direct3DTest, LocksGiveMemoryWithAFourBytePitch)
{
    TestDevice t;
    struct Case
    {
        D3DFORMAT format;
        UINT width;
        int pitch;
    };
    // The pitch is the row's bytes rounded up to a multiple of four. Nine R5G6B5 pixels take 18
    // bytes and give 20; five A8 pixels give 8 and four L8 pixels stay at 4. For DXT1 a row is a
    // row of 4 x 4 blocks: 8 pixels are two blocks of 8 bytes, 16 in all.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 5, 20}, {D3DFMT_X8R8G8B8, 3, 12}, {D3DFMT_R5G6B5, 9, 20},
        {D3DFMT_A8, 5, 8},        {D3DFMT_L8, 4, 4},        {D3DFMT_DXT1, 8, 16},
    };
    for (const Case& c : cases)
    {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(D3D_OK, t.device()->CreateTexture(c.width, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture));
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(c.format, desc.Format);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        EXPECT_EQ(c.pitch, locked.Pitch) << "format " << c.format;
        EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, nullptr, 0));   // one lock at a time
        texture->UnlockRect(0);
        texture->Release();
    }
    // The format alone must be enough for a refusal. The out pointer is null, so nothing may be
    // stored through it on the way.
    EXPECT_EQ(D3DERR_INVALIDCALL,
              t.device()->CreateTexture(4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, nullptr));

    // A rectangle lock points into the surface; the back buffer is lockable.
    IDirect3DSurface8* back = nullptr;
    t.device()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT whole, part;
    // This lock is only for the address of the surface's first byte. The comparison below relies
    // on the surface staying at the same address from one lock to the next.
    ASSERT_EQ(D3D_OK, back->LockRect(&whole, nullptr, D3DLOCK_READONLY));
    back->UnlockRect();
    RECT r;
    r.left = 2;
    r.top = 3;
    r.right = 4;
    r.bottom = 5;
    ASSERT_EQ(D3D_OK, back->LockRect(&part, &r, 0));
    // The row is 16 pixels of 4 bytes, 64 in all, so left 2 and top 3 lie 3 * 64 + 2 * 4 = 200
    // bytes into the surface.
    EXPECT_EQ(static_cast<BYTE*>(whole.pBits) + 3 * 64 + 2 * 4, part.pBits);
    back->UnlockRect();
    // The right edge is exclusive: 16 would still fit the 16-pixel surface, 17 reaches one pixel
    // beyond it.
    r.right = 17;
    EXPECT_EQ(D3DERR_INVALIDCALL, back->LockRect(&part, &r, 0));
    back->Release();
}

TEST_F(Direct3DTest, PowerOfTwoCapRefusesOtherSizes)
{
    TestDevice t;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3D_OK, t.device()->CreateTexture(100, 60, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture));
    texture->Release();
    // The cap is added while the device is alive, so it has to be looked up at each creation and
    // not remembered from the device's own. The same 100 x 60 request that just passed must now
    // fail, while 128 x 64, both powers of two, passes.
    adapterConfig().textureCaps |= D3DPTEXTURECAPS_POW2;
    EXPECT_EQ(D3DERR_INVALIDCALL, t.device()->CreateTexture(100, 60, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture));
    ASSERT_EQ(D3D_OK, t.device()->CreateTexture(128, 64, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture));
    texture->Release();
}

TEST_F(Direct3DTest, CreationFaultsFailTheNextCallsOnly)
{
    TestDevice t;
    IDirect3DDevice8* d = t.device();
    AdapterConfig& config = adapterConfig();
    // The faults are set after the TestDevice is made, because the helper creates buffers of its
    // own and would use up the counts. Each kind of resource has its own counter, so one failure
    // does not spend another's.
    config.failCreateTexture = 1;
    config.failCreateVertexBuffer = 1;
    config.failCreateIndexBuffer = 1;
    config.failCreateRenderTarget = 1;
    config.failCreateDepthStencil = 1;
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    IDirect3DSurface8* rt = nullptr;
    IDirect3DSurface8* depth = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // With each counter at 1 the first round fails throughout and the second succeeds
        // throughout. The pointers released at the end therefore come from the second round.
        const HRESULT expected = attempt == 0 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
        EXPECT_EQ(expected, d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
        EXPECT_EQ(expected, d->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT, &vb));
        EXPECT_EQ(expected, d->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib));
        EXPECT_EQ(expected, d->CreateRenderTarget(2, 2, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, TRUE_, &rt));
        EXPECT_EQ(expected, d->CreateDepthStencilSurface(2, 2, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth));
    }
    texture->Release();
    vb->Release();
    ib->Release();
    rt->Release();
    depth->Release();
}

TEST_F(Direct3DTest, ResetRefusesWhileDefaultPoolResourcesAreHeld)
{
    TestDevice t;
    IDirect3DDevice8* d = t.device();
    // A size other than the default, so that the back buffer and the viewport seen after a
    // successful Reset can only be the new ones.
    D3DPRESENT_PARAMETERS pp = s_windowed(32, 24);

    // The helper's own vertex and index buffers are held: refused, and the
    // device then waits for a reset.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());

    // The helper's buffers would block every Reset, so the rest of the test runs on a bare device
    // whose resources it controls itself.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* device = s_createDevice(d3d);
    ASSERT_NE(nullptr, device);
    IDirect3DTexture8* managed = nullptr;
    device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed);
    D3DLOCKED_RECT locked;
    managed->LockRect(0, &locked, nullptr, 0);
    // Entry 1 is the right-hand texel of the single two-texel row. It is written before the many
    // resets below and read back after them.
    static_cast<std::uint32_t*>(locked.pBits)[1] = 0x12345678u;
    managed->UnlockRect(0);

    // Each entry makes one kind of object and returns it as a DeviceChild, the common base, so
    // that a single loop can hold and release them all. The lambdas refer to device and are called
    // while it is alive.
    struct Held
    {
        const char* what;
        std::function<DeviceChild*()> make;
    };
    const Held held[] = {
        {"vertex buffer", [&] { IDirect3DVertexBuffer8* b = nullptr; device->CreateVertexBuffer(32, 0, 0x112, D3DPOOL_DEFAULT, &b); return static_cast<DeviceChild*>(b); }},
        {"index buffer", [&] { IDirect3DIndexBuffer8* b = nullptr; device->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b); return static_cast<DeviceChild*>(b); }},
        {"render-target texture", [&] { IDirect3DTexture8* x = nullptr; device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &x); return static_cast<DeviceChild*>(x); }},
        {"depth surface", [&] { IDirect3DSurface8* s = nullptr; device->CreateDepthStencilSurface(4, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, &s); return static_cast<DeviceChild*>(s); }},
        {"back buffer", [&] { IDirect3DSurface8* s = nullptr; device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &s); return static_cast<DeviceChild*>(s); }},
    };
    // One outside reference is enough to refuse the Reset, even one to the device's own back
    // buffer. After the release the same call must succeed, so an earlier refusal must not stick.
    for (const Held& h : held)
    {
        DeviceChild* object = h.make();
        ASSERT_NE(nullptr, object) << h.what;
        EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&pp)) << h.what;
        object->Release();
        EXPECT_EQ(D3D_OK, device->Reset(&pp)) << h.what;
    }

    // Bindings alone do not hold a resource: Reset drops them.
    IDirect3DTexture8* bound = nullptr;
    device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &bound);
    device->SetTexture(0, bound);
    bound->Release();
    EXPECT_EQ(D3D_OK, device->Reset(&pp));
    // The device's own back buffer and depth surface are not in this count, or it could not come
    // down to one.
    EXPECT_EQ(1u, device->liveChildren());   // only the managed texture is left

    // Managed contents survive; the new back buffer holds the marker; the
    // state is back to its defaults.
    managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(0x12345678u, static_cast<std::uint32_t*>(locked.pBits)[1]);
    managed->UnlockRect(0);
    EXPECT_EQ(32u, device->backBuffer()->width());
    EXPECT_EQ(0xFFFF00FFu, device->backBuffer()->pixel(0, 0));
    EXPECT_EQ(0xFF00FF00u, device->backBuffer()->pixel(4, 0));
    // A value other than the default is set first, otherwise the check after Reset would pass even
    // if the states were left alone.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(D3D_OK, device->Reset(&pp));
    // Zero is not a cull mode, so a GetRenderState that wrote nothing would be noticed.
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(DWORD(D3DCULL_CCW), cull);
    D3DVIEWPORT8 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(32u, viewport.Width);

    managed->Release();
    device->Release();
    d3d->Release();
}

TEST_F(Direct3DTest, LostDeviceGoesThroughNotResetBackToOk)
{
    TestDevice t;
    IDirect3DDevice8* d = t.device();
    FrameRecorder sink;
    // The sink is in place before the device is lost, so that a Present which fails but still
    // shows its frame would be counted.
    adapterConfig().frameSink = &sink;
    EXPECT_EQ(D3D_OK, d->TestCooperativeLevel());

    d->testLoseDevice();
    EXPECT_EQ(D3DERR_DEVICELOST, d->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d->BeginScene());
    EXPECT_EQ(D3DERR_DEVICELOST, d->Present(nullptr, nullptr, nullptr, nullptr));
    D3DPRESENT_PARAMETERS pp = s_windowed();
    // A lost device can't be reset at once. It has to become resettable first, and until then
    // Reset gives the same error as drawing.
    EXPECT_EQ(D3DERR_DEVICELOST, d->Reset(&pp));
    EXPECT_EQ(0, sink.frames);

    // The device now says that a Reset would help, yet drawing still reports it as lost: only a
    // successful Reset brings it back to D3D_OK.
    d->testMakeResettable();
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d->BeginScene());

    // A plain device of its own, so that Reset has nothing held.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* device = s_createDevice(d3d, pp);
    ASSERT_NE(nullptr, device);
    device->testLoseDevice();
    device->testMakeResettable();
    ASSERT_EQ(D3D_OK, device->Reset(&pp));
    EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, device->BeginScene());
    device->EndScene();
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    // Both devices share the one sink. The first one's Present failed, so this single frame is the
    // second one's.
    EXPECT_EQ(1, sink.frames);
    device->Release();
    d3d->Release();
}

TEST_F(Direct3DTest, PresentHandsTheBackBufferToTheSink)
{
    TestDevice t;
    FrameRecorder sink;
    adapterConfig().frameSink = &sink;
    // The colour has a top byte of zero, but an X8R8G8B8 back buffer takes it as opaque. The sink
    // must therefore see 0xFFABCDEF.
    t.clear(0x00ABCDEF);
    ASSERT_EQ(D3D_OK, t.device()->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, sink.frames);
    EXPECT_EQ(16u, sink.lastWidth);
    EXPECT_EQ(64u, sink.lastPitch);
    EXPECT_EQ(D3DFMT_X8R8G8B8, sink.lastFormat);
    EXPECT_EQ(0xFFABCDEFu, sink.firstPixel);
    // Any address will do as a window here: it is only handed through to the sink and compared,
    // never used as a window.
    int window = 0;
    t.device()->Present(nullptr, nullptr, &window, nullptr);
    EXPECT_EQ(&window, sink.lastWindow);

    // Headless: no sink, nothing shown, still a success.
    adapterConfig().frameSink = nullptr;
    EXPECT_EQ(D3D_OK, t.device()->Present(nullptr, nullptr, nullptr, nullptr));
    // The count includes the headless Present as well as the two that reached the sink.
    EXPECT_EQ(3u, t.device()->presentCount());
}

TEST_F(Direct3DTest, DrawsCheckTheirArgumentsAndSkipBadVertices)
{
    TestDevice t;
    IDirect3DDevice8* d = t.device();
    t.setEngineState(false);
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    // Room for three vertices of 32 bytes, 96 in all. The lock of 200 bytes below is refused
    // because it runs past that end.
    d->CreateVertexBuffer(3 * 32, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_DEFAULT, &vb);
    d->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib);
    BYTE* data = nullptr;
    ib->Lock(0, 0, &data, 0);
    // The second triangle names vertex 900 of a three-vertex buffer. Such an index is no error of
    // the call: the triangle is left out and the draw still succeeds.
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 900};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    EXPECT_EQ(D3DERR_INVALIDCALL, vb->Lock(0, 200, &data, 0));

    d->SetStreamSource(0, vb, 32);
    d->SetIndices(ib, 0);
    EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1));   // outside a scene
    d->BeginScene();
    // Three triangles need nine indices and the buffer has six. Unlike a bad index value, this
    // refuses the whole draw.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 3));   // past the indices
    EXPECT_EQ(D3D_OK, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2));               // index 900 skipped
    // The base is added to each index, so 0, 1 and 2 become 70000 to 70002. They no longer fit in
    // 16 bits and must not wrap round to vertices that exist.
    d->SetIndices(ib, 70000);
    EXPECT_EQ(D3D_OK, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1));
    d->EndScene();
    d->SetStreamSource(0, nullptr, 32);
    d->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();
}

TEST_F(Direct3DTest, ObjectsOutliveTheirDevice)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* device = s_createDevice(d3d);
    ASSERT_NE(nullptr, device);
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    device->SetTexture(0, texture);   // a binding keeps no cycle alive
    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    // The Direct3D object goes first while its device lives on, so the device can't depend on the
    // caller keeping it.
    d3d->Release();
    device->Release();   // the back buffer still holds the device
    EXPECT_EQ(device, lastCreatedDevice());
    back->Release();     // now the device goes
    EXPECT_EQ(nullptr, lastCreatedDevice());
    D3DLOCKED_RECT locked;
    // The device is gone, yet a managed texture can still be locked: its memory is its own. Its
    // earlier binding to stage 0 must not have kept the device alive either.
    EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    texture->UnlockRect(0);
    texture->Release();
}
