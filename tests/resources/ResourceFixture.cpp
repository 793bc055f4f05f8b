/*
 * Builds the engine services that resource tests run on, takes them down again, and offers helpers
 * to write files, load packs and look at the log and the images. SetUp publishes the log engine
 * before it creates the services, and the decoders last. TearDown lets the services go first and
 * the log engine last, so the objects that resources use on their way out are still there.
 */
#include "tests/resources/ResourceFixture.h"

#include "codecs/ImageDecoderPNG.h"
#include "foundation/Holder.h"

namespace TovikTest
{
    void ResourceFixture::SetUp()
    {
        m_log.setVerboseLevel( 4 );

        m_logEngine.reset( new Tovik::LogEngine( &m_log ) );
        Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );

        m_services.reset( new EngineServices( &m_files, &m_render ) );
        m_renderEngine = m_services->renderEngine.get();
        m_manager = m_services->resources.get();

        m_decoders.reset( new Tovik::DecoderManager( &m_files ) );
        m_decoders->registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
        Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );
    }

    void ResourceFixture::TearDown()
    {
        // The services first: the manager's destructor gives images back to
        // the render engine, and nothing decodes while they go.
        m_services.reset();
        // m_manager and m_renderEngine point into m_services, so they are cleared along with it.
        m_manager = nullptr;
        m_renderEngine = nullptr;

        m_decoders.reset();
        Tovik::Holder<Tovik::DecoderManager>::clear();

        m_logEngine.reset();
        Tovik::Holder<Tovik::LogEngine>::clear();

        // A stream left open by the code under test fails the test here, whichever test it was.
        EXPECT_EQ( m_files.openStreamCount(), 0 );
    }

    std::vector<std::string> ResourceFixture::logLines() const
    {
        std::vector<std::string> lines;

        for( const RecordingLogSystem::Message & message : m_log.written() )
        {
            std::string text = message.text;
            // Takes off one line end, so "text\n" becomes "text" and tests can compare lines
            // without it.
            if( text.empty() == false && text.back() == '\n' )
            {
                text.pop_back();
            }

            lines.push_back( text );
        }

        return lines;
    }

    bool ResourceFixture::logged( const std::string & _line ) const
    {
        for( const std::string & line : this->logLines() )
        {
            if( line == _line )
            {
                return true;
            }
        }

        return false;
    }

    void ResourceFixture::loadPack( const std::string & _file, const std::string & _group, const std::string & _xml )
    {
        m_files.addFile( _file, _xml );

        // "Data/Particles.resource" gives the category "Data/"; a name without a slash gives an
        // empty one.
        std::string::size_type slash = _file.find( '/' );
        std::string category = slash == std::string::npos ? std::string() : _file.substr( 0, slash + 1 );

        m_manager->loadResource( category, _group, _file );
    }

    void ResourceFixture::addPng( const std::string & _name, unsigned int _width, unsigned int _height )
    {
        m_files.addFile( _name, makePngFilled( _width, _height ) );
    }

    RecordingImage * ResourceFixture::image( const std::string & _name ) const
    {
        return m_render.findImage( _name );
    }

    int ResourceFixture::holds( const std::string & _name ) const
    {
        RecordingImage * found = m_render.findImage( _name );
        return found != nullptr ? found->references() : 0;
    }
}
