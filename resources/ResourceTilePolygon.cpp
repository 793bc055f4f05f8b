/*
 * Turns the XML of a terrain style into names and angle ranges, then into counted image references
 * while the style is compiled. Loading stores only strings and numbers, and the image pointers are
 * filled by _compile through takeImage_. The fill and plug images are required, while a
 * declaration's images may be missing. A failed compile and a normal release both end in
 * releaseImages_, which gives the references back and nulls the pointers but keeps the
 * declarations, so the style can be compiled again.
 */
#include "resources/ResourceTilePolygon.h"

#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    ResourceTilePolygon::ResourceTilePolygon( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_image( nullptr )
        , m_plugImage( nullptr )
    {
    }

    // Returns no images: the references go back through releaseImages_, which is not called here.
    ResourceTilePolygon::~ResourceTilePolygon()
    {
    }

    // _data must point to a ResourceFactoryParam. The new object is converted to ResourceReference
    // first, so the void pointer holds the base address and has to be cast back to
    // ResourceReference, not to the derived class.
    void * ResourceTilePolygon::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceTilePolygon( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceTilePolygon::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    // Handles one element a call. Each Tile element adds a declaration, while a repeated ImageMap
    // or TileJunc overwrites the name read before.
    void ResourceTilePolygon::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "Tile" ) )
        {
            loaderTile_( _element );
            return;
        }

        // At most one of the two flags is true, and each attribute is accepted only under its own
        // title: an Image on ImageMap or a Name on TileJunc is ignored.
        const bool imageMap = XmlParserElement::element_compare_title( _element, "ImageMap" );
        const bool tileJunc = imageMap == false && XmlParserElement::element_compare_title( _element, "TileJunc" );
        if( imageMap == false && tileJunc == false )
        {
            return;
        }

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );
            if( imageMap == true && XmlParserElement::element_compare_attribute_key( _element, "Name" ) )
            {
                XmlParserCast::attribute_value_cast( m_resourceName, value );
            }
            else if( tileJunc == true && XmlParserElement::element_compare_attribute_key( _element, "Image" ) )
            {
                XmlParserCast::attribute_value_cast( m_junkName, value );
            }
        }
    }

    void ResourceTilePolygon::loaderTile_( XmlElement * _element )
    {
        // A bound that is not given is 0.
        TileDecl decl;
        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );
            if( XmlParserElement::element_compare_attribute_key( _element, "MinAngle" ) )
            {
                XmlParserCast::attribute_value_cast( decl.minAngle, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "MaxAngle" ) )
            {
                XmlParserCast::attribute_value_cast( decl.maxAngle, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "Image" ) )
            {
                XmlParserCast::attribute_value_cast( decl.imageName, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "ImageBack" ) )
            {
                XmlParserCast::attribute_value_cast( decl.imageBackName, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "JuncImage" ) )
            {
                XmlParserCast::attribute_value_cast( decl.juncImageName, value );
            }
        }
        // Added only after all attributes are read, so their order in the element does not matter.
        // The angles are stored as given, without a check that the range is in order.
        m_tileDecls.push_back( decl );
    }

    // Adds no reference: the pointer belongs to the style and must not be used after its release.
    ResourceImage * ResourceTilePolygon::getImage() const
    {
        return m_image;
    }

    ResourceImage * ResourceTilePolygon::getPlugImage() const
    {
        return m_plugImage;
    }

    // The list itself is stable between compiles, but the image pointers inside it are filled by
    // _compile and nulled by releaseImages_.
    const std::vector<TileDecl> & ResourceTilePolygon::getTileDecls() const
    {
        return m_tileDecls;
    }

    const std::string & ResourceTilePolygon::getResourceName() const
    {
        return m_resourceName;
    }

    const std::string & ResourceTilePolygon::getJunkName() const
    {
        return m_junkName;
    }

    // Each non-null result is a reference the caller has to store where releaseImages_ will find
    // it. Taking the same name twice gives two references, to be given back separately.
    ResourceImage * ResourceTilePolygon::takeImage_( const std::string & _name )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( resources == nullptr || _name.empty() == true )
        {
            return nullptr;
        }
        return resources->getResourceT<ResourceImage>( _name );
    }

    bool ResourceTilePolygon::_compile()
    {
        m_image = takeImage_( m_resourceName );
        // Nothing has been taken at this point, so this exit needs no release.
        if( m_image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Image resource not getting \"%s\"", m_resourceName.c_str() );
            return false;
        }

        m_plugImage = takeImage_( m_junkName );
        if( m_plugImage == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Image resource not getting \"%s\"", m_junkName.c_str() );
            // A failed compile is never released: what it took goes back now.
            releaseImages_();
            return false;
        }

        for( TileDecl & decl : m_tileDecls )
        {
            // Slots and names are paired by index, so both arrays must keep the same order: at i =
            // 1 the image named by juncImageName goes into juncImage. A new image kind needs an
            // entry in both arrays, a larger loop bound and a reset in releaseImages_.
            ResourceImage * TileDecl::* const slots[3] = { &TileDecl::image, &TileDecl::juncImage, &TileDecl::imageBack };
            const std::string * const names[3] = { &decl.imageName, &decl.juncImageName, &decl.imageBackName };
            for( int i = 0; i != 3; ++i )
            {
                ResourceImage * image = takeImage_( *names[i] );
                // A null is written to the slot too, but only real images enter m_images. Two
                // declarations that each name just Image and JuncImage therefore leave four
                // entries in the list and two null imageBack pointers.
                decl.*slots[i] = image;
                if( image != nullptr )
                {
                    m_images.push_back( image );
                }
            }
        }
        return true;
    }

    void ResourceTilePolygon::_release()
    {
        releaseImages_();
    }

    // Shared by _release and by the compile that fails on the plug image.
    void ResourceTilePolygon::releaseImages_()
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( resources != nullptr )
        {
            // The list is walked instead of the declarations' slots because it holds one entry per
            // reference. Releasing through the slots as well would give each image back twice.
            for( ResourceImage * image : m_images )
            {
                resources->releaseResource( image );
            }
            resources->releaseResource( m_plugImage );
            resources->releaseResource( m_image );
        }
        // Cleared even when there is no manager, so that a later compile starts from an empty list
        // and does not mix old entries with new ones.
        m_images.clear();
        m_plugImage = nullptr;
        m_image = nullptr;
        // The slots hold copies of the pointers just given back, so they are nulled to keep
        // readers of getTileDecls from using them. Names and angles stay for the next compile.
        for( TileDecl & decl : m_tileDecls )
        {
            decl.image = nullptr;
            decl.juncImage = nullptr;
            decl.imageBack = nullptr;
        }
    }
}
