#pragma once

// The reference-counted base of everything a device creates. Children do
// not keep their device alive (so a device's own bindings make no cycle):
// when the device goes first, the children it leaves behind are orphaned and
// keep only their memory. The device counts its live children to refuse a
// Reset while default-pool ones are still held.

#include "platform/d3d8/D3D8Types.h"

namespace d3d8
{
    class IDirect3DDevice8;

    class DeviceChild
    {
    public:
        DeviceChild(const DeviceChild&) = delete;
        DeviceChild& operator=(const DeviceChild&) = delete;

        virtual ULONG AddRef();
        virtual ULONG Release();

        D3DPOOL pool() const { return pool_; }

        // References held outside the device's own bindings.
        ULONG outsideReferences() const
        {
            if (deviceOwned())
                return refs_;   // bindings of device-owned objects take no reference
            return refs_ > bindings_ ? refs_ - bindings_ : 0;
        }

        // The object whose count a reference changes (a texture for its
        // level surface).
        virtual DeviceChild* owner() { return this; }

        // Whether the device owns this object (the back buffer and the
        // automatic depth surface): its references count on the device.
        virtual bool deviceOwned() const { return false; }

    protected:
        DeviceChild(IDirect3DDevice8* device, D3DPOOL pool, bool registered = true);
        virtual ~DeviceChild();

        IDirect3DDevice8* device_;   // null once orphaned
        D3DPOOL pool_;
        ULONG refs_ = 1;
        ULONG bindings_ = 0;         // references the device holds as state
        bool registered_;

    private:
        friend class IDirect3DDevice8;
        void orphan_() { device_ = nullptr; }
    };
}
