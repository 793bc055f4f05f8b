#pragma once

#include "scene/Camera.h"
#include "scene/Node.h"

#include "foundation/Viewport.h"

namespace Tovik
{
    // The 2-D camera: its world position is the centre of the viewport, the
    // rectangle of layer coordinates the screen shows. Viewport and view
    // matrix are caches that every move, parallax and offset change flags
    // stale; the next read rebuilds them.
    class Camera2D
        : public Camera
        , public Node
    {
    public:
        Camera2D();
        ~Camera2D() override;

        static void * genObject( void * _data );

    public:
        mt::mat4f getViewMatrix() override;
        mt::mat4f getProjectionMatrix() override;
        mt::vec4f getRenderArea() override;

    public:
        // Rebuilt first when stale.
        const Viewport & getViewport();
        void setViewportSize( const mt::vec2f & _size );
        const mt::vec2f & getViewportSize() const;

        // Multiplies the begin corner of the viewport, per axis.
        void setParallax( const mt::vec2f & _parallax );
        const mt::vec2f & getParallax() const;
        // Added to the begin corner after the parallax.
        void setOffset( const mt::vec2f & _offset );
        const mt::vec2f & getOffset() const;

        // Not owned: the caller keeps the target alive while it is set.
        void setTarget( Node * _target );
        Node * getTarget() const;
        void enableTargetFollowing( bool _enable, float _force );
        // The followed centre stays inside the corners shrunk by half the
        // viewport size of the moment.
        void setBounds( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom );

        void invalidateViewport();
        void invalidateViewMatrix();
        bool isInvalidateViewport() const;
        bool isInvalidateViewMatrix() const;
        void updateViewport();

    public:
        // Only the transform elements.
        void loader( XmlElement * _element ) override;

    protected:
        // Active at once: a camera has no debug outline.
        bool _activate() override;
        // Follows the target; the timed changes do not run for a camera.
        void _update( float _timing ) override;
        void _invalidateWorldMatrix() override;

    private:
        Viewport m_viewport;
        bool m_invalidateViewport;
        mt::vec2f m_viewportSize;
        Node * m_target;
        bool m_targetFollowing;
        bool m_boundsEnabled;
        float m_followForce;
        mt::vec2f m_boundsMin;
        mt::vec2f m_boundsMax;
        mt::mat4f m_viewMatrix;
        bool m_invalidateViewMatrix;
        mt::vec2f m_parallax;
        mt::vec2f m_offset;
        mt::mat4f m_projectionMatrix;
        mt::vec4f m_renderArea;
    };
}
