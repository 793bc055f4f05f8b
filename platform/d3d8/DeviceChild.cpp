/*
 * Keeps a child in its device's list from construction to destruction, unless it is unregistered
 * or already orphaned, and deletes it when Release drops the last reference.
 */
#include "platform/d3d8/DeviceChild.h"

#include "platform/d3d8/IDirect3DDevice8.h"

namespace d3d8
{
    DeviceChild::DeviceChild(IDirect3DDevice8* device, D3DPOOL pool, bool registered)
        : device_(device), pool_(pool), registered_(registered)
    {
        if (device_ && registered_)
            device_->registerChild_(this);
    }

    DeviceChild::~DeviceChild()
    {
        if (device_ && registered_)
            device_->unregisterChild_(this);
    }

    ULONG DeviceChild::AddRef()
    {
        return ++refs_;
    }

    ULONG DeviceChild::Release()
    {
        // A count of zero stays zero instead of wrapping round.
        if (refs_ == 0)
            return 0;
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
}
