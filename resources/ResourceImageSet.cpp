/*
 * Cuts one image file into frames that share its image and differ in their rectangles. The loader
 * collects a File description and one rectangle for each Frame element, and _compile loads the
 * image and works out the pixel size of each rectangle. Entry i of m_frameUVs belongs to entry i
 * of m_frameSizes. The descriptions survive a release, so the resource can compile again without
 * its XML.
 */
#include "resources/ResourceImageSet.h"

#include "resources/ResourceVisitor.h"

#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    namespace
    {
        ResourceImageDefault::ImageDesc s_setFileDefaults()
        {
            // ImageDesc itself starts with a maxSize of -1, -1; a set starts from 0, 0, and
            // _compile copies the value without testing for a negative component.
            ResourceImageDefault::ImageDesc desc;
            desc.maxSize = mt::vec2f( 0.f, 0.f );
            return desc;
        }
    }

    ResourceImageSet::ResourceImageSet( const ResourceFactoryParam & _params )
        : ResourceImage( _params )
        , m_file( s_setFileDefaults() )
    {
    }

    ResourceImageSet::~ResourceImageSet()
    {
    }

    void * ResourceImageSet::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceImageSet( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceImageSet::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceImageSet::loader( XmlElement * _element )
    {
        ResourceImage::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) )
        {
            // Reset first, so that a second File element replaces the earlier one whole instead of
            // inheriting the attributes it leaves out.
            m_file = s_setFileDefaults();
            m_file.readAttributes( _element );
        }
        else if( XmlParserElement::element_compare_title( _element, "Frame" ) )
        {
            mt::vec4f uv;

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, "UV" ) )
                {
                    XmlParserCast::attribute_value_cast( uv, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }

            // Added even when the element has no UV, so frame indices follow the order of the
            // Frame elements.
            m_frameUVs.push_back( uv );
        }
    }

    bool ResourceImageSet::_compile()
    {
        ImageFrame frame = this->loadImageFrame( m_factoryParams.category + m_file.fileName );

        if( frame.image == nullptr )
        {
            return false;
        }

        if( m_frameUVs.empty() == true )
        {
            // Nothing to hand out; the image must not stay held by a
            // resource that is not compiled.
            this->releaseImageFrame( frame );
            return false;
        }

        const mt::vec2f imageSize = frame.size;

        frame.uv = m_file.uv;
        frame.offset = m_file.offset;
        frame.maxSize = m_file.maxSize;
        // The File UV scales the image first and each rectangle scales that result. On a 512 x 256
        // image, File UV 0, 0, 0.5, 1 gives 256 x 256, and a Frame UV of 0, 0, 0.25, 0.5 then
        // gives 64 x 128.
        frame.size = mt::vec2f( ( m_file.uv.z - m_file.uv.x ) * imageSize.x, ( m_file.uv.w - m_file.uv.y ) * imageSize.y );

        // A release keeps the sizes, so without this a second compile would append a second set
        // after the first.
        m_frameSizes.clear();

        for( const mt::vec4f & rect : m_frameUVs )
        {
            m_frameSizes.push_back( mt::vec2f( ( rect.z - rect.x ) * frame.size.x, ( rect.w - rect.y ) * frame.size.y ) );
        }

        // Stored last, so a compile that fails leaves m_frame untouched.
        m_frame = frame;

        return true;
    }

    void ResourceImageSet::_release()
    {
        this->releaseImageFrame( m_frame );
        // getImage answers null from here until the next successful compile.
        m_frame.image = nullptr;
    }

    unsigned int ResourceImageSet::getCount() const
    {
        // Counted from the loaded descriptions, so it is known before any compile, while the sizes
        // exist only after one has succeeded.
        return static_cast<unsigned int>( m_frameUVs.size() );
    }

    const mt::vec2f & ResourceImageSet::getMaxSize( unsigned int _frame ) const
    {
        return m_frameSizes[_frame];
    }

    const mt::vec2f & ResourceImageSet::getSize( unsigned int _frame ) const
    {
        return m_frameSizes[_frame];
    }

    const mt::vec2f & ResourceImageSet::getOffset( unsigned int ) const
    {
        return m_file.offset;
    }

    const mt::vec4f & ResourceImageSet::getUV( unsigned int _frame ) const
    {
        return m_frameUVs[_frame];
    }

    bool ResourceImageSet::isAlpha( unsigned int ) const
    {
        return true;
    }

    RenderImageInterface * ResourceImageSet::getImage( unsigned int ) const
    {
        return m_frame.image;
    }

    const std::string & ResourceImageSet::getFilename( unsigned int ) const
    {
        return m_file.fileName;
    }

    unsigned int ResourceImageSet::getFilenameCount() const
    {
        return 1;
    }
}
