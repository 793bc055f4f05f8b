#pragma once

#include "tests/resources/ResourceFixture.h"

#include "codecs/SoundDecoderOGGVorbis.h"
#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "tests/support/FakeSoundSystem.h"

#include <memory>

namespace TovikTest
{
    // The resource fixture with the sound engine over the fake sound system
    // and the Vorbis decoder registered for "ogg" sounds.
    class SoundResourceFixture
        : public ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            m_decoders->registerDecoder( "oggSound", &Tovik::SoundDecoderOGGVorbis::genObject );
            m_soundEngine.reset( new Tovik::SoundEngine( &m_sound ) );
            Tovik::Holder<Tovik::SoundEngine>::set( m_soundEngine.get() );
        }

        void TearDown() override
        {
            // Resources give their buffers back to the sound engine.
            m_services.reset();
            m_soundEngine.reset();
            Tovik::Holder<Tovik::SoundEngine>::clear();
            ResourceFixture::TearDown();
        }

        FakeSoundSystem m_sound;
        std::unique_ptr<Tovik::SoundEngine> m_soundEngine;
    };
}
