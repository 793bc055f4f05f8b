/*
 * Builds a working engine over in-memory files, layer by layer, and takes it down again. The
 * constructor adds the sample files first, then sets up codecs, physics, the render back-end with
 * its services and window, and the texts, putting several of them into Holder slots for code that
 * looks them up there. If a back-end fails it returns early with m_ready false, so requireReady
 * has to pass before the accessors are used, which dereference without a check.
 */
#include "fuzz/support/FuzzEngine.h"

#include "fuzz/support/SampleFiles.h"

#include <cstdio>
#include <cstdlib>

#include "codecs/DecoderManager.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderOXB.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "engine/PhysicEngine2D.h"
#include "platform/d3d8/AdapterConfig.h"
#include "resources/TextManager.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

namespace TovikFuzz
{
    FuzzEngine::FuzzEngine()
        : m_renderSystem( nullptr )
        , m_physicSystem( nullptr )
        , m_ready( false )
    {
        // The folders match the relative paths of the sample pack: "img/rgba8.png" there is
        // "Game/img/rgba8.png" here.
        for( const SampleFile & sample : sampleImages() )
        {
            m_files.addFile( "Game/img/" + sample.name, sample.bytes );
        }
        for( const SampleFile & sample : sampleSounds() )
        {
            m_files.addFile( "Game/snd/" + sample.name, sample.bytes );
        }
        m_files.addFile( "Game/fonts/sample.fontdef", sampleFontdef() );
        m_files.addFile( "Game/texts.xml", sampleTexts() );

        m_sound.reset( new TovikTest::SoundServices( &m_files ) );
        Tovik::DecoderManager & decoders = *m_sound->decoders;
        decoders.registerDecoder( "ogvSound", &Tovik::SoundDecoderOGGVorbis::genObject );
        decoders.registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
        // The sample images use both spellings, as in "subsampled.jpeg" and "grey.jpg", so both
        // keys lead to the same decoder.
        decoders.registerDecoder( "jpegImage", &Tovik::ImageDecoderJPEG::genObject );
        decoders.registerDecoder( "jpgImage", &Tovik::ImageDecoderJPEG::genObject );
        decoders.registerDecoder( "oxbImage", &Tovik::ImageDecoderOXB::genObject );

        m_encoders.reset( new Tovik::EncoderManager( &m_files ) );
        m_encoders->registerEncoder( "pngImage", &Tovik::ImageEncoderPNG::genObject );
        Tovik::Holder<Tovik::EncoderManager>::set( m_encoders.get() );

        if( initInterfaceSystem( &m_physicSystem ) == false )
        {
            // Back to null, so the destructor does not hand on whatever the failed call left in
            // the pointer.
            m_physicSystem = nullptr;
            return;
        }
        m_physics.reset( new Tovik::PhysicEngine2D( m_physicSystem ) );
        Tovik::Holder<Tovik::PhysicEngine2D>::set( m_physics.get() );

        d3d8::resetAdapterConfig();
        if( initInterfaceSystem( &m_renderSystem ) == false )
        {
            m_renderSystem = nullptr;
            return;
        }

        m_services.reset( new TovikTest::EngineServices( &m_files, m_renderSystem ) );

        Tovik::RenderEngine * renderEngine = m_services->renderEngine.get();
        m_ready = renderEngine->initialize();
        renderEngine->setContentResolution( Tovik::Resolution( 64, 64 ) );
        // The window is asked for only if initialize succeeded, and both must succeed for m_ready.
        m_ready = m_ready && renderEngine->createRenderWindow( Tovik::Resolution( 64, 64 ), 32, false, nullptr, 0, 0 );

        m_texts.reset( new Tovik::TextManager() );
        Tovik::Holder<Tovik::TextManager>::set( m_texts.get() );
        m_texts->loadResourceFile( "Game/texts.xml" );
    }

    FuzzEngine::~FuzzEngine()
    {
        // Resources give their images back (and dynamic images save
        // theirs) while the codecs and the device are still there.
        m_services.reset();
        releaseInterfaceSystem( m_renderSystem );

        // Pointers that an early return left empty are reset without effect.
        m_texts.reset();
        Tovik::Holder<Tovik::TextManager>::clear();
        // The physics engine goes before the back-end it was built on, and its slot is cleared
        // only after its destructor has run.
        m_physics.reset();
        Tovik::Holder<Tovik::PhysicEngine2D>::clear();
        releaseInterfaceSystem( m_physicSystem );

        m_encoders.reset();
        Tovik::Holder<Tovik::EncoderManager>::clear();
        // m_files, whose address these services were given, is still there: members are destroyed
        // only after this body ends.
        m_sound.reset();
    }

    void FuzzEngine::requireReady() const
    {
        if( m_ready == false )
        {
            std::fprintf( stderr, "fuzz: the render back-end could not be made\n" );
            std::abort();
        }
    }

    void FuzzEngine::addFile( const std::string & _name, const std::string & _bytes )
    {
        m_files.addFile( _name, _bytes );
    }

    Tovik::ResourceManager & FuzzEngine::resources()
    {
        return *m_services->resources;
    }

    Tovik::RenderEngine & FuzzEngine::renderEngine()
    {
        return *m_services->renderEngine;
    }

    Tovik::PhysicEngine2D & FuzzEngine::physics()
    {
        return *m_physics;
    }

    Tovik::TextManager & FuzzEngine::texts()
    {
        return *m_texts;
    }
}
