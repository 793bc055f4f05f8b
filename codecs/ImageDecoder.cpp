/*
 * Holds the state and plain accessors that image decoders share; m_valid starts false, so
 * getCodecDataInfo answers null until a derived class sets it.
 */
#include "codecs/ImageDecoder.h"

namespace Tovik
{
    ImageDecoder::ImageDecoder( DataStreamInterface * _stream, const std::string & _key )
        : m_key( _key )
        , m_stream( _stream )
        , m_valid( false )
        , m_options( 0 )
        , m_rowStride( 0 )
        , m_pitch( 0 )
    {
    }

    ImageDecoder::~ImageDecoder()
    {
    }

    void ImageDecoder::destructor()
    {
        // Swapping with a temporary gives the buffer back, whereas clear() may keep it.
        std::string().swap( m_key );
    }

    void ImageDecoder::release()
    {
        this->destructor();

        // The virtual destructor makes this free the whole derived object.
        delete this;
    }

    const std::string & ImageDecoder::getType() const
    {
        return m_key;
    }

    DataStreamInterface * ImageDecoder::getStream()
    {
        return m_stream;
    }

    const CodecDataInfo * ImageDecoder::getCodecDataInfo() const
    {
        if( m_valid == false )
        {
            return nullptr;
        }

        return &m_info;
    }

    void ImageDecoder::setPitch( unsigned int _pitch )
    {
        m_pitch = _pitch;
    }

    void ImageDecoder::setOptions( unsigned int _options )
    {
        m_options = _options;

        if( ( m_options & DF_CUSTOM_PITCH ) != 0 )
        {
            // A pitch of 4096 arrives as 4096 << 16; without the flag, an earlier setPitch value
            // stays.
            m_pitch = m_options >> 16;
        }
    }
}
