#pragma once

namespace Tovik
{
    // A sound buffer made by the sound system from a decoder.
    class SoundBufferInterface
    {
    public:
        // Destroys the buffer (the sound system's releaseSoundBuffer calls it).
        virtual void release() = 0;

    protected:
        ~SoundBufferInterface() = default;
    };
}
