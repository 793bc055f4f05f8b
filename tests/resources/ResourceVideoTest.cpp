/*
 * Checks a video resource from opening its file, through playback driven by sync, to a restart by
 * seek and the end of the clip. The fixture encodes a clip of six differently coloured frames in
 * memory, so the first pixel is enough to tell which frame is current. The count of open streams
 * shows who holds the file: 1 while the resource is compiled, 0 once it is released.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceVideo.h"

#include "codecs/VideoDecoderOGGTheora.h"

#include "tests/support/TheoraClips.h"

#include <vector>

using Tovik::ResourceVideo;

namespace
{
    class ResourceVideoTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            Tovik::VideoDecoderOGGTheora::createCoefTables_();
            // The decoder must be registered before a video is compiled, since the resource gets
            // its decoder through this registry.
            m_decoders->registerDecoder( "ogvVideo", &Tovik::VideoDecoderOGGTheora::genObject );

            TovikTest::FlatClip clip;
            clip.width = 320;
            clip.height = 240;
            clip.frames = TovikTest::distinctColours( 6 );
            // The bytes are kept in the fixture so that a test can add the same clip again under
            // another name.
            m_clip = TovikTest::makeTheoraClip( clip );
            m_files.addFile( "Videos/intro.ogv", m_clip );
            this->loadPack( "Videos/Videos.resource", "Videos",
                "<DataBlock>"
                "<Resource Name=\"Intro\" Type=\"ResourceVideo\"><File Path=\"intro.ogv\"/></Resource>"
                "<Resource Name=\"NoFile\" Type=\"ResourceVideo\"><Other Path=\"intro.ogv\"/></Resource>"
                "<Resource Name=\"Missing\" Type=\"ResourceVideo\"><File Path=\"later.ogv\"/></Resource>"
                "</DataBlock>" );
        }

        ResourceVideo * video( const std::string & _name )
        {
            // A failed compile gives null. A non-null result holds a reference that the caller
            // must release.
            return m_manager->getResourceT<ResourceVideo>( _name );
        }

        // The first pixel of the current frame.
        static unsigned int firstPixel( ResourceVideo * _video )
        {
            const mt::vec2f & size = _video->getFrameSize();
            // One 32-bit value for each pixel, 320 * 240 here. The pitch passed below is in bytes:
            // 320 * 4 = 1280.
            std::vector<unsigned int> frame( static_cast<std::size_t>( size.x * size.y ) );
            _video->getRGBData( reinterpret_cast<unsigned char *>( frame.data() ), static_cast<int>( size.x ) * 4 );
            return frame[0];
        }

        std::string m_clip;
    };

    TEST_F( ResourceVideoTest, OpensItsFileThroughTheRegistryAndKeepsTheFrameSize )
    {
        ResourceVideo * resource = this->video( "Intro" );
        ASSERT_NE( resource, nullptr );
        EXPECT_EQ( resource->getFilename(), "intro.ogv" );
        EXPECT_EQ( resource->getFrameSize().x, 320.f );
        EXPECT_EQ( resource->getFrameSize().y, 240.f );
        EXPECT_EQ( m_files.openStreamCount(), 1 );
        EXPECT_FALSE( resource->eof() );

        // The release closes the stream, but the frame size read during the compile still answers.
        m_manager->releaseResource( resource );
        EXPECT_EQ( m_files.openStreamCount(), 0 );
        EXPECT_EQ( resource->getFrameSize().x, 320.f );
        EXPECT_EQ( resource->getFrameSize().y, 240.f );
        EXPECT_TRUE( this->logLines().empty() );
    }

    TEST_F( ResourceVideoTest, RefusesToCompileWithoutADecoder )
    {
        // Without a File element the compile fails and logs nothing, so the log compared below
        // holds just the line of the second resource.
        EXPECT_EQ( this->video( "NoFile" ), nullptr );
        EXPECT_TRUE( this->logLines().empty() );

        EXPECT_EQ( this->video( "Missing" ), nullptr );
        EXPECT_EQ( this->logLines(), std::vector<std::string>{ "ResourceVideo: can't create video decoder for file \"later.ogv\"" } );

        // A failed compile is tried again by the next reference.
        m_files.addFile( "Videos/later.ogv", m_clip );
        ResourceVideo * resource = this->video( "Missing" );
        ASSERT_NE( resource, nullptr );
        m_manager->releaseResource( resource );
    }

    TEST_F( ResourceVideoTest, SyncsToThePlayTimeAndRestartsOnlyAtZero )
    {
        ResourceVideo * resource = this->video( "Intro" );
        ASSERT_NE( resource, nullptr );

        // True means a new frame was decoded. Asking again for the same time brings none. At 40 ms
        // a frame, 130 ms lies in the frame from 120 to 160, the fourth.
        EXPECT_TRUE( resource->sync( 10.f ) );
        const unsigned int first = firstPixel( resource );
        EXPECT_FALSE( resource->sync( 10.f ) );
        EXPECT_TRUE( resource->sync( 130.f ) );
        const unsigned int fourth = firstPixel( resource );
        EXPECT_NE( fourth, first );

        // Only 0 restarts; the reference count and the compiled state stay.
        resource->seek( 2500.f );
        // False shows that the seek to 2500 was ignored: the fourth frame is still current at 130
        // ms.
        EXPECT_FALSE( resource->sync( 130.f ) );
        resource->seek( 0.f );
        EXPECT_TRUE( resource->isCompile() );
        // The restart opens the file anew and must close the old stream, or the count would be 2.
        EXPECT_EQ( m_files.openStreamCount(), 1 );
        EXPECT_TRUE( resource->sync( 10.f ) );
        EXPECT_EQ( firstPixel( resource ), first );

        m_manager->releaseResource( resource );
        EXPECT_EQ( m_files.openStreamCount(), 0 );
    }

    TEST_F( ResourceVideoTest, EndsAfterItsLastFrame )
    {
        ResourceVideo * resource = this->video( "Intro" );
        ASSERT_NE( resource, nullptr );

        // Six frames of 40 ms.
        float time = 0.f;
        // Fifteen steps of 16 ms reach exactly 240, the end of the sixth frame, where the video
        // has not yet ended. The step to 256 ends it.
        while( time < 240.f )
        {
            time += 16.f;
            resource->sync( time );
            EXPECT_FALSE( resource->eof() ) << time;
        }
        resource->sync( time + 16.f );
        EXPECT_TRUE( resource->eof() );

        m_manager->releaseResource( resource );
    }

    TEST_F( ResourceVideoTest, ARestartThatCannotReopenTheFileIsTheEnd )
    {
        ResourceVideo * resource = this->video( "Intro" );
        ASSERT_NE( resource, nullptr );
        EXPECT_TRUE( resource->sync( 10.f ) );

        // A restart opens the file by name again, so it fails once the name is gone, even though
        // the first open succeeded.
        m_files.deleteFile( "Videos/intro.ogv" );
        resource->seek( 0.f );
        EXPECT_EQ( this->logLines(), std::vector<std::string>{ "ResourceVideo: can't create video decoder for file \"intro.ogv\"" } );

        // No decoder: nothing to show, and the video has ended.
        EXPECT_TRUE( resource->eof() );
        EXPECT_FALSE( resource->sync( 100.f ) );
        // The value 7 is a marker: without a decoder, getRGBData must return 0 and leave the
        // buffer untouched.
        unsigned int pixel = 7;
        EXPECT_EQ( resource->getRGBData( reinterpret_cast<unsigned char *>( &pixel ), 4 ), 0u );
        EXPECT_EQ( pixel, 7u );

        // The reference outlives the lost decoder, so it is released as usual and must cope with
        // having nothing to close.
        m_manager->releaseResource( resource );
        EXPECT_EQ( m_files.openStreamCount(), 0 );
    }
}
