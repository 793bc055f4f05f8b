/*
 * Builds and takes down the engine services a test of the engine functions needs, over fake or
 * real back-ends. start_() creates them in order of need, from the resource and render services
 * through the codecs to the game, and puts the codecs and the game into their Holder slots.
 * stop_() undoes this from the game backwards, and both restart() and the change to the real
 * back-ends go through the pair. The back-ends themselves outlive the services and are released
 * only after stop_().
 */
#include "tests/bindings/EngineFunctionsFixture.h"

#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "foundation/Holder.h"
#include "resources/ResourceVisitor.h"
#include "scene/Player.h"
#include "systems/files_win32/FileSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace TovikTest
{
    namespace
    {
        // The base class wants its parameters in the initializer list, so they are filled in by a
        // function.
        ResourceFactoryParam s_params( const std::string & _name, const std::string & _group )
        {
            ResourceFactoryParam params;
            params.name = _name;
            params.group = _group;
            return params;
        }
    }

    PlainResource::PlainResource( const std::string & _name, const std::string & _group )
        : Tovik::ResourceReference( s_params( _name, _group ) )
    {
    }

    void PlainResource::accept( Tovik::ResourceVisitor * _visitor )
    {
        // The cast picks the visitor's overload for a plain resource reference.
        _visitor->visit( static_cast<Tovik::ResourceReference *>( this ) );
    }

    bool PlainResource::_compile()
    {
        ++compiles;
        return true;
    }

    void EngineFunctionsTest::SetUp()
    {
        ModuleTest::SetUp();
        m_fakeFiles.initAppDataPath( "User", false );
        this->start_( Tovik::Resolution( 20, 20 ), Tovik::Resolution( 20, 20 ) );
    }

    void EngineFunctionsTest::TearDown()
    {
        // The services hold pointers to the back-ends, so they go before the real ones are
        // released below.
        this->stop_();

        if( m_real == true )
        {
            releaseInterfaceSystem( m_realRender );
            d3d8::resetAdapterConfig();
            releaseInterfaceSystem( m_realFiles );

            // With an error code, remove_all reports a failure instead of throwing, and a folder
            // left behind does not fail the test.
            std::error_code ignored;
            std::filesystem::remove_all( m_root, ignored );
        }

        fakeApplication().windowRequests.clear();
        ModuleTest::TearDown();
    }

    void EngineFunctionsTest::useRealBackends()
    {
        this->stop_();

        // mkdtemp writes the name it made over the X characters, so this has to be an array that
        // can be changed.
        char folder[] = "/tmp/tovik-engine-functions-XXXXXX";
        ASSERT_NE( mkdtemp( folder ), nullptr );
        m_root = folder;
        m_userFolder = m_root + "/User";
        std::filesystem::create_directories( m_userFolder );

        ASSERT_TRUE( initInterfaceSystem( &m_realFiles ) );
        m_realFiles->initAppDataPath( m_userFolder, true );

        d3d8::resetAdapterConfig();
        ASSERT_TRUE( initInterfaceSystem( &m_realRender ) );
        // start_() chooses the back-ends by this flag, so it is set once both exist and before the
        // services start again.
        m_real = true;

        this->start_( Tovik::Resolution( 20, 20 ), Tovik::Resolution( 20, 20 ) );
    }

    void EngineFunctionsTest::restart( const Tovik::Resolution & _content, const Tovik::Resolution & _window )
    {
        this->stop_();
        this->start_( _content, _window );
    }

    Tovik::ResourceManager & EngineFunctionsTest::resources()
    {
        return *m_services->resources;
    }

    Tovik::RenderEngine & EngineFunctionsTest::renderEngine()
    {
        return *m_services->renderEngine;
    }

    Tovik::Game & EngineFunctionsTest::game()
    {
        return *m_game;
    }

    const std::string & EngineFunctionsTest::userFolder() const
    {
        return m_userFolder;
    }

    void EngineFunctionsTest::start_( const Tovik::Resolution & _content, const Tovik::Resolution & _window )
    {
        Tovik::FileSystemInterface * files = m_real ? m_realFiles : &m_fakeFiles;
        Tovik::RenderSystemInterface * render = m_real ? m_realRender : &m_recordingRender;

        m_services.reset( new EngineServices( files, render ) );
        m_services->resources->setScriptBridge( &m_bridge );

        Tovik::RenderEngine & engine = *m_services->renderEngine;
        ASSERT_TRUE( engine.initialize() );
        engine.setContentResolution( _content );
        ASSERT_TRUE( engine.createRenderWindow( _window, 32, false, nullptr, 0, 0 ) );

        m_decoders.reset( new Tovik::DecoderManager( files ) );
        m_decoders->registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
        Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );

        m_encoders.reset( new Tovik::EncoderManager( files ) );
        m_encoders->registerEncoder( "pngImage", &Tovik::ImageEncoderPNG::genObject );
        Tovik::Holder<Tovik::EncoderManager>::set( m_encoders.get() );

        m_game.reset( new Tovik::Game() );
        Tovik::Holder<Tovik::Game>::set( m_game.get() );
        m_arrow = new FakeArrow();
        ASSERT_TRUE( m_game->getPlayer()->init( _content, m_arrow ) );
    }

    void EngineFunctionsTest::stop_()
    {
        // The game goes before the cursor, because its player was given a pointer to it.
        m_game.reset();
        Tovik::Holder<Tovik::Game>::clear();
        // The checks for null let stop_() run after a start that ended halfway, or twice in a row.
        if( m_arrow != nullptr )
        {
            m_arrow->destroy();
            m_arrow = nullptr;
        }

        // Every resource goes while the codecs are there: a dynamic image
        // writes its cache file on the way.
        if( m_services != nullptr )
        {
            m_services->resources->releaseAll();
        }

        m_encoders.reset();
        Tovik::Holder<Tovik::EncoderManager>::clear();
        m_decoders.reset();
        Tovik::Holder<Tovik::DecoderManager>::clear();

        m_services.reset();
    }
}
