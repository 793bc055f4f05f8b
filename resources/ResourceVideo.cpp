/*
 * Plays one video file through a decoder that exists only while the resource is compiled. Loading
 * stores the path, _compile creates the decoder and reads the frame size, and the playback methods
 * pass their calls on to it. The decoder pointer is the shared state: it is null before compile,
 * after release and after a failed restart, and each playback method then returns a fixed answer
 * instead of calling it.
 */
#include "resources/ResourceVideo.h"

#include "resources/ResourceVisitor.h"

#include "codecs/DecoderManager.h"
#include "interfaces/VideoDecoderInterface.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    ResourceVideo::ResourceVideo( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_videoDecoder( nullptr )
        , m_frameSize( 0.f, 0.f )
    {
    }

    ResourceVideo::~ResourceVideo()
    {
    }

    // _data must point to a ResourceFactoryParam. The returned void pointer holds the
    // ResourceReference address and must be cast back to that type.
    void * ResourceVideo::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceVideo( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceVideo::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceVideo::loader( XmlElement * _element )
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
                std::string path;
                XmlParserCast::attribute_value_cast( path, XmlParserElement::element_get_attribute_value( _element ) );
                this->setFilePath_( path );
            }
        }
    }

    bool ResourceVideo::sync( float _timing )
    {
        if( m_videoDecoder == nullptr )
        {
            return false;
        }

        // A negative answer from the decoder means a new frame; 0 or more gives false.
        return m_videoDecoder->sync( _timing ) < 0;
    }

    // _buffer must have room for all rows at the given pitch. _pitch must not be negative, as the
    // cast to unsigned would make it a huge distance.
    unsigned int ResourceVideo::getRGBData( unsigned char * _buffer, int _pitch )
    {
        if( m_videoDecoder == nullptr )
        {
            return 0;
        }

        return m_videoDecoder->decode( _buffer, static_cast<unsigned int>( _pitch ) );
    }

    const mt::vec2f & ResourceVideo::getFrameSize() const
    {
        return m_frameSize;
    }

    bool ResourceVideo::eof()
    {
        if( m_videoDecoder == nullptr )
        {
            // Reports the end, so that a loop waiting for it does not run on without a decoder.
            return true;
        }

        return m_videoDecoder->eof();
    }

    // Compares with 0 exactly, so even 0.001 leaves the video where it is.
    void ResourceVideo::seek( float _timing )
    {
        if( _timing != 0.f )
        {
            return;
        }

        // Not release and compile: the resource stays compiled and counted
        // while its decoder is made again.
        this->_release();
        // Must follow the release, since _compile overwrites the decoder pointer without giving
        // the old decoder back. The result is not passed on: after a failure the pointer is null,
        // sync returns false and eof returns true.
        this->_compile();
    }

    const std::string & ResourceVideo::getFilename() const
    {
        return m_filePath;
    }

    bool ResourceVideo::_compile()
    {
        if( m_filePath.empty() == true )
        {
            return false;
        }

        DecoderManager * decoders = Holder<DecoderManager>::get();
        // The category is put in front only here, so getFilename keeps the short path. A missing
        // registry gives null and ends in the same logged failure as a file without a decoder.
        m_videoDecoder = decoders != nullptr
            ? decoders->createDecoderT<VideoDecoderInterface>( m_factoryParams.category + m_filePath, "Video" )
            : nullptr;

        if( m_videoDecoder == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "ResourceVideo: can't create video decoder for file \"%s\"", m_filePath.c_str() );
            return false;
        }

        // The cast is unchecked and relies on a decoder made for "Video" describing its stream
        // with VideoCodecDataInfo. The size is set only on this successful path, so a failed
        // restart keeps the old one.
        const VideoCodecDataInfo * info = static_cast<const VideoCodecDataInfo *>( m_videoDecoder->getCodecDataInfo() );
        m_frameSize = mt::vec2f( static_cast<float>( info->width ), static_cast<float>( info->height ) );

        return true;
    }

    void ResourceVideo::_release()
    {
        DecoderManager * decoders = Holder<DecoderManager>::get();
        if( decoders != nullptr && m_videoDecoder != nullptr )
        {
            // Closes the stream and destroys the decoder.
            decoders->releaseDecoder( m_videoDecoder );
        }

        // Nulled in either case, because the playback methods take a non-null pointer as a usable
        // decoder. The frame size stays readable.
        m_videoDecoder = nullptr;
    }

    void ResourceVideo::setFilePath_( const std::string & _path )
    {
        m_filePath = _path;
    }
}
