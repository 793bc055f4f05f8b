/*
 * Loads a single image through the render engine at the first reference and gives it back at the
 * last. The loader stores only the file name, and the category is put in front of it when the
 * image is loaded. Since compiling succeeds with or without an image, users must check the texture
 * for null.
 */
#include "resources/ResourceTexture.h"

#include "resources/ResourceVisitor.h"

#include "engine/RenderEngine.h"

#include "foundation/Holder.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    ResourceTexture::ResourceTexture( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_texture( nullptr )
    {
    }

    ResourceTexture::~ResourceTexture()
    {
    }

    void * ResourceTexture::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceTexture( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceTexture::accept( ResourceVisitor * _visitor )
    {
        // The cast makes the argument a plain ResourceReference, so it is the base type that
        // selects the visit overload.
        _visitor->visit( static_cast<ResourceReference *>( this ) );
    }

    void ResourceTexture::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) == false )
        {
            return;
        }

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            if( XmlParserElement::element_compare_attribute_key( _element, "Path" ) )
            {
                XmlParserCast::attribute_value_cast( m_fileName, XmlParserElement::element_get_attribute_value( _element ) );
            }
        }
    }

    RenderImageInterface * ResourceTexture::getRenderTexture() const
    {
        return m_texture;
    }

    bool ResourceTexture::_compile()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();

        // With no file name or no render engine the load is skipped and the texture stays null, as
        // the constructor or the last release left it.
        if( m_fileName.empty() == false && renderEngine != nullptr )
        {
            // The render engine logs why when it gives nothing.
            m_texture = renderEngine->loadImage( m_factoryParams.category + m_fileName );
        }

        // Success even without an image, so the reference is counted and the load is not tried
        // again until the resource has been released.
        return true;
    }

    void ResourceTexture::_release()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();

        if( m_texture != nullptr && renderEngine != nullptr )
        {
            renderEngine->releaseImage( m_texture );
        }

        // Without this, a later compile that loads nothing would leave the old, released image in
        // place.
        m_texture = nullptr;
    }
}
