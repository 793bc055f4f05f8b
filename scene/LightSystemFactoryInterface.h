#pragma once

namespace Tovik
{
    // How the game makes and deletes the one registry of 2-D lights and
    // shadow casters (Holder<LightSystem>), which lives with the node kinds
    // that join it. Whoever builds them puts this in
    // Holder<LightSystemFactoryInterface>; without one the game runs
    // without the registry.
    class LightSystemFactoryInterface
    {
    public:
        // Makes the registry, empty, and publishes it in its Holder slot.
        virtual void createLightSystem() = 0;
        // Deletes the registry made here and empties the slot.
        virtual void destroyLightSystem() = 0;

    protected:
        ~LightSystemFactoryInterface() = default;
    };
}
