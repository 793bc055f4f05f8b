#pragma once

#include "nodes/SceneNode3D.h"
#include "scene/Camera.h"

#include "foundation/Frustum.h"
#include "mt/vec4f.h"

namespace Tovik
{
    struct RenderObject;

    // The camera of the 3-D layer: a 3-D node that looks at a point and
    // keeps a perspective frustum. Each time it is drawn it queues its view
    // and projection, which hold for the 3-D objects drawn after it in the
    // frame.
    class Camera3D
        : public Camera
        , public SceneNode3D
        , public Frustum
    {
    public:
        Camera3D();
        ~Camera3D() override;

        static void * genObject( void * _data );

    public:
        // Brings the 3-D transform up to date first.
        mt::mat4f getViewMatrix() override;
        // Rebuilt from the frustum's values on every call.
        mt::mat4f getProjectionMatrix() override;
        mt::vec4f getRenderArea() override;

        // Turns the camera to face the point: the direction is the point
        // minus the camera's local position. A point on that position
        // leaves the camera as it was.
        void lookAt( const mt::vec3f & _point );

        const mt::vec3f & getAt() const;

    public:
        // The 3-D node's elements, then Aspect, Near, Far and At.
        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        void _render( unsigned int _debugMask ) override;
        // Faces At and brings the view up to date; no debug outline.
        bool _activate() override;
        // The view is the inverse of the world matrix, mirrored in x.
        void _updateMatrix3D() override;

    private:
        mt::mat4f m_viewMatrix;
        mt::vec3f m_at;
        RenderObject * m_renderObject;
        mt::vec4f m_renderArea;
    };
}
