#pragma once

#include "mt/box2f.h"

namespace Tovik
{
    // The cached 2-D box of a scene object, a base of Node. Node recomputes
    // the box on demand through _updateBoundingBox and marks it invalid
    // whenever it may have changed; this class only keeps the box and the
    // flag. A new box is (0, 0)-(0, 0) and invalid.
    class BoundingBox
    {
    public:
        BoundingBox();

    public:
        bool isInvalidateBoundingBox() const
        {
            return invalidateBoundingBox;
        }

    protected:
        // Fills _box with the object's current box; does nothing by default.
        virtual void _updateBoundingBox( mt::box2f & _box );

    protected:
        // Nothing deletes a node through this base.
        ~BoundingBox() = default;

    protected:
        mt::box2f m_boundingBox;
        bool invalidateBoundingBox;
    };
}
