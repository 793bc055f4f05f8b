/*
 * Cuts one image into a grid of cells and answers a texture rectangle for each. The loader keeps
 * the File description and the Cell counts; _compile checks the grid, loads the image, works out
 * the cell size and fills m_cellUVs. The cells share the one render image in m_frame, so most
 * getters ignore the frame index and only getUV depends on it. The failing paths of _compile
 * return before m_cellUVs or m_frame is touched.
 */
#include "resources/ResourceImageCell.h"

#include "resources/ResourceVisitor.h"

#include "foundation/LoggerOperator.h"

#include <cstdint>

namespace Tovik
{
    namespace
    {
        // Zero in both sizes stands for "not written": _compile looks for it when it decides
        // whether to take the size from the image.
        ResourceImageDefault::ImageDesc s_cellFileDefaults()
        {
            ResourceImageDefault::ImageDesc desc;
            desc.maxSize = mt::vec2f( 0.f, 0.f );
            desc.size = mt::vec2f( 0.f, 0.f );
            return desc;
        }

        // More cells than this cannot be meant: a negative X or Y reads as a
        // number near 2^32, and the grid's rectangles would not fit in memory.
        const uint64_t s_maxCells = uint64_t( 1 ) << 24;
    }

    ResourceImageCell::ResourceImageCell( const ResourceFactoryParam & _params )
        : ResourceImage( _params )
        , m_numX( 0 )
        , m_numY( 0 )
        , m_file( s_cellFileDefaults() )
    {
    }

    ResourceImageCell::~ResourceImageCell()
    {
    }

    void * ResourceImageCell::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceImageCell( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceImageCell::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceImageCell::loader( XmlElement * _element )
    {
        ResourceImage::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) )
        {
            // Starting again from the defaults keeps attributes of an earlier File element from
            // leaking into this one.
            m_file = s_cellFileDefaults();
            m_file.readAttributes( _element );
        }
        else if( XmlParserElement::element_compare_title( _element, "Cell" ) )
        {
            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );

                if( XmlParserElement::element_compare_attribute_key( _element, "X" ) )
                {
                    XmlParserCast::attribute_value_cast( m_numX, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "Y" ) )
                {
                    XmlParserCast::attribute_value_cast( m_numY, value );
                }
            }
        }
    }

    bool ResourceImageCell::_compile()
    {
        // Multiplied in 64 bits, because 65536 x 65536 is 2^32 and would wrap to 0 in 32 bits,
        // passing the check below as an empty grid.
        const uint64_t cells = uint64_t( m_numX ) * m_numY;

        if( cells > s_maxCells )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" has an invalid cell grid %u x %u"
                , this->getName().c_str(), m_numX, m_numY );
            return false;
        }

        // The image is loaded after the grid check, so a refused grid has nothing to give back.
        ImageFrame frame = this->loadImageFrame( m_factoryParams.category + m_file.fileName );

        if( frame.image == nullptr )
        {
            return false;
        }

        frame.uv = m_file.uv;
        frame.maxSize = m_file.maxSize;
        frame.offset = m_file.offset;

        // The size of the loaded image wins; the written Size counts only when the image reports 0
        // x 0.
        if( frame.size.x == 0.f && frame.size.y == 0.f )
        {
            frame.size = m_file.size;
        }

        // Without a written MaxSize the full area is the image itself. This has to come after the
        // size is settled and before both are divided by the grid.
        if( frame.maxSize.x == 0.f && frame.maxSize.y == 0.f )
        {
            frame.maxSize = frame.size;
        }

        frame.isAlpha = m_file.isAlpha;

        // The rectangles of an earlier compile stay through a release, so they are dropped here
        // before new ones are added.
        m_cellUVs.clear();

        // A grid without columns or rows has no cells and nothing to divide by.
        if( cells != 0 )
        {
            const float numX = static_cast<float>( m_numX );
            const float numY = static_cast<float>( m_numY );

            // From here on the sizes are those of one cell: a 256 x 128 image with a 4 x 2 grid
            // gives 64 x 64.
            frame.size = mt::vec2f( frame.size.x / numX, frame.size.y / numY );
            frame.maxSize = mt::vec2f( frame.maxSize.x / numX, frame.maxSize.y / numY );

            m_cellUVs.reserve( static_cast<size_t>( cells ) );

            for( unsigned int i = 0; i != cells; ++i )
            {
                // The remainder is the column and the quotient the row. In a 4 x 2 grid cell 5 has
                // k = 1 and m = 1, which gives the rectangle (0.25, 0.5, 0.5, 1).
                const float k = static_cast<float>( i % m_numX );
                const float m = static_cast<float>( i / m_numX );

                m_cellUVs.push_back( mt::vec4f( k / numX, m / numY, ( k + 1.f ) / numX, ( m + 1.f ) / numY ) );
            }
        }

        m_frame = frame;

        return true;
    }

    void ResourceImageCell::_release()
    {
        this->releaseImageFrame( m_frame );
        // releaseImageFrame skips a null image, so a second release does nothing.
        m_frame.image = nullptr;
    }

    unsigned int ResourceImageCell::getCount() const
    {
        return static_cast<unsigned int>( m_cellUVs.size() );
    }

    const mt::vec2f & ResourceImageCell::getMaxSize( unsigned int ) const
    {
        return m_frame.size;
    }

    const mt::vec2f & ResourceImageCell::getSize( unsigned int ) const
    {
        return m_frame.size;
    }

    const mt::vec2f & ResourceImageCell::getOffset( unsigned int ) const
    {
        return m_file.offset;
    }

    const mt::vec4f & ResourceImageCell::getUV( unsigned int _frame ) const
    {
        return m_cellUVs[_frame];
    }

    bool ResourceImageCell::isAlpha( unsigned int ) const
    {
        return m_file.isAlpha;
    }

    RenderImageInterface * ResourceImageCell::getImage( unsigned int ) const
    {
        return m_frame.image;
    }

    const std::string & ResourceImageCell::getFilename( unsigned int ) const
    {
        // The name as written, without the category that _compile puts in front; there is one
        // file, so the index is ignored.
        return m_file.fileName;
    }

    unsigned int ResourceImageCell::getFilenameCount() const
    {
        return 1;
    }

    unsigned int ResourceImageCell::getNumX() const
    {
        return m_numX;
    }

    unsigned int ResourceImageCell::getNumY() const
    {
        return m_numY;
    }
}
