#pragma once

#include "scene/NodeLinearChange.h"

namespace Tovik
{
    // The timed linear change of a drawing kind's own value: a sprite's
    // colour and crop, a text field's colour. It is the node's own record:
    // start, target, elapsed and duration in milliseconds, the inverse of
    // the duration, and whether it runs; a new one is idle with white (for
    // colours) or zero values.
    template<class T>
    using LinearTween = NodeLinearChange<T>;
}
