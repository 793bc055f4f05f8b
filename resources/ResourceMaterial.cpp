/*
 * Turns a small XML description into a Material, a texture pointer and a packed colour. The pack
 * entry only supplies the file's path, through loader. _compile parses that file, with
 * loaderMaterial_ collecting the texture's name and the colour, and then asks the ResourceManager
 * for the image by that name. The reference taken there is held in m_textureResource until
 * _release gives it back, and the texture pointer in m_material is dropped with it.
 */
#include "resources/ResourceMaterial.h"

#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute of that name; the last one wins.
        template<class T>
        void s_readAttribute( XmlElement * _element, const char * _key, T & _value )
        {
            // An element without the attribute leaves _value untouched, so the caller's earlier
            // value serves as the default.
            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, _key ) )
                {
                    XmlParserCast::attribute_value_cast( _value, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
        }

        // The colour of a material whose file has no Color element.
        const ColourValue s_white( 1.f, 1.f, 1.f, 1.f );
    }

    ResourceMaterial::ResourceMaterial( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_textureResource( nullptr )
        , m_colour( s_white )
    {
    }

    ResourceMaterial::~ResourceMaterial()
    {
    }

    void * ResourceMaterial::genObject( void * _data )
    {
        // Converted to ResourceReference * before it becomes void *, because the receiver casts
        // the void * back to exactly that type.
        ResourceReference * resource = new ResourceMaterial( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceMaterial::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceMaterial::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) )
        {
            s_readAttribute( _element, "Path", m_filename );
        }
    }

    const std::string & ResourceMaterial::getFilename() const
    {
        return m_filename;
    }

    const Material & ResourceMaterial::getMaterial() const
    {
        return m_material;
    }

    // A copy, unlike the const overload's reference: it does not follow a later compile or
    // release, and its texture pointer is only good while this resource keeps its image.
    Material ResourceMaterial::getMaterial()
    {
        return m_material;
    }

    const std::string & ResourceMaterial::getTextureName() const
    {
        return m_textureName;
    }

    const ColourValue & ResourceMaterial::getColour() const
    {
        return m_colour;
    }

    bool ResourceMaterial::_compile()
    {
        // The file says it all again at every compile.
        m_textureName.clear();
        // The parse writes only what the file contains. Without this reset, a Color element
        // removed from the file between two compiles would leave the old colour in force.
        m_colour = s_white;

        XmlEngine * xmlEngine = Holder<XmlEngine>::get();
        const bool parsed = xmlEngine != nullptr
            && xmlEngine->parseXmlFile( m_factoryParams.category + m_filename, makeXmlElementListener( this, &ResourceMaterial::loaderMaterial_ ) );
        if( parsed == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Parse material xml failed \"%s\". Can't compile material", m_filename.c_str() );
            return false;
        }

        // Back to no texture and the default colour, so a refusal below leaves nothing from an
        // earlier compile.
        m_material = Material();

        ResourceManager * resources = Holder<ResourceManager>::get();
        if( m_textureName.empty() == false && resources != nullptr )
        {
            // A name that names nothing leaves the material without a texture
            // (the manager has said so); a resource of another kind under the
            // name cannot serve as one, and the material refuses to compile.
            ResourceReference * named = resources->getResource( m_textureName );
            // The cast of a null pointer is null too, so the test below needs named to tell an
            // absent resource from one of the wrong kind.
            m_textureResource = dynamic_cast<ResourceImage *>( named );
            if( named != nullptr && m_textureResource == nullptr )
            {
                // Given back here because m_textureResource is null by now, and _release would
                // find nothing to return.
                resources->releaseResource( named );
                LoggerOperator( __FILE__, 0 )( "Warning: Material texture \"%s\" in \"%s\" is not an image. Can't compile material"
                    , m_textureName.c_str(), m_filename.c_str() );
                return false;
            }

            // An image kind may compile with no frame at all (an empty atlas).
            if( m_textureResource != nullptr && m_textureResource->getCount() != 0 )
            {
                // The image pointer is borrowed from the texture resource; the reference held in
                // m_textureResource covers it.
                m_material.texture = m_textureResource->getImage( 0 );
            }
        }

        m_material.color = m_colour.getAsARGB();
        return true;
    }

    void ResourceMaterial::_release()
    {
        this->releaseTexture_();
    }

    void ResourceMaterial::releaseTexture_()
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( m_textureResource != nullptr && resources != nullptr )
        {
            resources->releaseResource( m_textureResource );
        }
        // Cleared even when there is no manager to give the reference back to, so a second call
        // does nothing.
        m_textureResource = nullptr;
        m_material.texture = nullptr;
    }

    // Called back while _compile parses. It only records the name; the image is taken once the
    // whole file is read, so of several Texture elements just the last one's is ever requested.
    void ResourceMaterial::loaderMaterial_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Texture" ) )
        {
            s_readAttribute( _element, "Name", m_textureName );
        }
        else if( XmlParserElement::element_compare_title( _element, "Color" ) )
        {
            s_readAttribute( _element, "Value", m_colour );
        }
    }
}
