#pragma once

namespace Tovik
{
    // Told by the sound engine when a source it listens to has paused or stopped.
    class SoundNodeListenerInterface
    {
    public:
        virtual void listenPaused() = 0;
        virtual void listenStopped() = 0;

    protected:
        ~SoundNodeListenerInterface() = default;
    };
}
