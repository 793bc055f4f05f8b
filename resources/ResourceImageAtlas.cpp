/*
 * Reads File elements into a list of descriptions and, on compile, turns them into frames in the
 * same order, one image per description. The category goes in front of the file name while
 * loading, so _compile and getFilename use the stored name as it is.
 */
#include "resources/ResourceImageAtlas.h"

#include "resources/ResourceVisitor.h"

namespace Tovik
{
    ResourceImageAtlas::ResourceImageAtlas( const ResourceFactoryParam & _params )
        : ResourceImageFrames( _params )
    {
    }

    ResourceImageAtlas::~ResourceImageAtlas()
    {
    }

    void * ResourceImageAtlas::genObject( void * _data )
    {
        // The pointer is turned into a ResourceReference before it becomes void, so a caller must
        // cast it back to that same type.
        ResourceReference * resource = new ResourceImageAtlas( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceImageAtlas::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( static_cast<ResourceReference *>( this ) );
    }

    void ResourceImageAtlas::loader( XmlElement * _element )
    {
        ResourceImage::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) == false )
        {
            return;
        }

        ImageDesc desc;
        desc.readAttributes( _element );

        desc.fileName = m_factoryParams.category + desc.fileName;

        m_imageDescs.push_back( desc );
    }

    bool ResourceImageAtlas::_compile()
    {
        for( const ImageDesc & desc : m_imageDescs )
        {
            ImageFrame frame = this->loadImageFrame( desc.fileName );

            if( frame.image == nullptr )
            {
                // Not compiled: no release would give these back.
                this->releaseFrames();
                return false;
            }

            // From the loaded frame only the image is kept; the size measured from the file is
            // replaced by the written one.
            frame.uv = desc.uv;
            frame.offset = desc.offset;
            frame.maxSize = desc.maxSize;
            frame.size = desc.size;
            frame.isAlpha = desc.isAlpha;

            m_frames.push_back( frame );
        }

        // A resource without File elements compiles too, with no frames.
        return true;
    }

    const std::string & ResourceImageAtlas::getFilename( unsigned int _file ) const
    {
        return m_imageDescs[_file].fileName;
    }

    unsigned int ResourceImageAtlas::getFilenameCount() const
    {
        return static_cast<unsigned int>( m_imageDescs.size() );
    }
}
