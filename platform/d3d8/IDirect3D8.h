#pragma once

// The Direct3D object: the one adapter of AdapterConfig, its modes and
// capabilities, and device creation.

#include "platform/d3d8/D3D8Types.h"

namespace d3d8
{
    class IDirect3DDevice8;

    class IDirect3D8
    {
    public:
        IDirect3D8() = default;
        IDirect3D8(const IDirect3D8&) = delete;
        IDirect3D8& operator=(const IDirect3D8&) = delete;

        ULONG AddRef();
        ULONG Release();

        UINT GetAdapterCount() { return 1; }
        HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier);
        HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
        UINT GetAdapterModeCount(UINT adapter);
        HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out);
        HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps);

        // Windowed back buffers take any display format; full-screen ones
        // must match a listed mode. `behaviour` needs exactly one
        // vertex-processing flag among those the adapter accepts.
        HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void* focusWindow, DWORD behaviour,
                             D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

    private:
        ~IDirect3D8() = default;
        ULONG refs_ = 1;
    };

    // Null unless `sdkVersion` is D3D_SDK_VERSION (or when the configuration
    // says to fail).
    IDirect3D8* Direct3DCreate8(UINT sdkVersion);
}
