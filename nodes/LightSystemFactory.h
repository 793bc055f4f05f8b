#pragma once

#include "scene/LightSystemFactoryInterface.h"

namespace Tovik
{
    class LightSystem;

    // Makes the game's one LightSystem when it registers its resources and
    // deletes it with the game.
    class LightSystemFactory final
        : public LightSystemFactoryInterface
    {
    public:
        LightSystemFactory();

        void createLightSystem() override;
        void destroyLightSystem() override;

    private:
        LightSystem * m_lightSystem;
    };
}
