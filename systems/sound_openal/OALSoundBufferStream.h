#pragma once

#include "systems/sound_openal/OALSoundBuffer.h"

#include <atomic>
#include <deque>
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
    // thread under a lock. The time told is what has been heard: the
    // stream notes where each queued chunk begins in the sound, so it never
    // asks the decoder, which runs up to two chunks ahead.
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
        // refill thread. A looped stream decodes on from the start of the
        // sound whenever it reaches its end.
        void play( unsigned int _source, bool _looped, float _start ) override;
        // Nothing: sources pause a stream by stopping it.
        void pause( unsigned int _source ) override;
        // Joins the refill thread, empties the source's queue and rewinds
        // the decoder to 0.
        void stop( unsigned int _source ) override;

        // Where the source plays in the sound, in seconds: the start of the
        // chunk it plays plus its offset into it; the end of the last chunk
        // once it ran out, and 0 for a source the stream does not play to.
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

        // Decodes one chunk into the block under the decoder lock, from the
        // start again when a looped stream reached its end; _start is where
        // the chunk begins in the sound, seconds.
        unsigned int decodeChunk_( float & _start );
        void queueChunk_( unsigned int _alBuffer, unsigned int _bytes, float _start );
        // Takes the first buffer off the source's queue, which has played.
        unsigned int unqueueProcessed_();
        // Empties the source's queue and forgets its chunks.
        void unqueueAll_();

        // A chunk on the source's queue: seconds into the sound, and long.
        struct QueuedChunk
        {
            float start;
            float seconds;
        };

    private:
        SoundDecoderInterface * m_decoder;
        // Guards every use of the decoder that may meet the refill thread.
        std::mutex m_decoderLock;

        // The second OpenAL buffer; the inherited one is the first.
        unsigned int m_alBuffer2;
        unsigned int m_chunkSize;

        // The source the stream plays to, remembered by play.
        unsigned int m_source;
        bool m_looped;

        // Guards the source's queue and the chunks noted for it, which the
        // refill thread changes while the main thread tells the time.
        std::mutex m_queueLock;
        std::deque<QueuedChunk> m_queued;
        // Where the last chunk taken off the queue ended, seconds.
        float m_heardEnd;

        // chunk-size bytes from play to stop.
        std::vector<unsigned char> m_chunk;

        // Set by play, cleared to end the refill thread.
        std::atomic<bool> m_updating;
        pthread_t m_thread;
        bool m_threadRunning;
    };
}
