/*
 * Checks how a file name and a kind become a codec key, and how the decoder and encoder managers
 * make a codec for it, give it a stream and take both back. Test codecs count their lives in
 * s_counts and the fake file system counts open streams, so a refusal or a release that leaves
 * something behind shows. A creator gets the stream and the key in a CodecFactoryParam, and the
 * manager's release closes the stream and frees the codec. A decoder that refuses its header is
 * dropped, while an encoder without a stream is still handed out.
 */
#include "codecs/CodecFactoryParam.h"
#include "codecs/CodecKey.h"
#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"

#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"

#include "tests/support/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;
using TovikTest::FakeFileSystem;

namespace
{
    // Counts of the test codecs' lives, reset by each fixture.
    struct CodecCounts
    {
        // The constructor raises made, destructor() raises destructed, and release() raises freed
        // after calling destructor(). Equal made and freed mean that no codec is left.
        int made = 0;
        int destructed = 0;
        int freed = 0;
    };

    // File-wide because the creators are plain functions with nowhere to carry a fixture's state;
    // a fixture must reset it, or counts run on from the test before.
    CodecCounts s_counts;

    // Accepts a stream whose first two bytes are "OK"; tags itself with the
    // creator that made it so the tests can tell creators apart.
    class TestDecoder final
        : public ImageDecoderInterface
    {
    public:
        TestDecoder( DataStreamInterface * _stream, const std::string & _key, char _tag )
            : m_stream( _stream ), m_key( _key ), m_tag( _tag )
        {
            ++s_counts.made;
            // The zeroed header keeps a short read from matching by chance, and the null check
            // comes first so a missing stream is never read.
            char header[2] = { 0, 0 };
            m_valid = _stream != nullptr && _stream->read( header, 2 ) == 2 && header[0] == 'O' && header[1] == 'K';
        }

        void destructor() override { ++s_counts.destructed; }
        // The decoder must come from new, since it deletes itself here; destructor() is an
        // ordinary virtual call that has to run before the delete.
        void release() override
        {
            this->destructor();
            ++s_counts.freed;
            delete this;
        }
        const std::string & getType() const override { return m_key; }
        DataStreamInterface * getStream() override { return m_stream; }
        // A null answer is the only sign this decoder gives that it refused the header, and
        // createDecoder then answers null as well.
        const CodecDataInfo * getCodecDataInfo() const override { return m_valid ? &m_info : nullptr; }
        unsigned int decode( unsigned char *, unsigned int ) override { return 0; }
        void setOptions( unsigned int ) override {}

        char tag() const { return m_tag; }

    private:
        DataStreamInterface * m_stream;
        std::string m_key;
        char m_tag;
        bool m_valid = false;
        ImageCodecDataInfo m_info;
    };

    // Each tag makes its own function, so the creators can be told apart though they take no state
    // of their own.
    template<char Tag>
    void * s_genDecoder( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );
        // The conversion to DecoderInterface * has to happen before the pointer becomes void *:
        // whoever gets it can only cast back to the type it was made from.
        DecoderInterface * decoder = new TestDecoder( static_cast<DataStreamInterface *>( param->stream ), param->key, Tag );
        return decoder;
    }

    class TestEncoder final
        : public ImageEncoderInterface
    {
    public:
        TestEncoder( OutStreamInterface * _stream, const std::string & _key )
            : m_stream( _stream ), m_key( _key )
        {
            ++s_counts.made;
        }

        void destructor() override { ++s_counts.destructed; }
        void release() override
        {
            this->destructor();
            ++s_counts.freed;
            delete this;
        }
        const std::string & getType() const override { return m_key; }
        OutStreamInterface * getStream() override { return m_stream; }
        unsigned int encode( unsigned char * _buffer, const CodecDataInfo * _info ) override
        {
            // Without a stream the answer 0 is the failure sign; otherwise _buffer must hold
            // _info->size bytes, which are written in one piece.
            if( m_stream == nullptr )
            {
                return 0;
            }
            m_stream->write( _buffer, static_cast<int>( _info->size ) );
            return _info->size;
        }
        void setOptions( unsigned int ) override {}

    private:
        OutStreamInterface * m_stream;
        std::string m_key;
    };

    void * s_genEncoder( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );
        EncoderInterface * encoder = new TestEncoder( static_cast<OutStreamInterface *>( param->stream ), param->key );
        return encoder;
    }

    TestDecoder * asTest( DecoderInterface * _decoder )
    {
        // Unchecked casts, right only for decoders made by s_genDecoder. They hold for the video
        // and sound keys too, since those creators also make a TestDecoder.
        return static_cast<TestDecoder *>( static_cast<ImageDecoderInterface *>( _decoder ) );
    }

    class DecoderManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_counts = CodecCounts();
            // The start-up order of the real registrations, with test creators.
            manager.registerDecoder( "pngImage", &s_genDecoder<'p'> );
            manager.registerDecoder( "jpgImage", &s_genDecoder<'j'> );
            // One extension stands under two kinds: movie.ogg gives tag 't' as Video and 'v' as
            // Sound.
            manager.registerDecoder( "oggVideo", &s_genDecoder<'t'> );
            manager.registerDecoder( "ogvVideo", &s_genDecoder<'t'> );
            manager.registerDecoder( "oggSound", &s_genDecoder<'v'> );
            manager.registerDecoder( "ogvSound", &s_genDecoder<'v'> );
        }

        FakeFileSystem files;
        // Declared after the files it points to, so it is destroyed before them.
        DecoderManager manager{ &files };
    };
}

