/*
 * Ties one sound file to a buffer made by the sound engine. The loader only records the path and
 * the streaming flag; _compile hands both to the engine and keeps the pointer it returns, and
 * _release gives that pointer back. The engine is looked up at each of these steps and is not held
 * between them.
 */
#include "resources/ResourceSound.h"

#include "resources/ResourceVisitor.h"

#include "engine/SoundEngine.h"

#include "foundation/Holder.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    ResourceSound::ResourceSound( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_streamable( false )
        , m_soundBuffer( nullptr )
    {
    }

    ResourceSound::~ResourceSound()
    {
    }

    void * ResourceSound::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceSound( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceSound::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceSound::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        const bool file = XmlParserElement::element_compare_title( _element, "File" );
        // Tested only when the title is not File, so at most one of the two flags is true for an
        // element.
        const bool streamable = file == false && XmlParserElement::element_compare_title( _element, "IsStreamable" );

        if( file == false && streamable == false )
        {
            return;
        }

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );

            // The attribute key is checked together with the element kind, so a Path on
            // IsStreamable or a Value on File has no effect.
            if( file == true && XmlParserElement::element_compare_attribute_key( _element, "Path" ) )
            {
                std::string path;
                XmlParserCast::attribute_value_cast( path, value );
                this->setFilePath_( path );
            }
            else if( streamable == true && XmlParserElement::element_compare_attribute_key( _element, "Value" ) )
            {
                // Takes effect at the next compile; a buffer that already exists keeps the mode it
                // was made with.
                XmlParserCast::attribute_value_cast( m_streamable, value );
            }
        }
    }

    SoundBufferInterface * ResourceSound::get() const
    {
        return m_soundBuffer;
    }

    bool ResourceSound::isStreamable() const
    {
        return m_streamable;
    }

    const std::string & ResourceSound::getFilename() const
    {
        return m_filePath;
    }

    bool ResourceSound::_compile()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( soundEngine == nullptr )
        {
            return false;
        }

        // The category and the path are joined with nothing between them, so any separator must
        // already be in one of the two.
        m_soundBuffer = soundEngine->createSoundBufferFromFile( m_factoryParams.category + m_filePath, m_streamable );

        // A null buffer fails the compile, which leaves the count at 0 and lets the next reference
        // try again.
        return m_soundBuffer != nullptr;
    }

    void ResourceSound::_release()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( soundEngine != nullptr && m_soundBuffer != nullptr )
        {
            // Also gives back the decoder a streamed buffer kept.
            soundEngine->releaseSoundBuffer( m_soundBuffer );
        }

        // Cleared even when the engine is gone, so get() never returns a buffer from before the
        // release.
        m_soundBuffer = nullptr;
    }

    void ResourceSound::setFilePath_( const std::string & _path )
    {
        m_filePath = _path;
    }
}
