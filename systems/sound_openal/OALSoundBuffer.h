#pragma once

#include "systems/sound_openal/OALSoundBufferBase.h"

namespace Tovik
{
    // The whole sound, decoded once into one OpenAL buffer. A looped play
    // loops inside OpenAL without gaps.
    class OALSoundBuffer
        : public OALSoundBufferBase
    {
    public:
        OALSoundBuffer();
        ~OALSoundBuffer() override;

    public:
        // Decodes the whole sound with one decode call; false (and the
        // OpenAL error printed) when no OpenAL buffer can be made or filled.
        bool load( SoundDecoderInterface * _decoder ) override;

        void play( unsigned int _source, bool _looped, float _start ) override;
        void pause( unsigned int _source ) override;
        // Also takes the buffer off the source.
        void stop( unsigned int _source ) override;

        // The source's offset in seconds; 0 when OpenAL refuses to tell.
        float getTimePos( unsigned int _source ) override;

    protected:
        // The OpenAL buffer; 0 for none.
        unsigned int m_alBuffer;
    };
}
