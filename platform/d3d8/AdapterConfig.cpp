/*
 * Holds the process-wide adapter record and the device pointer last handed in, and checks
 * presentation parameters against that record. defaults() fills in the constructor's blank record,
 * and setDesktopSize derives the mode list from the desktop size; isValidPresentation searches
 * that same list for full-screen requests. Changes made through adapterConfig() act on the shared
 * record at once, and no lock guards it.
 */
#include "platform/d3d8/AdapterConfig.h"

#include "platform/d3d8/PixelFormat8.h"

#include <algorithm>
#include <utility>

namespace d3d8
{
    namespace
    {
        AdapterConfig s_config = AdapterConfig::defaults();
        IDirect3DDevice8* s_lastDevice = nullptr;
    }

    // The strings, desktop and mode list start empty, so until setDesktopSize runs every
    // full-screen request is refused.
    AdapterConfig::AdapterConfig()
        : driverVersionHigh(0), driverVersionLow(0), textureCaps(0), maxTextureSize(4096),
          vertexProcessing(0), frameSink(nullptr), failDirect3DCreate(false), failDisplayMode(false),
          failAdapterIdentifier(false),
          failCreateDevice(0), failCreateTexture(0), failCreateVertexBuffer(0), failCreateIndexBuffer(0),
          failCreateRenderTarget(0), failCreateDepthStencil(0), failReset(0)
    {
    }

    AdapterConfig AdapterConfig::defaults()
    {
        AdapterConfig c;
        c.driver = "tovik_d3d8_soft";
        c.description = "Tovik software Direct3D 8 device";
        // Each word packs two 16-bit numbers: 8 and 1 give 0x00080001, the low word holds 0 and
        // 220, so the version reads 8.1.0.220.
        c.driverVersionHigh = (8u << 16) | 1u;
        c.driverVersionLow = (0u << 16) | 220u;
        c.setDesktopSize(1024, 768);
        c.textureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
        c.vertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        return c;
    }

    void AdapterConfig::setDesktopSize(UINT width, UINT height)
    {
        // Sizes of common monitors and of their usual lower modes.
        static const UINT s_usualSizes[][2] = {
            {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
            {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},
            {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600},
            {3840, 2160}};

        desktop = {width, height, 60, D3DFMT_X8R8G8B8};

        std::vector<std::pair<UINT, UINT>> sizes;
        for (const auto& size : s_usualSizes)
            if (size[0] <= width && size[1] <= height)
                sizes.emplace_back(size[0], size[1]);
        // An unusual desktop such as 1000 x 700 is not in the table; without this, full screen at
        // the desktop's own size would be refused.
        if (std::find(sizes.begin(), sizes.end(), std::make_pair(width, height)) == sizes.end())
            sizes.emplace_back(width, height);
        // The table is not in order of area: 1152 x 864 (995328 pixels) stands before 1280 x 720
        // (921600). Equal areas fall back to width, then height.
        std::sort(sizes.begin(), sizes.end(), [](const std::pair<UINT, UINT>& a, const std::pair<UINT, UINT>& b) {
            return a.first * a.second != b.first * b.second ? a.first * a.second < b.first * b.second : a < b;
        });

        modes.clear();
        const D3DFORMAT formats[3] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
        for (const D3DFORMAT format : formats)
            for (const auto& size : sizes)
                modes.push_back({size.first, size.second, 60, format});
    }

    AdapterConfig& adapterConfig()
    {
        return s_config;
    }

    void resetAdapterConfig()
    {
        // Assigns into the same object, so references from adapterConfig() stay good.
        s_config = AdapterConfig::defaults();
    }

    bool isValidPresentation(const D3DPRESENT_PARAMETERS& p)
    {
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 16384 ||
            p.BackBufferHeight > 16384 || !PixelFormat8::isDisplayFormat(p.BackBufferFormat) ||
            p.BackBufferCount > 1)
            return false;
        if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16 &&
            p.AutoDepthStencilFormat != D3DFMT_D16_LOCKABLE)
            return false;
        if (p.Windowed)
            return true;
        // The refresh rate is not compared.
        for (const D3DDISPLAYMODE& m : s_config.modes)
            if (m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight && m.Format == p.BackBufferFormat)
                return true;
        return false;
    }

    bool consumeFault(unsigned& count)
    {
        // Stopping at 0 keeps the unsigned count from wrapping: 2 gives two failures, then
        // successes.
        if (count == 0)
            return false;
        --count;
        return true;
    }

    IDirect3DDevice8* lastCreatedDevice()
    {
        return s_lastDevice;
    }

    void setLastCreatedDevice(IDirect3DDevice8* device)
    {
        s_lastDevice = device;
    }
}
