/*
 * Keeps one code-made image that moves between the render system and a PNG cache file.
 * setRenderImage fills m_frame, _release saves the image and sets m_cached, and _compile reads the
 * file back and clears the flag. The flag is set only after a successful save, so it tells both
 * _compile and the destructor that there is a file to use.
 */
#include "resources/ResourceImageDynamic.h"

#include "resources/ResourceVisitor.h"

#include "engine/FileEngine.h"
#include "engine/RenderEngine.h"

#include "foundation/Holder.h"
#include "interfaces/RenderImageInterface.h"

namespace Tovik
{
    namespace
    {
        // getFilename answers a reference, so the empty name has to outlive the call.
        const std::string s_noFilename;
    }

    ResourceImageDynamic::ResourceImageDynamic( const ResourceFactoryParam & _params )
        : ResourceImage( _params )
        , m_offset( 0.f, 0.f )
        , m_uv( 0.f, 0.f, 1.f, 1.f )
        , m_cached( false )
    {
    }

    ResourceImageDynamic::~ResourceImageDynamic()
    {
        if( m_cached == true )
        {
            if( FileEngine * fileEngine = Holder<FileEngine>::get() )
            {
                fileEngine->deleteFile( this->cachePath_() );
            }
        }

        // Held only when it was never released or its save failed; the
        // render system must not be left with it.
        this->releaseImageFrame( m_frame );
    }

    void * ResourceImageDynamic::genObject( void * _data )
    {
        // Converted to ResourceReference * before it becomes void *, because createResource casts
        // it back to exactly that type.
        ResourceReference * resource = new ResourceImageDynamic( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceImageDynamic::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( static_cast<ResourceReference *>( this ) );
    }

    void ResourceImageDynamic::setRenderImage( RenderImageInterface * _image )
    {
        m_frame.image = _image;

        // A null image leaves the size as it was, so the size getters go on answering the last
        // one.
        if( _image != nullptr )
        {
            m_frame.size = mt::vec2f( static_cast<float>( _image->getWidth() ), static_cast<float>( _image->getHeight() ) );
        }
    }

    void ResourceImageDynamic::setSize( const mt::vec2f & _size )
    {
        // Lasts until the next setRenderImage with an image, or the next compile from the cache
        // file, sets the size again.
        m_frame.size = _size;
    }

    unsigned int ResourceImageDynamic::getCount() const
    {
        return 1;
    }

    const mt::vec2f & ResourceImageDynamic::getMaxSize( unsigned int ) const
    {
        return m_frame.size;
    }

    const mt::vec2f & ResourceImageDynamic::getSize( unsigned int ) const
    {
        return m_frame.size;
    }

    const mt::vec2f & ResourceImageDynamic::getOffset( unsigned int ) const
    {
        return m_offset;
    }

    const mt::vec4f & ResourceImageDynamic::getUV( unsigned int ) const
    {
        return m_uv;
    }

    bool ResourceImageDynamic::isAlpha( unsigned int ) const
    {
        return true;
    }

    RenderImageInterface * ResourceImageDynamic::getImage( unsigned int ) const
    {
        return m_frame.image;
    }

    const std::string & ResourceImageDynamic::getFilename( unsigned int ) const
    {
        return s_noFilename;
    }

    unsigned int ResourceImageDynamic::getFilenameCount() const
    {
        return 0;
    }

    bool ResourceImageDynamic::_compile()
    {
        if( m_cached == true )
        {
            // loadImageFrame logs when the file gives no image.
            const ImageFrame loaded = this->loadImageFrame( this->cachePath_() );

            m_frame.image = loaded.image;
            m_frame.size = loaded.size;

            m_cached = false;
        }

        return true;
    }

    void ResourceImageDynamic::_release()
    {
        // With no image there is nothing to save, and setting m_cached would send the next compile
        // to a file that was not written.
        if( m_frame.image == nullptr )
        {
            return;
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();

        // saveImage logs why it failed.
        if( renderEngine == nullptr || renderEngine->saveImage( m_frame.image, this->cacheFileName_() ) == false )
        {
            return;
        }

        m_cached = true;

        this->releaseImageFrame( m_frame );
        // Without this the destructor would give the same image back a second time.
        m_frame.image = nullptr;
    }

    std::string ResourceImageDynamic::cacheFileName_() const
    {
        // No separator is added: group "Shots/" and name "a" give "Shots/cache_a.png".
        return m_factoryParams.group + "cache_" + m_factoryParams.name + ".png";
    }

    std::string ResourceImageDynamic::cachePath_() const
    {
        return m_factoryParams.category + this->cacheFileName_();
    }
}
