#pragma once

namespace Tovik
{
    // Told by a render system after it has restored a lost device.
    class RenderSystemListener
    {
    public:
        virtual void onDeviceRestored() = 0;

    protected:
        ~RenderSystemListener() = default;
    };
}
