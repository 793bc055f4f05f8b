#pragma once

namespace Tovik
{
    // What the emitter nodes ask of the application: whether particles are
    // drawn at all ("-particles" and the script function
    // "setParticlesEnabled" switch them off). The shell fills
    // Holder<ParticleSettingsInterface>; without one they are drawn.
    class ParticleSettingsInterface
    {
    public:
        virtual bool getParticlesEnabled() const = 0;

    protected:
        ~ParticleSettingsInterface() = default;
    };
}
