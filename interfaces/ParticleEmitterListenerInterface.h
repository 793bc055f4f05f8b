#pragma once

namespace Tovik
{
    // Told from EmitterInterface::update when an effect has ended.
    class ParticleEmitterListenerInterface
    {
    public:
        virtual void onStopped() = 0;

    protected:
        ~ParticleEmitterListenerInterface() = default;
    };
}
