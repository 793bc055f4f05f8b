/*
 * Answers adapter queries and creates devices from the values in adapterConfig(), so its settings
 * decide which modes, capabilities and failures a caller sees. The queries check their arguments
 * first and write to the output only when they succeed. CreateDevice passes its checks in a fixed
 * order, then builds a device that holds a reference on this object and records it as the last one
 * created.
 */
#include "platform/d3d8/IDirect3D8.h"

#include "platform/d3d8/AdapterConfig.h"
#include "platform/d3d8/IDirect3DDevice8.h"

#include <cstdio>

namespace d3d8
{
    IDirect3D8* Direct3DCreate8(UINT sdkVersion)
    {
        if (sdkVersion != D3D_SDK_VERSION || adapterConfig().failDirect3DCreate)
            return nullptr;
        // The object starts with one reference, which belongs to the caller.
        return new IDirect3D8();
    }

    ULONG IDirect3D8::AddRef()
    {
        return ++refs_;
    }

    ULONG IDirect3D8::Release()
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT IDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER8* identifier)
    {
        if (adapter != D3DADAPTER_DEFAULT || !identifier)
            return D3DERR_INVALIDCALL;
        const AdapterConfig& config = adapterConfig();
        if (config.failAdapterIdentifier)
            return D3DERR_NOTAVAILABLE;
        *identifier = D3DADAPTER_IDENTIFIER8();
        // snprintf cuts a string that is too long for the field and still ends it with a zero.
        std::snprintf(identifier->Driver, sizeof(identifier->Driver), "%s", config.driver.c_str());
        std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", config.description.c_str());
        identifier->DriverVersion.HighPart = static_cast<std::int32_t>(config.driverVersionHigh);
        identifier->DriverVersion.LowPart = config.driverVersionLow;
        return D3D_OK;
    }

    HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
    {
        if (adapter != D3DADAPTER_DEFAULT || !mode)
            return D3DERR_INVALIDCALL;
        if (adapterConfig().failDisplayMode)
            return D3DERR_NOTAVAILABLE;
        *mode = adapterConfig().desktop;
        return D3D_OK;
    }

    UINT IDirect3D8::GetAdapterModeCount(UINT adapter)
    {
        // Any other adapter reports zero modes, so a loop up to this count never calls
        // EnumAdapterModes for it. Valid mode numbers run from 0 to the count minus one.
        return adapter == D3DADAPTER_DEFAULT ? static_cast<UINT>(adapterConfig().modes.size()) : 0;
    }

    HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out)
    {
        const auto& modes = adapterConfig().modes;
        if (adapter != D3DADAPTER_DEFAULT || !out || mode >= modes.size())
            return D3DERR_INVALIDCALL;
        *out = modes[mode];
        return D3D_OK;
    }

    HRESULT IDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps)
    {
        if (adapter != D3DADAPTER_DEFAULT || !caps)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        *caps = D3DCAPS8();
        // Capabilities not set here keep what D3DCAPS8() gives them.
        caps->DeviceType = type;
        caps->TextureCaps = adapterConfig().textureCaps;
        caps->MaxTextureWidth = caps->MaxTextureHeight = adapterConfig().maxTextureSize;
        return D3D_OK;
    }

    HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE type, void* /*focusWindow*/, DWORD behaviour,
                                     D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
    {
        // The output is nulled as soon as it is known to exist, so each later failure leaves the
        // caller with a null device.
        if (!device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        AdapterConfig& config = adapterConfig();
        if (adapter != D3DADAPTER_DEFAULT || !parameters)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;

        const DWORD processing = behaviour & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING);
        // Comparing with each flag in turn refuses both none and several: hardware and software
        // together equal none of the three values.
        if (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_MIXED_VERTEXPROCESSING &&
            processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // Reached only after the arguments and flags pass, so a malformed call does not touch the
        // configured fault.
        if (consumeFault(config.failCreateDevice))
            return D3DERR_NOTAVAILABLE;
        // The flag is well formed by now; this asks whether the configured adapter offers that
        // kind of processing.
        if ((config.vertexProcessing & processing) == 0)
            return D3DERR_NOTAVAILABLE;

        if (!isValidPresentation(*parameters))
            return D3DERR_INVALIDCALL;
        *device = new IDirect3DDevice8(this, behaviour, *parameters);
        setLastCreatedDevice(*device);
        return D3D_OK;
    }
}
