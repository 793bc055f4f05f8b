#pragma once

#include "codecs/DecoderManager.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "interfaces/FileSystemInterface.h"
#include "tests/support/FakeSoundSystem.h"

#include <memory>

namespace TovikTest
{
    // The sound as nodes and the music player meet it: the decoder registry
    // over the test's file system with the Vorbis decoder for "ogg" sounds,
    // and the sound engine over the fake sound system, each in its Holder
    // slot while it lives. Header-only: the test folders that use it link
    // the layers it names.
    class SoundServices
    {
    public:
        explicit SoundServices( Tovik::FileSystemInterface * _files )
            : decoders( new Tovik::DecoderManager( _files ) )
            , engine( new Tovik::SoundEngine( &system ) )
        {
            decoders->registerDecoder( "oggSound", &Tovik::SoundDecoderOGGVorbis::genObject );
            Tovik::Holder<Tovik::DecoderManager>::set( decoders.get() );
            Tovik::Holder<Tovik::SoundEngine>::set( engine.get() );
        }

        ~SoundServices()
        {
            engine.reset();
            Tovik::Holder<Tovik::SoundEngine>::clear();
            decoders.reset();
            Tovik::Holder<Tovik::DecoderManager>::clear();
        }

        SoundServices( const SoundServices & ) = delete;
        SoundServices & operator=( const SoundServices & ) = delete;

        // The fake source of the last source made, or null.
        FakeSoundSource * lastSource() const
        {
            return system.sourceCount() > 0 ? system.source( system.sourceCount() - 1 ) : nullptr;
        }

        // The sound engine's id of the last source made (ids count from 1).
        unsigned int lastId() const
        {
            return static_cast<unsigned int>( system.sourceCount() );
        }

        FakeSoundSystem system;
        std::unique_ptr<Tovik::DecoderManager> decoders;
        std::unique_ptr<Tovik::SoundEngine> engine;
    };
}