TEST( CodecKey, IsTheTextAfterTheLastDotFollowedByTheKind )
{
    struct Case
    {
        const char * fileName;
        const char * kind;
        const char * key;
    };
    // The last dot is looked for in the whole path, folders included: dir.v1/Sprite gives
    // v1/Sprite and then Image. Without a dot, or with nothing after it, only the kind is left,
    // and letter case is kept.
    const Case cases[] = {
        { "Sprite.png", "Image", "pngImage" },
        { "Sprite.PNG", "Image", "PNGImage" },
        { "a/b.jpg", "Image", "jpgImage" },
        { "archive.tar.ogg", "Sound", "oggSound" },
        { "Sprite", "Image", "Image" },
        { "dir.v1/Sprite", "Image", "v1/SpriteImage" },
        { "trailing.", "Image", "Image" },
    };
    for( const Case & c : cases )
    {
        EXPECT_EQ( c.key, makeCodecKey( c.fileName, c.kind ) ) << c.fileName;
    }
}

TEST_F( DecoderManagerTest, FindsADecoderOnlyForARegisteredKeyAndLeavesNoStreamOpenOtherwise )
{
    struct Case
    {
        const char * fileName;
        const char * kind;
        char tag; // 0: no decoder
    };
    const Case cases[] = {
        { "Sprite.png", "Image", 'p' },
        { "Sprite.PNG", "Image", 0 },
        { "Sprite", "Image", 0 },
        { "dir.png/Sprite", "Image", 0 },
        { "movie.ogg", "Video", 't' },
        { "movie.ogg", "Sound", 'v' },
        { "song.ogv", "Sound", 'v' },
        { "Sprite.png", "Sound", 0 },
    };
    for( const Case & c : cases )
    {
        // The file exists in every case, so a null decoder can only come from the key: Sprite.PNG
        // asks for PNGImage, and keys differ by case.
        files.addFile( c.fileName, "OK data" );
        DecoderInterface * decoder = manager.createDecoder( c.fileName, c.kind );
        if( c.tag == 0 )
        {
            EXPECT_EQ( nullptr, decoder ) << c.fileName << " " << c.kind;
            EXPECT_EQ( 0, files.openStreamCount() ) << c.fileName << " " << c.kind;
            continue;
        }
        ASSERT_NE( nullptr, decoder ) << c.fileName << " " << c.kind;
        EXPECT_EQ( c.tag, asTest( decoder )->tag() ) << c.fileName << " " << c.kind;
        EXPECT_EQ( 1, files.openStreamCount() );
        manager.releaseDecoder( decoder );
        EXPECT_EQ( 0, files.openStreamCount() );
    }
    EXPECT_EQ( s_counts.made, s_counts.freed );
}

TEST_F( DecoderManagerTest, DecoderKeepsTheKeyAndTheStreamTheRegistryOpened )
{
    files.addFile( "a/b.jpg", "OK" );
    DecoderInterface * decoder = manager.createDecoder( "a/b.jpg", "Image" );
    ASSERT_NE( nullptr, decoder );
    EXPECT_EQ( "jpgImage", decoder->getType() );
    ASSERT_NE( nullptr, decoder->getStream() );
    EXPECT_FALSE( files.isClosed( decoder->getStream() ) );

    // Read before the release, which deletes the decoder that answers it.
    DataStreamInterface * stream = decoder->getStream();
    manager.releaseDecoder( decoder );
    EXPECT_TRUE( files.isClosed( stream ) );
    EXPECT_EQ( 1, s_counts.destructed );
    EXPECT_EQ( 1, s_counts.freed );
}

TEST_F( DecoderManagerTest, MissingFileMakesNoDecoder )
{
    // The open is tried once and fails, and the creator is then not called at all.
    EXPECT_EQ( nullptr, manager.createDecoder( "absent.png", "Image" ) );
    EXPECT_EQ( 0, s_counts.made );
    ASSERT_EQ( 1u, files.openedNames().size() );
    EXPECT_EQ( "absent.png", files.openedNames()[0] );
}

TEST_F( DecoderManagerTest, RefusedHeaderClosesTheStreamAndFreesTheDecoder )
{
    files.addFile( "bad.png", "NO" );
    // The creator does run here: its decoder reads NO and answers null for its info, and the
    // manager has to free it and close the stream itself.
    EXPECT_EQ( nullptr, manager.createDecoder( "bad.png", "Image" ) );
    EXPECT_EQ( 1, s_counts.made );
    EXPECT_EQ( 1, s_counts.destructed );
    EXPECT_EQ( 1, s_counts.freed );
    EXPECT_EQ( 0, files.openStreamCount() );
}

