#pragma once

namespace Tovik
{
    // Told the strength of a detected blow into the microphone, on the main
    // thread during the sound system's update.
    class SoundSulkCallbackInterface
    {
    public:
        virtual void blow( float _strength ) = 0;

    protected:
        ~SoundSulkCallbackInterface() = default;
    };
}
