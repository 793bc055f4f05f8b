/*
 * Tests a dynamic image resource that takes its image from code and moves it into a PNG cache file
 * when the last reference goes. The first fixture uses a recording renderer and in-memory files to
 * cover a resource without an image, the answers for different frames, failed saves and
 * destruction. The second runs real files, the Direct3D 8 back-end and the PNG codecs, and
 * compares pixels after each trip through the cache. In both, getting the resource compiles it,
 * the last release saves it, and destroying the manager deletes it. Services are reached through
 * Holder, so the fixtures must set and clear them in step with their lifetimes.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceImageDynamic.h"

#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "interfaces/RenderImageInterface.h"
#include "systems/files_win32/FileSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The strings go in unchanged, so callers supply the trailing backslashes. The cache path is
    // category, group, "cache_", name and ".png" run together: "User\", an empty group and "Shot"
    // give User\cache_Shot.png.
    ResourceFactoryParam s_shotParams( const std::string & _name, const std::string & _category, const std::string & _group )
    {
        ResourceFactoryParam params;
        params.name = _name;
        params.category = _category;
        params.group = _group;
        return params;
    }

    // Over the recording render system and the in-memory files: what the
    // resource answers and what it does when its image cannot be saved.
    class ResourceImageDynamicTest
        : public TovikTest::ResourceFixture
    {
    protected:
        // A registered shot holding a new 4 x 2 image of the same name.
        Tovik::ResourceImageDynamic * addShot( const std::string & _name )
        {
            Tovik::RenderImageInterface * image = m_renderEngine->createImage( _name, 4.f, 2.f, Tovik::PF_A8R8G8B8 );

            // The manager owns the shot once it is registered and deletes it on its own
            // destruction. A test that wants to delete the shot itself has to unregister it first.
            Tovik::ResourceImageDynamic * shot = new Tovik::ResourceImageDynamic( s_shotParams( _name, "User\\", "" ) );
            shot->setRenderImage( image );

            // This has to be an EXPECT: the ASSERT macros return without a value, which does not
            // compile in a method that returns a pointer.
            EXPECT_TRUE( m_manager->registerResource( shot ) );

            return shot;
        }
    };

    TEST_F( ResourceImageDynamicTest, DeclaredInAPackItCompilesWithoutAnImageAndWritesNothing )
    {
        this->loadPack( "Game/Shots.resource", "Shots"
            , "<DataBlock><Resource Name=\"Shot\" Type=\"ResourceImageDynamic\"><Filter Value=\"0\"/></Resource></DataBlock>" );

        // The typed get succeeds although no image was ever set, so having nothing to show does
        // not count as a failed compile. It also takes the reference that is given back below.
        Tovik::ResourceImage * shot = m_manager->getResourceT<Tovik::ResourceImage>( "Shot" );
        ASSERT_NE( shot, nullptr );
        EXPECT_NE( dynamic_cast<Tovik::ResourceImageDynamic *>( shot ), nullptr );

        EXPECT_EQ( shot->getImage( 0 ), nullptr );
        EXPECT_EQ( shot->getCount(), 1u );
        EXPECT_EQ( shot->getFilenameCount(), 0u );
        EXPECT_EQ( shot->getFilename( 0 ), "" );
        // The frame numbers here and below lie past the count of one on purpose: the answers do
        // not depend on the frame.
        EXPECT_TRUE( shot->isAlpha( 3 ) );
        EXPECT_EQ( shot->getUV( 0 ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ) );
        EXPECT_EQ( shot->getOffset( 0 ), mt::vec2f( 0.f, 0.f ) );
        EXPECT_EQ( shot->getSize( 5 ), mt::vec2f( 0.f, 0.f ) );
        EXPECT_EQ( shot->getFilter(), 0u );

        // This is the last reference, the moment at which a shot with an image would be saved.
        m_manager->releaseResource( shot );
        EXPECT_EQ( m_files.openOutStreamCount(), 0 );
        // The group "Shots" has no backslash at its end, so it runs straight into the file name.
        // That is the name to look for when proving that nothing was saved.
        EXPECT_EQ( m_files.writtenText( "Shotscache_Shot.png" ), "" );
    }

    TEST_F( ResourceImageDynamicTest, TakesTheImageAndItsSizeAndAnswersThemForEveryFrame )
    {
        Tovik::ResourceImageDynamic * shot = this->addShot( "Shot" );
        // Looked up by name in the renderer and not through the shot, so the comparisons prove
        // that the shot hands out this very object and not a copy.
        Tovik::RenderImageInterface * image = this->image( "Shot" );

        EXPECT_EQ( shot->getImage( 0 ), image );
        EXPECT_EQ( shot->getImage( 7 ), image );
        EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 4.f, 2.f ) );
        EXPECT_EQ( shot->getMaxSize( 2 ), mt::vec2f( 4.f, 2.f ) );

        // An explicit size replaces the one taken from the image: 4 x 2 is reported before this
        // call and 3 x 1 after it.
        shot->setSize( mt::vec2f( 3.f, 1.f ) );
        EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 3.f, 1.f ) );

        // Taking it compiles nothing new: the image is in use as it is.
        EXPECT_EQ( m_manager->getResource( "Shot" ), shot );
        EXPECT_EQ( shot->getImage( 0 ), image );
        // The single hold is the one the shot took over with the image. A second one taken by the
        // compile would keep the image alive after the shot is gone.
        EXPECT_EQ( this->holds( "Shot" ), 1 );
    }

    // A failed save leaves the copy in memory as the only one, so the release must not drop it.
    // Each pass makes and destroys its own "Shot" and then puts Holder, the files and the log
    // back, so that the second failure is seen on its own.
    TEST_F( ResourceImageDynamicTest, ImageWhoseSaveFailsIsKept )
    {
        struct Case
        {
            const char * name;
            // False leaves the pass without an encoder manager, so the save stops at creating the
            // encoder. True supplies one and makes the output stream fail instead, which moves the
            // failure into the encoding step.
            bool encoder;
            std::string line;
        };

        const Case cases[] = {
            { "no encoder", false, "RenderEngine::saveImage : can't create encoder for filename \"cache_Shot.png\"" },
            { "output not opened", true, "RenderEngine::saveImage : Error while encoding image data" },
        };

        for( const Case & c : cases )
        {
            // Lives for the whole pass, because both the release and the deletion of the shot may
            // reach the encoder through Holder. Holder is cleared at the bottom of the loop before
            // this pointer destroys the manager.
            std::unique_ptr<Tovik::EncoderManager> encoders;
            if( c.encoder )
            {
                encoders.reset( new Tovik::EncoderManager( &m_files ) );
                encoders->registerEncoder( "pngImage", &Tovik::ImageEncoderPNG::genObject );
                Tovik::Holder<Tovik::EncoderManager>::set( encoders.get() );
                m_files.setOutStreamFails( true );
            }

            Tovik::ResourceImageDynamic * shot = this->addShot( "Shot" );
            Tovik::RenderImageInterface * image = shot->getImage( 0 );

            // The count has to go from 0 to 1 and back to 0, since it is the release of the last
            // reference that attempts the save.
            ASSERT_EQ( m_manager->getResource( "Shot" ), shot ) << c.name;
            m_manager->releaseResource( shot );
            EXPECT_TRUE( this->logged( c.line ) ) << c.name;

            // The one copy of the shot is still there, and the next
            // reference shows it without looking for a file.
            EXPECT_EQ( shot->getImage( 0 ), image ) << c.name;
            EXPECT_EQ( this->holds( "Shot" ), 1 ) << c.name;

            ASSERT_EQ( m_manager->getResource( "Shot" ), shot ) << c.name;
            EXPECT_EQ( shot->getImage( 0 ), image ) << c.name;
            EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 4.f, 2.f ) ) << c.name;
            // This warning would mean that the compile went looking for the cache file, which was
            // never written, instead of using the image it still had.
            EXPECT_FALSE( this->logged( "Warning: resource \"Shot\" can't load image file \"User\\cache_Shot.png\"" ) ) << c.name;

            // Unregistering comes before the delete because the manager deletes whatever is still
            // registered when it is destroyed. It also frees the name "Shot" for the next pass.
            m_manager->unregisterResource( shot );
            delete shot;
            // The shot was deleted with a reference still counted, and its destructor gives the
            // image back all the same.
            EXPECT_EQ( this->holds( "Shot" ), 0 ) << c.name;

            Tovik::Holder<Tovik::EncoderManager>::clear();
            m_files.setOutStreamFails( false );
            // The lines of one pass must not satisfy or spoil the log checks of the next.
            m_log.clear();
        }
    }

    // The count of this shot never leaves 0, so there is no last release and nothing to save; the
    // image still has to be given back when the manager deletes the shot.
    TEST_F( ResourceImageDynamicTest, ShotNeverTakenGivesItsImageBackWhenDestroyed )
    {
        this->addShot( "Shot" );
        ASSERT_EQ( this->holds( "Shot" ), 1 );

        // Destroying the manager deletes the registered shot. Holder and m_manager still point at
        // the old manager afterwards, so both are cleared before anything else can use them.
        m_services->resources.reset();
        Tovik::Holder<Tovik::ResourceManager>::clear();
        m_manager = nullptr;

        EXPECT_EQ( this->holds( "Shot" ), 0 );
        EXPECT_EQ( m_files.openOutStreamCount(), 0 );
        EXPECT_EQ( m_files.writtenText( "cache_Shot.png" ), "" );
    }

    // The whole road over the real file back-end in a folder of the test's
    // own, the Direct3D 8 back-end over its software device and the PNG
    // encoder and decoder: the image goes to its cache file when the last
    // reference goes and comes back from it with the next.
    class ResourceImageDynamicCacheTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp writes the final name over the six X characters, so this must be a writable
            // array and not a pointer to a literal.
            char folder[] = "/tmp/tovik-dynamic-image-XXXXXX";
            ASSERT_NE( mkdtemp( folder ), nullptr );
            m_root = folder;
            m_userFolder = m_root + "/User";
            // The group "Ann\" puts the cache file into this subfolder, so the folder is made
            // before any shot is saved.
            std::filesystem::create_directories( m_userFolder + "/Ann" );

            // Set up ahead of the other systems, so that what they log while starting also lands
            // in m_log, which the test searches at its end.
            m_logEngine.reset( new Tovik::LogEngine( &m_log ) );
            Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );

            ASSERT_TRUE( initInterfaceSystem( &m_files ) );
            m_files->initAppDataPath( m_userFolder, true );

            d3d8::resetAdapterConfig();
            ASSERT_TRUE( initInterfaceSystem( &m_render ) );

            // The services are built on the file and render systems, so both must exist before
            // this line and may only be released after the services are gone.
            m_services.reset( new TovikTest::EngineServices( m_files, m_render ) );
            m_renderEngine = m_services->renderEngine.get();
            ASSERT_TRUE( m_renderEngine->initialize() );
            m_renderEngine->setContentResolution( Tovik::Resolution( 16, 16 ) );
            // Direct3D creates textures through a device, so the window is set up before any test
            // asks for an image.
            ASSERT_TRUE( m_renderEngine->createRenderWindow( Tovik::Resolution( 16, 16 ), 32, false, nullptr, 0, 0 ) );

            // Decoder and encoder are registered under the same name, "pngImage". The encoder
            // writes the cache file on release and the decoder reads it on the next get.
            m_decoders.reset( new Tovik::DecoderManager( m_files ) );
            m_decoders->registerDecoder( "pngImage", &Tovik::ImageDecoderPNG::genObject );
            Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );

            m_encoders.reset( new Tovik::EncoderManager( m_files ) );
            m_encoders->registerEncoder( "pngImage", &Tovik::ImageEncoderPNG::genObject );
            Tovik::Holder<Tovik::EncoderManager>::set( m_encoders.get() );
        }

        void TearDown() override
        {
            // The services go first: destroying the resource manager releases shots that are still
            // held, and that writes files through the encoder manager and the file system. Taking
            // those down earlier would pull them away in the middle of a save.
            m_services.reset();

            m_encoders.reset();
            Tovik::Holder<Tovik::EncoderManager>::clear();
            m_decoders.reset();
            Tovik::Holder<Tovik::DecoderManager>::clear();

            releaseInterfaceSystem( m_render );
            d3d8::resetAdapterConfig();
            releaseInterfaceSystem( m_files );

            // The log engine goes last, so that the systems above can still log while they shut
            // down.
            m_logEngine.reset();
            Tovik::Holder<Tovik::LogEngine>::clear();

            // With an error code the removal reports a failure instead of throwing, so a file that
            // cannot be deleted does not fail the test.
            std::error_code ignored;
            std::filesystem::remove_all( m_root, ignored );
        }

        // A new 3 x 2 shot image, as a shot makes it, holding a pattern of
        // blue, green, red bytes.
        Tovik::RenderImageInterface * makeShotImage( const std::string & _name )
        {
            Tovik::RenderImageInterface * image = m_renderEngine->createImage( _name, 3.f, 2.f, Tovik::PF_R8G8B8 );
            if( image == nullptr )
            {
                return nullptr;
            }

            int pitch = 0;
            // The second argument is false because the pixels are written here; s_bgr passes true,
            // as it only reads.
            unsigned char * pixels = image->lock( &pitch, false );
            if( pixels == nullptr )
            {
                return nullptr;
            }

            for( unsigned int y = 0; y != 2; ++y )
            {
                for( unsigned int x = 0; x != 3; ++x )
                {
                    // Rows lie pitch bytes apart, as a locked surface may pad them, and a pixel
                    // takes four bytes although the format asked for is PF_R8G8B8. The pixel at x
                    // 1, y 1 starts at pitch + 4, has i = 4 and gets 14, 104, 204.
                    unsigned char * pixel = pixels + y * pitch + x * 4;
                    const unsigned char i = static_cast<unsigned char>( y * 3 + x );
                    pixel[0] = static_cast<unsigned char>( 10 + i );
                    pixel[1] = static_cast<unsigned char>( 100 + i );
                    pixel[2] = static_cast<unsigned char>( 200 + i );
                    pixel[3] = 255;
                }
            }

            image->unlock();

            return image;
        }

        // The image's blue, green, red bytes, row by row.
        static std::vector<unsigned char> s_bgr( Tovik::RenderImageInterface * _image )
        {
            // Stays empty if the lock fails, which is why the caller checks the size: 3 x 2 pixels
            // of three bytes make 18. The fourth byte of each pixel is left out, so comparisons
            // cover colour only.
            std::vector<unsigned char> bgr;

            int pitch = 0;
            const unsigned char * pixels = _image->lock( &pitch, true );
            if( pixels == nullptr )
            {
                return bgr;
            }

            for( unsigned int y = 0; y != _image->getHeight(); ++y )
            {
                for( unsigned int x = 0; x != _image->getWidth(); ++x )
                {
                    const unsigned char * pixel = pixels + y * pitch + x * 4;
                    bgr.insert( bgr.end(), { pixel[0], pixel[1], pixel[2] } );
                }
            }

            _image->unlock();

            return bgr;
        }

        // Looks at the disk directly, so names take a forward slash, while the resource's own path
        // is built with backslashes that the file system resolves.
        bool exists( const std::string & _name ) const
        {
            return std::filesystem::exists( m_userFolder + "/" + _name );
        }

    protected:
        std::string m_root;
        std::string m_userFolder;

        TovikTest::RecordingLogSystem m_log;
        // Holds the address of m_log, which is declared before it and so is destroyed after it.
        std::unique_ptr<Tovik::LogEngine> m_logEngine;

        // Both systems are filled in by initInterfaceSystem and go back through
        // releaseInterfaceSystem; they are never deleted here.
        Tovik::FileSystemInterface * m_files = nullptr;
        Tovik::RenderSystemInterface * m_render = nullptr;

        std::unique_ptr<TovikTest::EngineServices> m_services;
        // Borrowed from m_services and not valid once that is reset.
        Tovik::RenderEngine * m_renderEngine = nullptr;
        std::unique_ptr<Tovik::DecoderManager> m_decoders;
        std::unique_ptr<Tovik::EncoderManager> m_encoders;
    };

    TEST_F( ResourceImageDynamicCacheTest, WrittenOnReleaseReadBackOnCompileDeletedAtDestruction )
    {
        struct Case
        {
            const char * name;
            // The current account's name and a backslash, as shots are made.
            std::string group;
            // Where the cache file lies inside the user data folder.
            std::string file;
        };

        const Case cases[] = {
            { "account Ann", "Ann\\", "Ann/cache_Map.png" },
            { "no account", "", "cache_Map.png" },
        };

        for( const Case & c : cases )
        {
            // The category is the user data folder and a backslash.
            const ResourceFactoryParam params = s_shotParams( "Map", m_files->getAppDataPath() + "\\", c.group );

            Tovik::RenderImageInterface * image = this->makeShotImage( "Map" );
            ASSERT_NE( image, nullptr ) << c.name;
            const std::vector<unsigned char> taken = s_bgr( image );
            ASSERT_EQ( taken.size(), 18u ) << c.name;
            // Index 14 is the red byte of pixel 4, at x 1, y 1: 200 + 4. It proves that the
            // pattern really reached the image before anything is compared with it.
            EXPECT_EQ( taken[3 * 4 + 2], 204 ) << c.name;

            Tovik::ResourceImageDynamic * shot = new Tovik::ResourceImageDynamic( params );
            shot->setRenderImage( image );
            ASSERT_TRUE( m_services->resources->registerResource( shot ) ) << c.name;

            // A shot nothing ever takes leaves no file behind.
            Tovik::ResourceImageDynamic * untaken = new Tovik::ResourceImageDynamic( s_shotParams( "Other", params.category, c.group ) );
            untaken->setRenderImage( this->makeShotImage( "Other" ) );
            ASSERT_TRUE( m_services->resources->registerResource( untaken ) ) << c.name;

            // The first cycle shows the image that code handed over; the second can only show what
            // the first release wrote, so it is the one that proves the round trip through the
            // PNG.
            for( int cycle = 0; cycle != 2; ++cycle )
            {
                ASSERT_EQ( m_services->resources->getResource( "Map" ), shot ) << c.name << " " << cycle;
                ASSERT_NE( shot->getImage( 0 ), nullptr ) << c.name << " " << cycle;
                EXPECT_EQ( s_bgr( shot->getImage( 0 ) ), taken ) << c.name << " " << cycle;
                EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 3.f, 2.f ) ) << c.name << " " << cycle;

                // Each release writes the file again.
                std::filesystem::remove( m_userFolder + "/" + c.file );
                m_services->resources->releaseResource( shot );
                EXPECT_TRUE( this->exists( c.file ) ) << c.name << " " << cycle;
                // After a successful save the image leaves memory, unlike after a failed one.
                EXPECT_EQ( shot->getImage( 0 ), nullptr ) << c.name << " " << cycle;
            }

            ASSERT_EQ( m_services->resources->getResource( "Map" ), shot ) << c.name;
            EXPECT_EQ( s_bgr( shot->getImage( 0 ) ), taken ) << c.name;

            // Still held: destruction releases it, which writes the file,
            // and then deletes it.
            m_services->resources.reset( new Tovik::ResourceManager() );
            Tovik::registerResourceTypes( *m_services->resources );
            Tovik::Holder<Tovik::ResourceManager>::set( m_services->resources.get() );

            EXPECT_FALSE( this->exists( c.file ) ) << c.name;
            EXPECT_FALSE( this->exists( c.group.empty() ? "cache_Other.png" : "Ann/cache_Other.png" ) ) << c.name;
        }

        // Failed saves and loads report themselves through the log, so this catches trouble in
        // either case that the pixel and file checks might miss.
        for( const TovikTest::RecordingLogSystem::Message & message : m_log.written() )
        {
            EXPECT_EQ( message.text.find( "Warning" ), std::string::npos ) << message.text;
            EXPECT_EQ( message.text.find( "Error" ), std::string::npos ) << message.text;
        }
    }
}
