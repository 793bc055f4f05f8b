#pragma once

namespace Tovik
{
    // An opaque handle of a cooked 3-D collision geometry.
    class GeometryInterface
    {
    protected:
        ~GeometryInterface() = default;
    };
}
