#pragma once

#include "mt/mat4f.h"
#include "mt/vec2f.h"

namespace Tovik
{
    // The perspective parameters of a 3-D camera and the projection built
    // from them: row-major, row vectors, left-handed, depth 0 to 1. A base
    // of the 3-D camera node.
    class Frustum
    {
    public:
        Frustum();

    public:
        void setFov( float _fov ) { m_fov = _fov; }
        void setNear( float _near ) { m_nearDist = _near; }
        void setFar( float _far ) { m_farDist = _far; }
        void setAspect( float _aspect ) { m_aspect = _aspect; }

        float getFov() const { return m_fov; }
        float getNear() const { return m_nearDist; }
        float getFar() const { return m_farDist; }
        float getAspect() const { return m_aspect; }

        void setFocalLength( float _focalLength ) { m_focalLength = _focalLength; }
        float getFocalLength() const { return m_focalLength; }

        void setFrustumOffset( const mt::vec2f & _offset ) { m_frustumOffset = _offset; }
        const mt::vec2f & getFrustumOffset() const { return m_frustumOffset; }

        void recalcProjection();

        // Rebuilt on every request, so a changed parameter always shows.
        const mt::mat4f & getProjectionMtx();

        // Called with the camera's world matrix whenever the camera moves.
        // Nothing reads clipping planes, so only the projection is rebuilt.
        void recalc( const mt::mat4f & _worldMatrix );

    protected:
        // Nothing deletes a camera through this base.
        ~Frustum() = default;

    private:
        mt::mat4f m_projection;
        // Vertical opening angle in radians. The start value is 0.785375,
        // slightly less than pi / 4, as content was tuned against it.
        float m_fov;
        float m_farDist;
        float m_nearDist;
        // Width over height of the view.
        float m_aspect;
        // Divides the near distance when the frustum offset is applied.
        float m_focalLength;
        // Shift of the view window, in focal-plane units.
        mt::vec2f m_frustumOffset;
    };
}
