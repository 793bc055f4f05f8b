/*
 * Loads a mesh resource and an optional image by name and draws them as one object of the render
 * engine. Loading stores just the names; compiling turns them into resources and builds a render
 * object with a single pass, which drawing then refreshes with the current matrix and vertices.
 * Updating advances the mesh's time, so its vertices can differ from one draw to the next.
 * Releasing gives back what compiling took.
 */
#include "nodes/RenderMesh.h"

#include "resources/HeldResource.h"

#include "engine/HeldRenderObject.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceMesh.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute Name; the last one wins.
        void s_readName( XmlElement * _element, std::string & _value )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Name" ) == true )
                {
                    XmlParserCast::attribute_value_cast( _value, _element->getAttributeValue() );
                }
            }
        }
    }

    RenderMesh::RenderMesh()
        : m_resourceMesh( nullptr )
        , m_image( nullptr )
        , m_renderObject( nullptr )
    {
    }

    RenderMesh::~RenderMesh()
    {
    }

    // The pointer is converted to Node before it becomes void, so whoever receives it has to cast
    // it back to Node and not to RenderMesh.
    void * RenderMesh::genObject( void * _data )
    {
        (void)_data;
        RenderMesh * mesh = new RenderMesh();
        mesh->setType( "RenderMesh" );
        return static_cast<Node *>( mesh );
    }

    void RenderMesh::loader( XmlElement * _element )
    {
        // The base class sees the element first, even a null one; the two titles below are read in
        // addition to its own.
        SceneNode3D::loader( _element );
        if( _element == nullptr )
        {
            return;
        }
        if( _element->compareTitle( "Resource" ) == true )
        {
            s_readName( _element, m_resourceName );
        }
        else if( _element->compareTitle( "ImageMap" ) == true )
        {
            s_readName( _element, m_imageName );
        }
    }

    const std::string & RenderMesh::getResourceName() const
    {
        return m_resourceName;
    }

    const std::string & RenderMesh::getImageName() const
    {
        return m_imageName;
    }

    ResourceMesh * RenderMesh::getResourceMesh() const
    {
        return m_resourceMesh;
    }

    ResourceImage * RenderMesh::getImageResource() const
    {
        return m_image;
    }

    // Fails when the base fails, when no mesh name was loaded or when the mesh can't be found. A
    // missing render engine or image is not a failure.
    bool RenderMesh::_compile()
    {
        if( SceneNode3D::_compile() == false || m_resourceName.empty() == true )
        {
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        m_resourceMesh = resources != nullptr ? resources->getResourceT<ResourceMesh>( m_resourceName ) : nullptr;
        if( m_resourceMesh == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error: Can't find mesh resource \"%s\"", m_resourceName.c_str() );
            return false;
        }

        // Without an engine the node still compiles and keeps its mesh, but m_renderObject stays
        // null and _render returns early.
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            m_renderObject = renderEngine->createRenderObject();
            m_renderObject->vertices = m_resourceMesh->getVertexData();

            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            pass.indices = m_resourceMesh->getIndexData();
            // One times the source plus zero times the destination: the mesh replaces what was
            // behind it, with no blending.
            pass.blendSrc = BF_ONE;
            pass.blendDst = BF_ZERO;
            pass.textureStages = 1;
            m_renderObject->passes.push_back( pass );
        }

        if( m_imageName.empty() == false && resources != nullptr )
        {
            // Without its image the mesh is drawn untextured.
            m_image = resources->getResourceT<ResourceImage>( m_imageName );
            if( m_renderObject != nullptr )
            {
                // Index 0 is the pass pushed above; a render object made here has it by now, so
                // the null check on the object is enough.
                m_renderObject->passes[0].textureStage[0].image = m_image;
            }
        }
        return true;
    }

    void RenderMesh::_release()
    {
        // The node's own resources go before the base class is released, the reverse of the order
        // in _compile.
        releaseAll_();
        SceneNode3D::_release();
    }

    void RenderMesh::releaseAll_()
    {
        releaseHeldResource( m_image );
        releaseHeldRenderObject( m_renderObject );
        releaseHeldResource( m_resourceMesh );
    }

    void RenderMesh::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr || m_renderObject == nullptr || m_resourceMesh == nullptr )
        {
            return;
        }
        // The matrix and the vertices are set again for each draw, because the node may have moved
        // and _update may have advanced the mesh since the last one.
        m_renderObject->setWorldTransform = true;
        m_renderObject->worldTransform = getWorldMatrix3D();
        m_renderObject->vertices = m_resourceMesh->getVertexData();
        renderEngine->renderObject( m_renderObject );
    }

    void RenderMesh::_update( float _timing )
    {
        // When updateTurns_ answers false the mesh's time stands still for this update as well.
        if( updateTurns_( _timing ) == false )
        {
            return;
        }
        if( m_resourceMesh != nullptr )
        {
            m_resourceMesh->addTiming( _timing );
        }
    }
}
