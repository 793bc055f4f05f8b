#include "fuzz/support/FuzzEngine.h"

#include "fuzz/support/SampleImages.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderOXB.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "engine/FileEngine.h"
#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "foundation/Resolution.h"
#include "platform/d3d8/AdapterConfig.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTypes.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

namespace TovikFuzz
{
    FuzzEngine::FuzzEngine()
        : m_renderSystem( nullptr )
        , m_ready( false )
    {
        m_logEngine.reset( new Tovik::LogEngine( &m_log ) );
        Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );

        for( const SampleImage & sample : sampleImages() )
        {
            m_files.addFile( "Game/img/" + sample.name, sample.bytes );
        }
        Tovik::Holder<Tovik::FileSystemInterface>::set( &m_files );

        m_fileEngine.reset( new Tovik::FileEngine( &m_files ) );
        Tovik::Holder<Tovik::FileEngine>::set( m_fileEngine.get() );

        m_xmlEngine.reset( new Tovik::XmlEngine() );
        Tovik::Holder<Tovik::XmlEngine>::set( m_xmlEngine.get() );

        m_decoders.reset( new Tovik::DecoderManager( &m_files ) );
        m_decoders->registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
        m_decoders->registerDecoder( "jpegImage", &Tovik::ImageDecoderJPEG::genObject );
        m_decoders->registerDecoder( "jpgImage", &Tovik::ImageDecoderJPEG::genObject );
        m_decoders->registerDecoder( "oxbImage", &Tovik::ImageDecoderOXB::genObject );
        Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );

        m_encoders.reset( new Tovik::EncoderManager( &m_files ) );
        m_encoders->registerEncoder( "pngImage", &Tovik::ImageEncoderPNG::genObject );
        Tovik::Holder<Tovik::EncoderManager>::set( m_encoders.get() );

        d3d8::resetAdapterConfig();
        if( initInterfaceSystem( &m_renderSystem ) == true )
        {
            m_renderEngine.reset( new Tovik::RenderEngine( m_renderSystem ) );
            m_ready = m_renderEngine->initialize();
            m_renderEngine->setContentResolution( Tovik::Resolution( 64, 64 ) );
            m_ready = m_ready && m_renderEngine->createRenderWindow( Tovik::Resolution( 64, 64 ), 32, false, nullptr, 0, 0 );
        }
        Tovik::Holder<Tovik::RenderEngine>::set( m_renderEngine.get() );

        m_resources.reset( new Tovik::ResourceManager() );
        Tovik::registerResourceTypes( *m_resources );
        Tovik::Holder<Tovik::ResourceManager>::set( m_resources.get() );
    }

    FuzzEngine::~FuzzEngine()
    {
        // Resources give their images back (and dynamic images save
        // theirs) while the codecs and the files are still there.
        m_resources.reset();
        Tovik::Holder<Tovik::ResourceManager>::clear();
        m_renderEngine.reset();
        Tovik::Holder<Tovik::RenderEngine>::clear();
        releaseInterfaceSystem( m_renderSystem );

        m_encoders.reset();
        Tovik::Holder<Tovik::EncoderManager>::clear();
        m_decoders.reset();
        Tovik::Holder<Tovik::DecoderManager>::clear();

        m_xmlEngine.reset();
        Tovik::Holder<Tovik::XmlEngine>::clear();
        m_fileEngine.reset();
        Tovik::Holder<Tovik::FileEngine>::clear();
        Tovik::Holder<Tovik::FileSystemInterface>::clear();

        m_logEngine.reset();
        Tovik::Holder<Tovik::LogEngine>::clear();
    }

    bool FuzzEngine::ready() const
    {
        return m_ready;
    }

    void FuzzEngine::addFile( const std::string & _name, const std::string & _bytes )
    {
        m_files.addFile( _name, _bytes );
    }

    Tovik::ResourceManager & FuzzEngine::resources()
    {
        return *m_resources;
    }

    Tovik::RenderEngine & FuzzEngine::renderEngine()
    {
        return *m_renderEngine;
    }
}
