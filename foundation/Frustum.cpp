/*
 * Builds an off-centre perspective projection from the stored camera parameters. The constructor,
 * getProjectionMtx and recalc all go through recalcProjection, which works out the view window on
 * the near plane and then fills the matrix. Its divisions need a non-zero aspect, opening angle,
 * near distance and focal length, and a far distance that differs from the near one.
 */
#include "foundation/Frustum.h"

#include <cmath>

namespace Tovik
{
    Frustum::Frustum()
        : m_fov( 0.785375f )
        , m_farDist( 2500.f )
        , m_nearDist( 0.01f )
        , m_aspect( 4.f / 3.f )
        , m_focalLength( 1.f )
        , m_frustumOffset( 0.f, 0.f )
    {
        recalcProjection();
    }

    void Frustum::recalcProjection()
    {
        float t = std::tan( m_fov * 0.5f );
        float halfHeight = t * m_nearDist;
        float halfWidth = m_aspect * t * m_nearDist;

        // Scales the offset from the focal plane to the near plane: 1 unit at near 0.01 and focal
        // length 1 shifts the window by 0.01.
        float ox = m_frustumOffset.x * m_nearDist / m_focalLength;
        float oy = m_frustumOffset.y * m_nearDist / m_focalLength;

        float left = ox - halfWidth;
        float right = ox + halfWidth;
        float bottom = oy - halfHeight;
        float top = oy + halfHeight;

        m_projection = mt::mat4f();
        m_projection[0][0] = 2.f * m_nearDist / ( right - left );
        m_projection[1][1] = 2.f * m_nearDist / ( top - bottom );
        m_projection[2][0] = -( right + left ) / ( right - left );
        m_projection[2][1] = -( top + bottom ) / ( top - bottom );
        // This term and [3][2] cancel at z = near, giving depth 0, and sum to far at z = far,
        // where dividing by z gives 1.
        m_projection[2][2] = m_farDist / ( m_farDist - m_nearDist );
        m_projection[2][3] = 1.f;
        m_projection[3][2] = -m_nearDist * m_farDist / ( m_farDist - m_nearDist );
    }

    const mt::mat4f & Frustum::getProjectionMtx()
    {
        recalcProjection();
        return m_projection;
    }

    void Frustum::recalc( const mt::mat4f & /*_worldMatrix*/ )
    {
        recalcProjection();
    }
}
