/*
 * Plays a sound in short chunks through two OpenAL buffers, so the decoded whole is never in
 * memory. play seeks the decoder, queues up to two chunks and starts a thread that refills the
 * buffers the source has finished with. m_queued mirrors the source's queue, which lets getTimePos
 * turn OpenAL's offset into a time in the sound. m_decoderLock guards the decoder and m_queueLock
 * the queue with its mirror; no method here holds both at once. load must succeed before play, and
 * stop must join the thread before it empties the queue and frees the chunk memory.
 */
#include "systems/sound_openal/OALSoundBufferStream.h"

#include "systems/sound_openal/OALError.h"

#include "interfaces/SoundDecoderInterface.h"

#include <AL/al.h>

#include <time.h>

namespace Tovik
{
    namespace
    {
        void s_sleepOneMillisecond()
        {
            timespec delay;
            delay.tv_sec = 0;
            delay.tv_nsec = 1000000;
            nanosleep( &delay, nullptr );
        }

        // _count names the OpenAL counter to read, processed or queued buffers. The names taken
        // off are dropped, since m_alBuffer and m_alBuffer2 still hold them.
        void s_unqueue( unsigned int _source, ALenum _count )
        {
            ALint count = 0;
            alGetSourcei( _source, _count, &count );
            printALStreamError();

            for( ALint index = 0; index < count; ++index )
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers( _source, 1, &buffer );
                printALStreamError();
            }
        }
    }

    OALSoundBufferStream::OALSoundBufferStream()
        : m_decoder( nullptr )
        , m_alBuffer2( 0 )
        , m_chunkSize( 0 )
        , m_source( 0 )
        , m_looped( false )
        , m_heardEnd( 0.f )
        , m_updating( false )
        , m_thread()
        , m_threadRunning( false )
    {
    }

    OALSoundBufferStream::~OALSoundBufferStream()
    {
        // A stream destroyed while it plays is stopped first: its thread
        // ends, and its OpenAL buffers leave the source's queue, which they
        // must before OpenAL lets them be deleted.
        if( m_threadRunning == true )
        {
            this->stop( m_source );
        }

        std::vector<unsigned char>().swap( m_chunk );

        if( m_alBuffer2 != 0 )
        {
            alDeleteBuffers( 1, &m_alBuffer2 );
            printALError();
        }
    }

    bool OALSoundBufferStream::load( SoundDecoderInterface * _decoder )
    {
        // An error left over from earlier calls would otherwise be taken for a failure of
        // alGenBuffers.
        drainALErrors();

        alGenBuffers( 1, &m_alBuffer );
        if( alGetError() != AL_NO_ERROR )
        {
            m_alBuffer = 0;
            return false;
        }

        alGenBuffers( 1, &m_alBuffer2 );
        if( alGetError() != AL_NO_ERROR )
        {
            m_alBuffer2 = 0;
            return false;
        }

        // Only the pointer is kept and the stream never deletes it, so the decoder has to outlive
        // playback, including the final seek in stop.
        m_decoder = _decoder;
        if( this->loadFormat_( _decoder ) == false )
        {
            return false;
        }

        // A quarter second of 16-bit sound, cut to whole frames of 2, 4, 8
        // and 12 bytes.
        const unsigned int frequency = static_cast<unsigned int>( m_frequency );

        this->chooseALFormat_();
        // 22050 Hz stereo gives 22050 & ~3 = 22048 bytes. Twelve is no power of two, so six
        // channels are cut by division: 66150 / 12 * 12 = 66144. A layout without an OpenAL format
        // gets size 0; load still answers true, but play then queues nothing.
        switch( m_format != 0 ? m_channels : 0 )
        {
        case 1:
            m_chunkSize = ( frequency >> 1 ) & ~1u;
            break;
        case 2:
            m_chunkSize = frequency & ~3u;
            break;
        case 4:
            m_chunkSize = ( frequency * 2 ) & ~7u;
            break;
        case 6:
            m_chunkSize = ( frequency * 3 ) / 12 * 12;
            break;
        default:
            m_chunkSize = 0;
            break;
        }

        return true;
    }

    void OALSoundBufferStream::play( unsigned int _source, bool _looped, float _start )
    {
        // A second refill thread on the same decoder would race the first,
        // which nothing would ever join.
        if( m_threadRunning == true )
        {
            this->stop( m_source );
        }

        m_source = _source;
        m_looped = _looped;

        ALint state = AL_INITIAL;
        alGetSourcei( _source, AL_SOURCE_STATE, &state );
        if( state != AL_STOPPED && state != AL_INITIAL )
        {
            alSourceStop( _source );
        }

        // Detaching the buffer empties whatever queue the source had, which OpenAL allows only on
        // a stopped or fresh source. Looping stays off in OpenAL because it would repeat the
        // queued chunks; decodeChunk_ rewinds the decoder instead.
        alSourcei( _source, AL_BUFFER, 0 );
        alSourcei( _source, AL_LOOPING, AL_FALSE );
        dropALError();

        m_chunk.assign( m_chunkSize, 0 );

        {
            std::lock_guard<std::mutex> lock( m_decoderLock );
            m_decoder->seek( _start );
        }
        {
            std::lock_guard<std::mutex> lock( m_queueLock );
            m_queued.clear();
            // Until a chunk is queued, getTimePos answers with this value, the requested start.
            m_heardEnd = _start;
        }

        // Both buffers are filled before the source starts, so one can play while the other is
        // refilled.
        const unsigned int buffers[2] = { m_alBuffer, m_alBuffer2 };
        for( unsigned int buffer : buffers )
        {
            float start = 0.f;
            const unsigned int bytes = this->decodeChunk_( start );
            if( bytes > 0 )
            {
                this->queueChunk_( buffer, bytes, start );
            }
        }

        alSourcePlay( _source );
        dropALError();

        // Set before the thread exists, because its loop ends at once when it finds false. If the
        // thread cannot be made, the chunks already queued still play, at most half a second.
        m_updating = true;
        m_threadRunning = pthread_create( &m_thread, nullptr, &OALSoundBufferStream::s_updateStream_, this ) == 0;
        if( m_threadRunning == false )
        {
            m_updating = false;
        }
    }

    // Has no effect, and the stream plays on. A source paused from outside would be started again
    // by updateStream_, which restarts one that is not playing while chunks are queued.
    void OALSoundBufferStream::pause( unsigned int )
    {
    }

    void OALSoundBufferStream::stop( unsigned int _source )
    {
        // A source the stream has moved away from must not stop the source
        // it plays to now (nor one that has long gone back to its pool).
        if( _source != m_source )
        {
            return;
        }

        // The flag has to fall before the join, or the thread would never end. The join comes
        // before the clean-up, because the thread still uses the queue and m_chunk.
        m_updating = false;
        if( m_threadRunning == true )
        {
            pthread_join( m_thread, nullptr );
            m_threadRunning = false;
        }

        this->unqueueAll_();

        std::vector<unsigned char>().swap( m_chunk );

        std::lock_guard<std::mutex> lock( m_decoderLock );
        m_decoder->seek( 0.f );
    }

    float OALSoundBufferStream::getTimePos( unsigned int _source )
    {
        // Held to the end, so the refill thread cannot take a chunk off between reading the offset
        // and walking the queue.
        std::lock_guard<std::mutex> lock( m_queueLock );
        if( _source != m_source || _source == 0 )
        {
            return 0.f;
        }
        if( m_queued.empty() == true )
        {
            return m_heardEnd;
        }

        // A source that ran out of chunks has heard them all, and tells
        // offset 0.
        ALint state = AL_STOPPED;
        alGetSourcei( m_source, AL_SOURCE_STATE, &state );
        ALfloat offset = 0.f;
        alGetSourcef( m_source, AL_SEC_OFFSET, &offset );
        if( alGetError() != AL_NO_ERROR )
        {
            offset = 0.f;
        }
        if( state == AL_STOPPED )
        {
            return m_queued.back().start + m_queued.back().seconds;
        }

        // The offset counts from the first chunk still queued; a looped
        // stream's chunks begin at the start again after its end.
        for( const QueuedChunk & chunk : m_queued )
        {
            if( offset < chunk.seconds )
            {
                return chunk.start + offset;
            }
            offset -= chunk.seconds;
        }
        return m_queued.back().start + m_queued.back().seconds;
    }

    unsigned int OALSoundBufferStream::getChunkSize() const
    {
        return m_chunkSize;
    }

    bool OALSoundBufferStream::isStreaming() const
    {
        return m_threadRunning;
    }

    // Checks the flag once a pass, so stop waits for at most one refill and one sleep. A
    // millisecond is short beside a quarter-second chunk.
    void * OALSoundBufferStream::s_updateStream_( void * _stream )
    {
        OALSoundBufferStream * stream = static_cast<OALSoundBufferStream *>( _stream );

        while( stream->m_updating == true )
        {
            stream->updateStream_();

            s_sleepOneMillisecond();
        }

        return nullptr;
    }

    void OALSoundBufferStream::updateStream_()
    {
        // Counted once: on a source that ran dry, a chunk queued again counts
        // as processed at once.
        ALint processed = 0;
        alGetSourcei( m_source, AL_BUFFERS_PROCESSED, &processed );

        for( ALint index = 0; index < processed; ++index )
        {
            // Decoding runs between the two queue steps without m_queueLock, so a slow decoder
            // does not hold up getTimePos.
            const unsigned int buffer = this->unqueueProcessed_();
            // At the end of the sound the buffer stays out of the queue.
            float start = 0.f;
            const unsigned int bytes = this->decodeChunk_( start );
            if( bytes > 0 )
            {
                this->queueChunk_( buffer, bytes, start );
            }
        }

        ALint state = AL_STOPPED;
        alGetSourcei( m_source, AL_SOURCE_STATE, &state );
        // A source that ran dry before its refill stops by itself and has to be started again.
        // With nothing queued the sound is over, and the thread idles until stop.
        if( state != AL_PLAYING )
        {
            ALint queued = 0;
            alGetSourcei( m_source, AL_BUFFERS_QUEUED, &queued );
            if( queued != 0 )
            {
                alSourcePlay( m_source );
            }
        }
    }

    unsigned int OALSoundBufferStream::decodeChunk_( float & _start )
    {
        if( m_chunk.empty() == true )
        {
            return 0;
        }

        std::lock_guard<std::mutex> lock( m_decoderLock );
        // Asked before decoding, which moves the decoder on.
        _start = m_decoder->timeTell();
        unsigned int bytes = m_decoder->decode( m_chunk.data(), m_chunkSize );
        // Rewinds once at most, so a looped sound that yields no data answers 0 instead of
        // spinning here.
        if( bytes == 0 && m_looped == true && m_decoder->seek( 0.f ) == true )
        {
            _start = 0.f;
            bytes = m_decoder->decode( m_chunk.data(), m_chunkSize );
        }
        return bytes;
    }

    // _alBuffer must be off the queue, as OpenAL refuses new data for a buffer in use.
    // alBufferData copies the samples, so m_chunk is free for the next decode.
    void OALSoundBufferStream::queueChunk_( unsigned int _alBuffer, unsigned int _bytes, float _start )
    {
        const float bytesPerSecond = static_cast<float>( m_frequency ) * static_cast<float>( m_channels ) * 2.f;

        std::lock_guard<std::mutex> lock( m_queueLock );
        ALuint buffer = _alBuffer;
        alBufferData( buffer, m_format, m_chunk.data(), static_cast<ALsizei>( _bytes ), m_frequency );
        alSourceQueueBuffers( m_source, 1, &buffer );
        // 44100 Hz stereo runs at 176400 bytes a second, so 44100 bytes last 0.25 s. A zero rate
        // gives 0 instead of a division by zero.
        m_queued.push_back( QueuedChunk{ _start, bytesPerSecond > 0.f ? static_cast<float>( _bytes ) / bytesPerSecond : 0.f } );
    }

    unsigned int OALSoundBufferStream::unqueueProcessed_()
    {
        std::lock_guard<std::mutex> lock( m_queueLock );
        ALuint buffer = 0;
        alSourceUnqueueBuffers( m_source, 1, &buffer );
        if( m_queued.empty() == false )
        {
            // OpenAL returns buffers in the order they were queued, so the front entry describes
            // this one. Its end is kept for getTimePos once the queue is empty: a last chunk of
            // 0.1 s from 0.5 leaves 0.6.
            m_heardEnd = m_queued.front().start + m_queued.front().seconds;
            m_queued.pop_front();
        }
        return buffer;
    }

    void OALSoundBufferStream::unqueueAll_()
    {
        std::lock_guard<std::mutex> lock( m_queueLock );
        s_unqueue( m_source, AL_BUFFERS_PROCESSED );

        // Stopping marks the remaining buffers as processed; OpenAL would refuse to unqueue them
        // before that.
        alSourceStop( m_source );
        printALStreamError();

        s_unqueue( m_source, AL_BUFFERS_QUEUED );

        m_queued.clear();
        m_heardEnd = 0.f;
    }
}
