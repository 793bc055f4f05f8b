#pragma once

// The one simulated adapter: what it reports (identifier, desktop mode, mode
// list, capabilities), where presented frames go, and faults to inject into
// creation calls. Tests change it before creating the Direct3D object; a
// device reads it when it is created and at each call that can fail.

#include "platform/d3d8/D3D8Types.h"

#include <string>
#include <vector>

namespace d3d8
{
    class FrameSink;
    class IDirect3DDevice8;

    struct AdapterConfig
    {
        AdapterConfig();

        std::string driver;                  // D3DADAPTER_IDENTIFIER8::Driver
        std::string description;             // D3DADAPTER_IDENTIFIER8::Description
        std::uint32_t driverVersionHigh;     // product.version in the high and low 16 bits
        std::uint32_t driverVersionLow;      // sub-version.build

        D3DDISPLAYMODE desktop;              // the current display mode
        std::vector<D3DDISPLAYMODE> modes;   // what EnumAdapterModes lists, in order

        DWORD textureCaps;                   // D3DCAPS8::TextureCaps; POW2 set: sizes must be powers of two
        DWORD maxTextureSize;                // largest texture side accepted

        // Vertex-processing behaviours CreateDevice accepts (D3DCREATE_* bits).
        DWORD vertexProcessing;

        // Where Present sends frames; null shows nothing. Not owned.
        FrameSink* frameSink;

        // Faults: each count makes that many of the next calls fail.
        bool failDirect3DCreate;             // Direct3DCreate8 returns null
        bool failDisplayMode;                // GetAdapterDisplayMode fails
        bool failAdapterIdentifier;          // GetAdapterIdentifier fails, leaving the record untouched
        unsigned failCreateDevice;           // CreateDevice: D3DERR_NOTAVAILABLE
        unsigned failCreateTexture;          // CreateTexture: D3DERR_OUTOFVIDEOMEMORY
        unsigned failCreateVertexBuffer;     // CreateVertexBuffer: D3DERR_OUTOFVIDEOMEMORY
        unsigned failCreateIndexBuffer;      // CreateIndexBuffer: D3DERR_OUTOFVIDEOMEMORY
        unsigned failCreateRenderTarget;     // CreateRenderTarget: D3DERR_OUTOFVIDEOMEMORY
        unsigned failCreateDepthStencil;     // CreateDepthStencilSurface: D3DERR_OUTOFVIDEOMEMORY
        unsigned failReset;                  // Reset: D3DERR_INVALIDCALL

        // Makes the desktop _width x _height (X8R8G8B8) and lists, as a real
        // adapter does, the desktop's own size and the usual sizes that fit
        // in it, smallest first, each in R5G6B5, X8R8G8B8 and A8R8G8B8
        // (60 Hz), all sizes of one format before the next format.
        void setDesktopSize(UINT width, UINT height);

        // A 1024 x 768 desktop (so 640 x 480, 800 x 600 and 1024 x 768 are
        // listed), any texture size, every vertex-processing kind, no sink
        // and no faults.
        static AdapterConfig defaults();
    };

    // The configuration every new Direct3D object and device reads.
    AdapterConfig& adapterConfig();

    // Back to AdapterConfig::defaults().
    void resetAdapterConfig();

    // Whether presentation parameters are acceptable: a display format and a
    // sane size, D16 automatic depth, and for full screen a listed mode.
    bool isValidPresentation(const D3DPRESENT_PARAMETERS& parameters);

    // Takes one failure from a fault count: true when this call must fail.
    bool consumeFault(unsigned& count);

    // The device created last that still exists, or null: how a test reaches
    // the device a back-end made. No reference is added.
    IDirect3DDevice8* lastCreatedDevice();
    void setLastCreatedDevice(IDirect3DDevice8* device);
}
