/*
 * Checks that a sound resource turns its file into a sound buffer when first referenced and lets
 * go of it on release. SetUp declares four sounds in one pack: a whole one, a streamed one, one
 * whose file is absent and one whose file can't be decoded. The tests fetch them through the sound
 * helper, which takes a reference, and compare the resource with what the fake sound system and
 * the file system recorded. Each successful fetch is paired with a releaseResource.
 */
#include "tests/resources/SoundResourceFixture.h"

#include "resources/ResourceSound.h"

#include "tests/support/OggFixture.h"

using Tovik::ResourceSound;

namespace
{
    class ResourceSoundTest
        : public TovikTest::SoundResourceFixture
    {
    protected:
        void SetUp() override
        {
            // The base comes first, as the lines below use the file system and manager of the
            // fixture.
            SoundResourceFixture::SetUp();
            m_files.addFile( "Sounds/click.ogg", TovikTest::makeOggVorbisTone( 22050, 1, 2000 ) );
            m_files.addFile( "Sounds/broken.ogg", "OggS and nothing a decoder can read" );
            // "Missing" names later.ogg, which is not added here. The pack loads all the same,
            // because a sound file is needed only at compile.
            this->loadPack( "Sounds/Sounds.resource", "Sounds",
                "<DataBlock>"
                "<Resource Name=\"Click\" Type=\"ResourceSound\"><File Path=\"click.ogg\"/></Resource>"
                "<Resource Name=\"Music\" Type=\"ResourceSound\"><File Path=\"click.ogg\"/><IsStreamable Value=\"1\"/></Resource>"
                "<Resource Name=\"Missing\" Type=\"ResourceSound\"><File Path=\"later.ogg\"/></Resource>"
                "<Resource Name=\"Broken\" Type=\"ResourceSound\"><File Path=\"broken.ogg\"/></Resource>"
                "</DataBlock>" );
        }

        ResourceSound * sound( const std::string & _name )
        {
            // Null when the compile fails; no reference is held then.
            return m_manager->getResourceT<ResourceSound>( _name );
        }
    };

    TEST_F( ResourceSoundTest, MakesAWholeOrAStreamedBufferFromItsFile )
    {
        struct Case
        {
            const char * name;
            bool streamable;
            // A streamed buffer keeps its decoder, and the file, open.
            int openStreams;
        };
        // Both sounds name click.ogg, so IsStreamable alone accounts for the differences.
        const Case cases[] = { { "Click", false, 0 }, { "Music", true, 1 } };
        for( const Case & c : cases )
        {
            ResourceSound * resource = this->sound( c.name );
            ASSERT_NE( resource, nullptr ) << c.name;
            EXPECT_EQ( resource->isStreamable(), c.streamable ) << c.name;
            EXPECT_EQ( resource->getFilename(), "click.ogg" );

            const std::size_t made = m_sound.bufferCount();
            // Guards the index below: with no buffer, made - 1 would wrap around.
            ASSERT_GE( made, 1u );
            // The fake keeps its buffers in the order they were made, released ones included, so
            // the newest is the last.
            TovikTest::FakeSoundBuffer * buffer = m_sound.buffer( made - 1 );
            EXPECT_EQ( resource->get(), buffer ) << c.name;
            EXPECT_EQ( buffer->isStream, c.streamable ) << c.name;
            EXPECT_EQ( m_files.openStreamCount(), c.openStreams ) << c.name;

            m_manager->releaseResource( resource );
            EXPECT_EQ( resource->get(), nullptr ) << c.name;
            EXPECT_TRUE( buffer->released ) << c.name;
            // For the streamed sound this falls from 1 to 0: releasing the buffer also closes its
            // file.
            EXPECT_EQ( m_files.openStreamCount(), 0 ) << c.name;
        }
        EXPECT_TRUE( this->logLines().empty() );
    }

    TEST_F( ResourceSoundTest, EachCompileMakesANewBuffer )
    {
        ResourceSound * resource = this->sound( "Click" );
        ASSERT_NE( resource, nullptr );
        // Kept only to compare addresses; the buffer is not used after the release.
        Tovik::SoundBufferInterface * first = resource->get();
        m_manager->releaseResource( resource );

        ASSERT_EQ( this->sound( "Click" ), resource );
        EXPECT_NE( resource->get(), nullptr );
        EXPECT_NE( resource->get(), first );
        // The released buffer still counts, so one buffer for each compile makes 2.
        EXPECT_EQ( m_sound.bufferCount(), 2u );
        m_manager->releaseResource( resource );
    }

    TEST_F( ResourceSoundTest, AFileNoDecoderTakesFailsTheCompileUntilItIsThere )
    {
        for( const char * name : { "Missing", "Broken" } )
        {
            m_log.clear();
            EXPECT_EQ( this->sound( name ), nullptr ) << name;
            // The log gives the path with its folder, unlike getFilename. The name is compared as
            // a std::string, since comparing two char pointers would compare addresses.
            const std::string file = std::string( "Sounds/" ) + ( name == std::string( "Missing" ) ? "later.ogg" : "broken.ogg" );
            EXPECT_TRUE( this->logged( "Error: Can't create sound decoder for file \"" + file + "\"" ) ) << name;
        }
        // Both attempts stopped at the decoder, before a buffer was made.
        EXPECT_EQ( m_sound.bufferCount(), 0u );

        // A later reference tries again.
        m_files.addFile( "Sounds/later.ogg", TovikTest::makeOggVorbisTone( 22050, 2, 1000 ) );
        // The earlier failure left no reference behind, so this call compiles anew and now finds
        // the file.
        ResourceSound * resource = this->sound( "Missing" );
        ASSERT_NE( resource, nullptr );
        EXPECT_NE( resource->get(), nullptr );
        m_manager->releaseResource( resource );
    }
}
