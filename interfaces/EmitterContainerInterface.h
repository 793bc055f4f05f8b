#pragma once

namespace Tovik
{
    // An opaque handle of a loaded particle container file, made and
    // destroyed only by the particle system.
    class EmitterContainerInterface
    {
    protected:
        ~EmitterContainerInterface() = default;
    };
}
