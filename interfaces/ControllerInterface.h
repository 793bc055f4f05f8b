#pragma once

namespace Tovik
{
    // An opaque handle of a 3-D capsule character controller.
    class ControllerInterface
    {
    protected:
        ~ControllerInterface() = default;
    };
}
