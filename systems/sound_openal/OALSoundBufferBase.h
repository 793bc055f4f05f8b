#pragma once

#include "interfaces/SoundBufferInterface.h"

namespace Tovik
{
    class SoundDecoderInterface;

    // The format of a sound (frequency, channels, length, stereo flag) and
    // the operations every buffer of this back-end has. On its own it is the
    // silent buffer made while OpenAL is down: it plays nothing and touches
    // no OpenAL object. Times are in seconds; sources are OpenAL names.
    class OALSoundBufferBase
        : public SoundBufferInterface
    {
    public:
        OALSoundBufferBase();

    public:
        // Deletes the buffer.
        void release() override;

        virtual ~OALSoundBufferBase();

        // Takes the decoder's format; false when it has none.
        virtual bool load( SoundDecoderInterface * _decoder );

        virtual void play( unsigned int _source, bool _looped, float _start );
        virtual void pause( unsigned int _source );
        virtual void stop( unsigned int _source );

        // Where the sound plays on the source.
        virtual float getTimePos( unsigned int _source );

    public:
        // Also chooses the pool of OpenAL sources it plays from.
        bool isStereo() const;
        float getTimeTotal() const;

    protected:
        // One channel: mono 16-bit, not stereo; any other count: stereo
        // 16-bit. False when the decoder describes no sound.
        bool loadFormat_( SoundDecoderInterface * _decoder );
        // The OpenAL format of the samples in their own layout: mono,
        // stereo, and openal-soft's quad and 5.1 formats; false (format 0)
        // for any other channel count. Every layout but mono plays from the
        // stereo pool.
        bool chooseALFormat_();

    protected:
        // Samples per second per channel.
        int m_frequency;
        int m_channels;
        float m_timeTotal;
        bool m_isStereo;
        // The OpenAL format constant of the samples.
        int m_format;
    };
}
