/*
 * Turns a node's world position into the rectangle of layer coordinates on screen and into the
 * matrix that shifts layer points by its begin corner. Setters and moves only raise stale flags;
 * getViewMatrix asks getViewport, which rebuilds the rectangle through updateViewport when needed.
 * The frame step pulls the camera towards a target node, holds it inside the bounds if they are
 * set, and writes the result back as its position.
 */
#include "scene/Camera2D.h"

#include "foundation/XmlElement.h"

#include <cmath>

namespace Tovik
{
    namespace
    {
        // A camera made from a description gets a size until someone sets
        // one: the engine's usual content resolution.
        const mt::vec2f s_defaultViewportSize( 1024.f, 768.f );
        // Both bounds until setBounds replaces them; only setBounds
        // switches the bounds on.
        const mt::vec2f s_defaultBounds( 512.f, 368.f );
        // Targets closer than this (pixels) are not followed.
        const float s_followThreshold = 0.01f;
    }

    Camera2D::Camera2D()
        : m_invalidateViewport( true )
        , m_viewportSize( s_defaultViewportSize )
        , m_target( nullptr )
        , m_targetFollowing( false )
        , m_boundsEnabled( false )
        , m_followForce( 0.f )
        , m_boundsMin( s_defaultBounds )
        , m_boundsMax( s_defaultBounds )
        , m_viewMatrix( mt::mat4f::identity() )
        , m_invalidateViewMatrix( true )
        , m_parallax( 1.f, 1.f )
        , m_offset( 0.f, 0.f )
        , m_projectionMatrix( mt::mat4f::identity() )
        , m_renderArea( 0.f, 0.f, 0.f, 0.f )
    {
    }

    Camera2D::~Camera2D()
    {
    }

    void * Camera2D::genObject( void * _data )
    {
        (void)_data;
        Camera2D * camera = new Camera2D();
        camera->setType( "Camera2D" );
        // With two bases, the address of the Node part may differ from that of the whole object.
        // The void pointer carries the Node address, so it must be cast back to Node, not to
        // Camera2D.
        return static_cast<Node *>( camera );
    }

    mt::mat4f Camera2D::getViewMatrix()
    {
        if( m_invalidateViewMatrix == true )
        {
            // Read through getViewport so that a stale rectangle is rebuilt first. The inverse
            // brings the begin corner to the origin: begin (100, 50) gives a shift of (-100, -50).
            const Viewport & viewport = getViewport();
            mt::mat4f translation = mt::mat4f::identity();
            translation.v3.x = viewport.begin.x;
            translation.v3.y = viewport.begin.y;
            // A pure translation is never singular.
            mt::inv_m4( m_viewMatrix, translation );
            m_invalidateViewMatrix = false;
        }
        return m_viewMatrix;
    }

    mt::mat4f Camera2D::getProjectionMatrix()
    {
        return m_projectionMatrix;
    }

    mt::vec4f Camera2D::getRenderArea()
    {
        return m_renderArea;
    }

    const Viewport & Camera2D::getViewport()
    {
        if( m_invalidateViewport == true )
        {
            updateViewport();
        }
        return m_viewport;
    }

    void Camera2D::setViewportSize( const mt::vec2f & _size )
    {
        m_viewportSize = _size;
        // The viewport's end corner depends on the size as much as the view
        // matrix does.
        invalidateViewport();
    }

    const mt::vec2f & Camera2D::getViewportSize() const
    {
        return m_viewportSize;
    }

    void Camera2D::setParallax( const mt::vec2f & _parallax )
    {
        m_parallax = _parallax;
        invalidateViewport();
    }

    const mt::vec2f & Camera2D::getParallax() const
    {
        return m_parallax;
    }

    void Camera2D::setOffset( const mt::vec2f & _offset )
    {
        m_offset = _offset;
        invalidateViewport();
    }

    const mt::vec2f & Camera2D::getOffset() const
    {
        return m_offset;
    }

    void Camera2D::setTarget( Node * _target )
    {
        m_target = _target;
    }

    Node * Camera2D::getTarget() const
    {
        return m_target;
    }

    void Camera2D::enableTargetFollowing( bool _enable, float _force )
    {
        m_targetFollowing = _enable;
        m_followForce = _force;
    }

    void Camera2D::setBounds( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom )
    {
        // The limits are for the centre, not the edges: an area from (0, 0) to (2048, 768) with a
        // 1024 by 768 viewport allows centres from (512, 384) to (1536, 384). Set the viewport
        // size first, since a later change does not recompute them.
        m_boundsMin = _leftTop + m_viewportSize * 0.5f;
        m_boundsMax = _rightBottom - m_viewportSize * 0.5f;
        m_boundsEnabled = true;
    }

    void Camera2D::invalidateViewport()
    {
        m_invalidateViewport = true;
        m_invalidateViewMatrix = true;
    }

    void Camera2D::invalidateViewMatrix()
    {
        m_invalidateViewMatrix = true;
    }

    bool Camera2D::isInvalidateViewport() const
    {
        return m_invalidateViewport;
    }

    bool Camera2D::isInvalidateViewMatrix() const
    {
        return m_invalidateViewMatrix;
    }

    void Camera2D::updateViewport()
    {
        const mt::vec2f & position = getWorldPosition();
        // Parallax scales the corner, not the size: centre (612, 384), size 1024 by 768 and
        // parallax (0.5, 1) with no offset give begin (50, 0) and end (1074, 768).
        m_viewport.begin = mt::mul_v2_v2( position - m_viewportSize * 0.5f, m_parallax ) + m_offset;
        m_viewport.end = m_viewport.begin + m_viewportSize;
        // The view matrix keeps its own flag, so reading the viewport alone does not hide that the
        // matrix is still stale.
        m_invalidateViewport = false;
    }

    void Camera2D::loader( XmlElement * _element )
    {
        Allocator2D::loader( _element );
    }

    bool Camera2D::_activate()
    {
        return true;
    }

    void Camera2D::_update( float _timing )
    {
        if( m_targetFollowing == false || m_target == nullptr )
        {
            return;
        }

        const mt::vec2f & position = getWorldPosition();
        const mt::vec2f & target = m_target->getWorldPosition();
        mt::vec2f delta = target - position;
        float length = mt::length_v2( delta );
        // Also keeps the division by length below away from zero.
        if( length < s_followThreshold )
        {
            return;
        }

        // Milliseconds: a force of 1 closes a thousandth of the distance
        // each millisecond.
        float step = m_followForce * length * _timing * 0.001f;
        // A long frame would overshoot, so it ends on the target instead. With force 5 and a
        // distance of 100, 16 ms give a step of 8, while 250 ms would give 125.
        mt::vec2f centre = step > length ? target : position + delta / length * step;

        if( m_boundsEnabled == true )
        {
            for( int i = 0; i != 2; ++i )
            {
                if( centre[i] < m_boundsMin[i] )
                {
                    centre[i] = m_boundsMin[i];
                }
                else if( centre[i] > m_boundsMax[i] )
                {
                    centre[i] = m_boundsMax[i];
                }
            }
        }

        // Whole pixels keep the layers' texels from shimmering.
        centre.x = std::floor( centre.x + 0.5f );
        centre.y = std::floor( centre.y + 0.5f );
        setLocalPosition( centre );
    }

    void Camera2D::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();
        // Without this a moved camera would go on returning the viewport and view matrix of its
        // old place.
        invalidateViewport();
    }
}
