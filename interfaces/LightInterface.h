#pragma once

namespace Tovik
{
    // An opaque light handle made by the render system (createLight) and
    // given back to it (releaseLight); it has no operations.
    class LightInterface
    {
    protected:
        ~LightInterface() = default;
    };
}
