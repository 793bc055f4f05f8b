#pragma once

#include "systems/sound_openal/OALSoundBuffer.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <pthread.h>

namespace Tovik
{
    // A sound streamed through two OpenAL buffers of a quarter second each,
    // refilled from the decoder by a thread of its own while it plays. The
    // decoder is not owned and must live until the buffer is destroyed.
    //
    // One buffer streams to one source at a time: a play on another source
    // ends the running stream first, so there is never more than one refill
    // thread on the decoder, and a stop from a source it no longer streams
    // to leaves the stream alone. The decoder is shared with the refill
    // thread under a lock, so the main thread may ask for the time while a
    // chunk is being decoded.
    class OALSoundBufferStream
        : public OALSoundBuffer
    {
    public:
        OALSoundBufferStream();
        ~OALSoundBufferStream() override;

    public:
        // Makes the two OpenAL buffers and chooses the format and the chunk
        // size by the channel count; false when a buffer cannot be made.
        bool load( SoundDecoderInterface * _decoder ) override;

        // Queues the first two chunks from _start seconds and starts the
        // refill thread. The stream does not loop by itself.
        void play( unsigned int _source, bool _looped, float _start ) override;
        // Nothing: sources pause a stream by stopping it.
        void pause( unsigned int _source ) override;
        // Joins the refill thread, empties the source's queue and rewinds
        // the decoder to 0.
        void stop( unsigned int _source ) override;

        // The decoder's time: how far the sound has been decoded, up to two
        // chunks ahead of what is heard.
        float getTimePos( unsigned int _source ) override;

    public:
        // Bytes decoded per refill: a quarter second, cut to whole frames;
        // 0 for a channel count without an OpenAL format.
        unsigned int getChunkSize() const;

        // While the refill thread runs.
        bool isStreaming() const;

    private:
        static void * s_updateStream_( void * _stream );
        // One refill: every processed buffer is filled again and queued; a
        // source that ran dry while chunks are queued plays again.
        void updateStream_();

        // Decodes one chunk into the block under the decoder lock.
        unsigned int decodeChunk_();
        void queueChunk_( unsigned int _alBuffer, unsigned int _bytes );

    private:
        SoundDecoderInterface * m_decoder;
        // Guards every use of the decoder that may meet the refill thread.
        std::mutex m_decoderLock;

        // The second OpenAL buffer; the inherited one is the first.
        unsigned int m_alBuffer2;
        unsigned int m_chunkSize;

        // The source the stream plays to, remembered by play.
        unsigned int m_source;

        // chunk-size bytes from play to stop.
        std::vector<unsigned char> m_chunk;

        // Set by play, cleared to end the refill thread.
        std::atomic<bool> m_updating;
        pthread_t m_thread;
        bool m_threadRunning;
    };
}