TEST_F( DecoderManagerTest, FirstRegistrationOfAKeyStaysAndUnregisterRemovesIt )
{
    // A second registration under a taken key is ignored, so 'p' still makes the decoder; only
    // after unregisterDecoder can 'x' take the key.
    manager.registerDecoder( "pngImage", &s_genDecoder<'x'> );
    files.addFile( "a.png", "OK" );

    DecoderInterface * decoder = manager.createDecoder( "a.png", "Image" );
    ASSERT_NE( nullptr, decoder );
    EXPECT_EQ( 'p', asTest( decoder )->tag() );
    manager.releaseDecoder( decoder );

    manager.unregisterDecoder( "pngImage" );
    manager.unregisterDecoder( "neverRegistered" );
    EXPECT_EQ( nullptr, manager.createDecoder( "a.png", "Image" ) );

    manager.registerDecoder( "pngImage", &s_genDecoder<'x'> );
    decoder = manager.createDecoder( "a.png", "Image" );
    ASSERT_NE( nullptr, decoder );
    EXPECT_EQ( 'x', asTest( decoder )->tag() );
    manager.releaseDecoder( decoder );
    EXPECT_EQ( 0, files.openStreamCount() );
}

TEST_F( DecoderManagerTest, TypedCreationAnswersTheKindsInterface )
{
    files.addFile( "a.png", "OK" );
    ImageDecoderInterface * decoder = manager.createDecoderT<ImageDecoderInterface>( "a.png", "Image" );
    ASSERT_NE( nullptr, decoder );
    EXPECT_EQ( 'p', static_cast<TestDecoder *>( decoder )->tag() );
    manager.releaseDecoder( decoder );
    // A null decoder is accepted and changes no count.
    manager.releaseDecoder( nullptr );
    EXPECT_EQ( 1, s_counts.freed );
}

namespace
{
    class EncoderManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_counts = CodecCounts();
            manager.registerEncoder( "pngImage", &s_genEncoder );
        }

        FakeFileSystem files;
        EncoderManager manager{ &files };
    };
}

TEST_F( EncoderManagerTest, EncoderWritesItsOwnStreamWhichReleaseCloses )
{
    EncoderInterface * encoder = manager.createEncoder( "shot.png", "Image" );
    ASSERT_NE( nullptr, encoder );
    EXPECT_EQ( "pngImage", encoder->getType() );
    ASSERT_NE( nullptr, encoder->getStream() );

    unsigned char pixels[3] = { 'a', 'b', 'c' };
    ImageCodecDataInfo info;
    info.size = 3;
    EXPECT_EQ( 3u, encoder->encode( pixels, &info ) );

    OutStreamInterface * stream = encoder->getStream();
    manager.releaseEncoder( encoder );
    EXPECT_TRUE( files.isClosed( stream ) );
    EXPECT_EQ( "abc", files.writtenText( "shot.png" ) );
    EXPECT_EQ( 1, s_counts.destructed );
    EXPECT_EQ( 1, s_counts.freed );
    EXPECT_EQ( 0, files.openOutStreamCount() );
}

TEST_F( EncoderManagerTest, UnknownKeyLeavesTheFileUnopened )
{
    // Opening an output empties the file: without an encoder nothing is
    // opened at all.
    const char * names[] = { "shot.PNG", "shot", "shot.jpg" };
    // The keys are PNGImage, Image and jpgImage, none of them registered.
    for( const char * name : names )
    {
        EXPECT_EQ( nullptr, manager.createEncoder( name, "Image" ) ) << name;
    }
    EXPECT_TRUE( files.openedOutNames().empty() );
    EXPECT_EQ( 0, files.openOutStreamCount() );
    EXPECT_EQ( 0, s_counts.made );
}

TEST_F( EncoderManagerTest, UnopenableOutputStillGivesAnInvalidEncoder )
{
    files.setOutStreamFails( true );
    EncoderInterface * encoder = manager.createEncoder( "shot.png", "Image" );
    // Unlike a decoder, an encoder is not dropped for a null stream, so the caller learns of the
    // failure from getStream or from the 0 of encode, and still has to release it.
    ASSERT_NE( nullptr, encoder );
    EXPECT_EQ( nullptr, encoder->getStream() );

    unsigned char pixels[1] = { 0 };
    ImageCodecDataInfo info;
    info.size = 1;
    EXPECT_EQ( 0u, encoder->encode( pixels, &info ) );

    manager.releaseEncoder( encoder );
    EXPECT_EQ( 1, s_counts.freed );
}

TEST_F( EncoderManagerTest, FirstRegistrationOfAKeyStaysAndUnregisterRemovesIt )
{
    // Had the null creator replaced the first one, the next call could not give an encoder.
    manager.registerEncoder( "pngImage", nullptr );
    EncoderInterface * encoder = manager.createEncoder( "a.png", "Image" );
    ASSERT_NE( nullptr, encoder );
    manager.releaseEncoder( encoder );

    manager.unregisterEncoder( "pngImage" );
    EXPECT_EQ( nullptr, manager.createEncoder( "a.png", "Image" ) );
    EXPECT_EQ( 0, files.openOutStreamCount() );
}
