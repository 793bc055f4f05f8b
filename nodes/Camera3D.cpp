/*
 * Turns a 3-D node's world matrix into a view matrix and queues it with the frustum's projection.
 * The loader stores the point to look at, activation turns it into a direction, and
 * _updateMatrix3D derives the view from the resulting transform. Drawing asks for the matrices
 * afresh, so a moved camera or parent shows in the same frame.
 */
#include "nodes/Camera3D.h"

#include "engine/HeldRenderObject.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute Value; the last one wins.
        template<class T>
        bool s_readValue( XmlElement * _element, T & _value )
        {
            // The result tells whether the attribute was present, so a caller can keep its default
            // when it is missing.
            bool found = false;
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( _value, _element->getAttributeValue() );
                    found = true;
                }
            }
            return found;
        }
    }

    Camera3D::Camera3D()
        : m_viewMatrix( mt::mat4f::identity() )
        , m_at( 0.f, 0.f, 0.f )
        , m_renderObject( nullptr )
        , m_renderArea( 0.f, 0.f, 0.f, 0.f )
    {
    }

    Camera3D::~Camera3D()
    {
    }

    void * Camera3D::genObject( void * _data )
    {
        (void)_data;
        Camera3D * camera = new Camera3D();
        camera->setType( "Camera3D" );
        // The cast comes before the conversion to void *: with several bases the Node part may lie
        // at another address, and only a pointer made from Node * may be cast back to it.
        return static_cast<Node *>( camera );
    }

    mt::mat4f Camera3D::getViewMatrix()
    {
        SceneNode3D * parent = parent3D_();
        // Without a 3-D parent the identity stands in, so the local transform serves as the world
        // one.
        updateMatrix3D( parent != nullptr ? parent->getWorldMatrix3D() : mt::mat4f::identity() );
        return m_viewMatrix;
    }

    mt::mat4f Camera3D::getProjectionMatrix()
    {
        return getProjectionMtx();
    }

    mt::vec4f Camera3D::getRenderArea()
    {
        return m_renderArea;
    }

    void Camera3D::lookAt( const mt::vec3f & _point )
    {
        setDirection3D( _point - getLocalPosition3D() );
    }

    const mt::vec3f & Camera3D::getAt() const
    {
        return m_at;
    }

    void Camera3D::loader( XmlElement * _element )
    {
        SceneNode3D::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        float value = 0.f;
        if( _element->compareTitle( "Aspect" ) == true )
        {
            if( s_readValue( _element, value ) == true )
            {
                setAspect( value );
            }
        }
        else if( _element->compareTitle( "Near" ) == true )
        {
            if( s_readValue( _element, value ) == true )
            {
                setNear( value );
            }
        }
        else if( _element->compareTitle( "Far" ) == true )
        {
            if( s_readValue( _element, value ) == true )
            {
                setFar( value );
            }
        }
        else if( _element->compareTitle( "At" ) == true )
        {
            s_readValue( _element, m_at );
        }
    }

    bool Camera3D::_compile()
    {
        if( SceneNode3D::_compile() == false )
        {
            return false;
        }
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            // Without a render engine the camera still compiles; the object stays null and _render
            // does nothing.
            m_renderObject = renderEngine->createRenderObject();
        }
        return true;
    }

    void Camera3D::_release()
    {
        releaseHeldRenderObject( m_renderObject );
        SceneNode3D::_release();
    }

    void Camera3D::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr || m_renderObject == nullptr )
        {
            return;
        }
        m_renderObject->setViewTransform = true;
        m_renderObject->viewTransform = getViewMatrix();
        m_renderObject->setProjTransform = true;
        m_renderObject->projTransform = getProjectionMatrix();
        renderEngine->renderObject( m_renderObject );
    }

    bool Camera3D::_activate()
    {
        // Facing waits until activation because the direction depends on the local position too,
        // so the file may give the two in either order. With At left at the origin, a camera at
        // (0, 0, -10) gets the direction (0, 0, 10).
        lookAt( m_at );
        getViewMatrix();
        return true;
    }

    void Camera3D::_updateMatrix3D()
    {
        const mt::mat4f & world = Allocator3D::getWorldMatrix3D();
        // A failed inversion also returns before the mirroring, which would otherwise flip the
        // kept view once more, and before recalc.
        if( mt::inv_m4( m_viewMatrix, world ) == false )
        {
            // A matrix scaled flat has no inverse: the last view stays.
            return;
        }
        for( int row = 0; row != 4; ++row )
        {
            // Negates the first entry of all four rows, so a 2 in the last row becomes -2.
            m_viewMatrix[row][0] = -m_viewMatrix[row][0];
        }
        recalc( world );
    }
}
