/*
 * Starts the cached box off as stale and supplies an update that leaves its argument unchanged.
 */
#include "foundation/BoundingBox.h"

namespace Tovik
{
    BoundingBox::BoundingBox()
        : m_boundingBox( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) )
        , invalidateBoundingBox( true )
    {
    }

    void BoundingBox::_updateBoundingBox( mt::box2f & /*_box*/ )
    {
    }
}
