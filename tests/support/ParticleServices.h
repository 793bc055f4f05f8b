#pragma once

#include "codecs/DecoderManager.h"
#include "codecs/ImageDecoderPNG.h"
#include "engine/ParticleEngine.h"
#include "foundation/Holder.h"
#include "interfaces/FileSystemInterface.h"
#include "interfaces/ParticleSystemInterface.h"

#include <memory>

namespace TovikTest
{
    // What emitter nodes need beside the engine services: the particle
    // engine over a particle system the test owns, and the decoder registry
    // with the PNG decoder that reads their textures, each in its Holder
    // slot while it lives. Header-only: the test folders that use it link
    // the layers it names.
    class ParticleServices
    {
    public:
        ParticleServices( Tovik::FileSystemInterface * _files, Tovik::ParticleSystemInterface * _system )
        {
            decoders.reset( new Tovik::DecoderManager( _files ) );
            decoders->registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
            Tovik::Holder<Tovik::DecoderManager>::set( decoders.get() );

            engine.reset( new Tovik::ParticleEngine( _system ) );
            Tovik::Holder<Tovik::ParticleEngine>::set( engine.get() );
        }

        ~ParticleServices()
        {
            engine.reset();
            Tovik::Holder<Tovik::ParticleEngine>::clear();

            decoders.reset();
            Tovik::Holder<Tovik::DecoderManager>::clear();
        }

        ParticleServices( const ParticleServices & ) = delete;
        ParticleServices & operator=( const ParticleServices & ) = delete;

        std::unique_ptr<Tovik::DecoderManager> decoders;
        std::unique_ptr<Tovik::ParticleEngine> engine;
    };
}
