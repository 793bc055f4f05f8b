#include "systems/sound_openal/OALSoundBuffer.h"

#include "systems/sound_openal/OALError.h"

#include "interfaces/SoundDecoderInterface.h"

#include <AL/al.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace Tovik
{
    namespace
    {
        // What one decode call fills of a whole buffer.
        const std::size_t s_decodeBlockBytes = 256 * 1024;
        // OpenAL takes a buffer's size as an ALsizei; whole frames of up to
        // eight bytes.
        const std::size_t s_maxBufferBytes = static_cast<std::size_t>( INT_MAX ) & ~static_cast<std::size_t>( 7 );
    }

    OALSoundBuffer::OALSoundBuffer()
        : m_alBuffer( 0 )
    {
    }

    OALSoundBuffer::~OALSoundBuffer()
    {
        if( m_alBuffer != 0 )
        {
            alDeleteBuffers( 1, &m_alBuffer );
            printALError();
        }
    }

    bool OALSoundBuffer::load( SoundDecoderInterface * _decoder )
    {
        if( m_alBuffer != 0 )
        {
            alDeleteBuffers( 1, &m_alBuffer );
            m_alBuffer = 0;
        }

        drainALErrors();

        alGenBuffers( 1, &m_alBuffer );
        if( printALError() == true )
        {
            m_alBuffer = 0;
            return false;
        }

        if( this->loadFormat_( _decoder ) == false )
        {
            return false;
        }

        // Samples laid out as stereo that are not would play garbled and
        // for too long: a layout OpenAL has no format for is refused (the
        // system logs it).
        if( this->chooseALFormat_() == false )
        {
            return false;
        }

        const CodecDataInfo * info = _decoder->getCodecDataInfo();

        // The size the file claims is only an upper bound: a damaged header
        // may claim gigabytes for a few kilobytes, so the samples are decoded
        // a block at a time and memory follows what the file really holds.
        const std::size_t claimed = std::min<std::size_t>( info->size, s_maxBufferBytes );
        std::vector<unsigned char> samples;
        std::size_t filled = 0;
        while( filled < claimed )
        {
            const std::size_t ask = std::min( s_decodeBlockBytes, claimed - filled );
            samples.resize( filled + ask );
            const unsigned int decoded = _decoder->decode( samples.data() + filled, static_cast<unsigned int>( ask ) );
            if( decoded == 0 )
            {
                break;
            }
            filled += std::min<std::size_t>( decoded, ask );
        }
        samples.resize( filled );

        alBufferData( m_alBuffer, m_format, samples.data(), static_cast<ALsizei>( filled ), m_frequency );

        if( printALError() == true )
        {
            return false;
        }

        return true;
    }

    void OALSoundBuffer::play( unsigned int _source, bool _looped, float _start )
    {
        alSourceStop( _source );

        alSourcei( _source, AL_BUFFER, 0 );
        printALError();

        alSourcei( _source, AL_LOOPING, _looped == true ? AL_TRUE : AL_FALSE );
        printALError();

        alSourcei( _source, AL_BUFFER, static_cast<ALint>( m_alBuffer ) );
        printALError();

        // A start past the end is refused by OpenAL; the play starts at 0.
        alSourcef( _source, AL_SEC_OFFSET, _start );
        dropALError();

        alSourcePlay( _source );
        printALError();
    }

    void OALSoundBuffer::pause( unsigned int _source )
    {
        alSourcePause( _source );
    }

    void OALSoundBuffer::stop( unsigned int _source )
    {
        alSourceStop( _source );

        // OpenAL refuses to delete a buffer that a source still holds, and
        // the source goes back to its pool holding it; play attaches the
        // buffer again anyway.
        alSourcei( _source, AL_BUFFER, 0 );
        printALError();
    }

    float OALSoundBuffer::getTimePos( unsigned int _source )
    {
        ALfloat position = 0.f;
        alGetSourcef( _source, AL_SEC_OFFSET, &position );

        if( alGetError() != AL_NO_ERROR )
        {
            return 0.f;
        }

        return position;
    }
}
