#include "tests/engine/RenderEngineFixture.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "interfaces/DataStreamInterface.h"
#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"
#include "interfaces/OutStreamInterface.h"
#include "tests/support/FakeFileSystem.h"

#include <cstdio>
#include <limits>

namespace
{
    using namespace Tovik;
    using TovikTest::RecordingImage;

    // Decodes files whose text is "IMG <width> <height> <format>"; any other
    // text is refused at the header. Every pixel byte decodes to 0xAB.
    class TextImageDecoder final
        : public ImageDecoderInterface
    {
    public:
        explicit TextImageDecoder( const CodecFactoryParam & _param )
            : m_stream( static_cast<DataStreamInterface *>( _param.stream ) )
            , m_type( _param.key )
        {
            // The array starts zeroed and at most 63 of its 64 bytes are read, so the text always
            // ends in a zero byte for sscanf, however long the file is.
            char text[64] = {};
            m_stream->read( text, sizeof( text ) - 1 );

            int format = 0;
            // Valid means all three numbers were read: "IMG 4 4 12" gives 3, "not an image" gives
            // 0. The values themselves are not judged, so "IMG 4 4 0" passes here and it is the
            // engine that refuses its format.
            m_valid = std::sscanf( text, "IMG %u %u %d", &m_info.width, &m_info.height, &format ) == 3;
            m_info.format = static_cast<PixelFormat>( format );
        }

        static void * genObject( void * _param )
        {
            // A void pointer forgets its type, so the object is turned into a DecoderInterface
            // pointer before it is returned; whoever casts it back must use that same type.
            ImageDecoderInterface * decoder = new TextImageDecoder( *static_cast<CodecFactoryParam *>( _param ) );
            return static_cast<DecoderInterface *>( decoder );
        }

        void destructor() override {}
        // The decoder owns itself: it must come from new, as in genObject, and must not be touched
        // after this call. The stream is only borrowed and is not closed here.
        void release() override { delete this; }
        const std::string & getType() const override { return m_type; }
        DataStreamInterface * getStream() override { return m_stream; }
        // Null is how a bad header is reported, since the constructor cannot return a failure. For
        // Broken.img the engine then logs the same line as for a file with no decoder.
        const CodecDataInfo * getCodecDataInfo() const override { return m_valid ? &m_info : nullptr; }

        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override
        {
            // Fills exactly the size asked for and reports all of it as decoded, so a test can
            // recognise decoded pixels by the value 0xAB.
            std::fill( _buffer, _buffer + _size, 0xAB );
            return _size;
        }

        void setOptions( unsigned int ) override {}

    private:
        DataStreamInterface * m_stream;
        std::string m_type;
        ImageCodecDataInfo m_info;
        bool m_valid = false;
    };

    // What the last encoder was given; the encoder itself is gone by the
    // time a test looks.
    struct EncodeRecord
    {
        // Set by setOptions, apart from the other fields, which encode fills in.
        unsigned int options = 0;
        ImageCodecDataInfo info;
        std::vector<unsigned char> firstRow;
        // Stays 0 when a save fails before encoding, which tells a failed lock from a failed
        // encode.
        int encodes = 0;
    };

    EncodeRecord s_encoded;

    // Writes "encoded" to its stream and answers s_encodeResult bytes.
    unsigned int s_encodeResult = 1;

    // Copies what it is given into s_encoded instead of producing a real file. It is created
    // through genObject, takes its options and pixels, and deletes itself in release, so nothing
    // of it can be inspected afterwards.
    class RecordingImageEncoder final
        : public ImageEncoderInterface
    {
    public:
        explicit RecordingImageEncoder( const CodecFactoryParam & _param )
            : m_stream( static_cast<OutStreamInterface *>( _param.stream ) )
            , m_type( _param.key )
        {
        }

        static void * genObject( void * _param )
        {
            ImageEncoderInterface * encoder = new RecordingImageEncoder( *static_cast<CodecFactoryParam *>( _param ) );
            return static_cast<EncoderInterface *>( encoder );
        }

        void destructor() override {}
        void release() override { delete this; }
        const std::string & getType() const override { return m_type; }
        OutStreamInterface * getStream() override { return m_stream; }

        unsigned int encode( unsigned char * _buffer, const CodecDataInfo * _info ) override
        {
            const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( _info );
            ++s_encoded.encodes;
            s_encoded.info = *info;
            // Copies width * 4 bytes, so the buffer must hold four-byte pixels. An image 100 wide
            // gives 400 bytes, which stays inside a row of pitch 512 and leaves out its padding.
            s_encoded.firstRow.assign( _buffer, _buffer + info->width * 4 );
            if( m_stream != nullptr )
            {
                m_stream->write( std::string( "encoded" ) );
            }
            // The count comes from the test, not from what was written: with 0 the stream still
            // receives "encoded", yet the engine treats the save as failed.
            return s_encodeResult;
        }

        void setOptions( unsigned int _options ) override
        {
            s_encoded.options = _options;
        }

    private:
        OutStreamInterface * m_stream;
        std::string m_type;
    };

    // Adds the file system and both codec managers to the engine fixture, with the window already
    // created and the recorded calls and log cleared, so counts in a test start from zero.
    struct RenderImages
        : TovikTest::RenderEngineFixture
    {
        void SetUp() override
        {
            // The base must run first, because createWindow uses the engine and log that it sets
            // up.
            RenderEngineFixture::SetUp();
            this->createWindow();

            decoders.reset( new DecoderManager( &files ) );
            // The key is the file extension followed by "Image": "Hero.img" finds this decoder,
            // while "Plain.txt" finds none. The encoder below is found for "Shot.png" in the same
            // way.
            decoders->registerDecoder( "imgImage", &TextImageDecoder::genObject );
            Holder<DecoderManager>::set( decoders.get() );

            encoders.reset( new EncoderManager( &files ) );
            encoders->registerEncoder( "pngImage", &RecordingImageEncoder::genObject );
            Holder<EncoderManager>::set( encoders.get() );

            // These are globals that outlive the fixture, so without a reset a test would see the
            // options, counts or forced failure of the one before.
            s_encoded = EncodeRecord();
            s_encodeResult = 1;
        }

        void TearDown() override
        {
            // The slots are emptied before the managers go, so neither is left pointing at a
            // destroyed object. The base comes last, as it destroys the engine and the log.
            Holder<DecoderManager>::clear();
            Holder<EncoderManager>::clear();
            decoders.reset();
            encoders.reset();
            RenderEngineFixture::TearDown();
        }

        // Declared before the managers, which are given its address, so it is also destroyed after
        // them.
        TovikTest::FakeFileSystem files;
        std::unique_ptr<DecoderManager> decoders;
        std::unique_ptr<EncoderManager> encoders;
    };

    TEST_F( RenderImages, CreatedSizesAreRoundedToWholePixels )
    {
        // Rounding goes to the nearest whole number, not down: 99.5 becomes 100 where truncation
        // would give 99, and 10.49 becomes 10.
        RenderImageInterface * image = engine->createImage( "Blank", 99.5f, 10.49f, PF_A8R8G8B8 );
        ASSERT_NE( image, nullptr );
        EXPECT_EQ( system.lastCall( "createImage" ).args, ( std::vector<double>{ 100, 10, PF_A8R8G8B8 } ) );
        EXPECT_EQ( system.lastCall( "createImage" ).text, "Blank" );

        engine->createRenderTargetImage( "Target", mt::vec2f( 31.5f, 0.4f ) );
        EXPECT_EQ( system.lastCall( "createRenderTargetImage" ).args, ( std::vector<double>{ 32, 0 } ) );

        // A negative size is held at 0; converting -3 straight to an unsigned type would not give
        // a usable size.
        engine->createImage( "Negative", -3.f, 2.f, PF_A8R8G8B8 );
        EXPECT_EQ( system.lastCall( "createImage" ).args[0], 0 );

        // Sizes from content past the range of the type ask for the most it
        // holds, NaN for nothing: past what images may claim, the engine
        // makes nothing and says so.
        struct Case
        {
            float width;
            float height;
            // Null marks a case in which the image is made.
            const char * refusal;
        };
        // The first height, 4294967296, is one past the largest 32-bit unsigned value and is held
        // at 4294967295. The last width, 4294967040, is the largest float below that limit, so it
        // passes unchanged. NaN and -1e30 both become 0, and an image of no pixels is within the
        // memory limit.
        const Case cases[] = {
            { 1e10f, 4294967296.f, "Error: image \"Huge0\" of 4294967295 x 4294967295 pixels would take images past 512 MB of memory; not made" },
            { std::numeric_limits<float>::infinity(), 1e30f, "Error: image \"Huge1\" of 4294967295 x 4294967295 pixels would take images past 512 MB of memory; not made" },
            { std::numeric_limits<float>::quiet_NaN(), -1e30f, nullptr },
            { 4294967040.f, 16777216.f, "Error: image \"Huge3\" of 4294967040 x 16777216 pixels would take images past 512 MB of memory; not made" },
        };
        int index = 0;
        for( const Case & c : cases )
        {
            const std::string name = "Huge" + std::to_string( index++ );
            // Taken before the call, so an equal count afterwards proves the refusal came before
            // the render system was asked.
            const size_t calls = system.count( "createImage" );
            RenderImageInterface * huge = engine->createImage( name, c.width, c.height, PF_DXT1 );
            if( c.refusal != nullptr )
            {
                EXPECT_EQ( huge, nullptr ) << name;
                EXPECT_EQ( system.count( "createImage" ), calls ) << name;
                EXPECT_TRUE( log.hasWritten( c.refusal ) ) << name;
            }
            else
            {
                EXPECT_EQ( system.lastCall( "createImage" ).args, ( std::vector<double>{ 0, 0, PF_DXT1 } ) ) << name;
                engine->releaseImage( huge );
            }
        }

        engine->releaseImage( image );
        EXPECT_EQ( system.findImage( "Blank" ), nullptr );
    }

    TEST_F( RenderImages, AllImagesTogetherClaimAtMostFiveHundredAndTwelveMegabytes )
    {
        // Forty images of 4096 x 4096 (64 MB each, in a format the recording
        // system keeps no pixels for): eight fit, the rest are refused with
        // a line each; then not even a small render target fits.
        std::vector<RenderImageInterface *> images;
        // Each image counts as 4096 * 4096 * 4 bytes, or 64 MB, even in this format. Eight make
        // exactly 512 MB, so the limit itself is allowed, and the ninth, "Image8", is the first
        // refused.
        for( int index = 0; index != 40; ++index )
        {
            if( RenderImageInterface * image = engine->createImage( "Image" + std::to_string( index ), 4096.f, 4096.f, PF_DXT1 ) )
            {
                images.push_back( image );
            }
        }
        EXPECT_EQ( images.size(), 8u );
        EXPECT_EQ( system.count( "createImage" ), 8u );
        EXPECT_TRUE( log.hasWritten( "Error: image \"Image8\" of 4096 x 4096 pixels would take images past 512 MB of memory; not made" ) );
        EXPECT_EQ( engine->createRenderTargetImage( "Target", mt::vec2f( 16.f, 16.f ) ), nullptr );
        EXPECT_EQ( system.count( "createRenderTargetImage" ), 0u );

        // Decoded images count too; what is given back makes room again,
        // at its last reference.
        files.addFile( "Big.img", "IMG 4096 4096 17" );
        // The file is good but all 512 MB are taken. Releasing one 64 MB image is enough for the
        // same load to succeed.
        EXPECT_EQ( engine->loadImage( "Big.img" ), nullptr );
        engine->releaseImage( images.back() );
        images.pop_back();
        RenderImageInterface * big = engine->loadImage( "Big.img" );
        ASSERT_NE( big, nullptr );
        // A second load returns the held image with one more reference and claims no further
        // memory, so it works although the limit is reached.
        EXPECT_EQ( engine->loadImage( "Big.img" ), big );
        engine->releaseImage( big );
        // One reference to the big image remains after the first release, so its memory still
        // counts and even a 16 x 16 target is refused. The second release frees it.
        EXPECT_EQ( engine->createRenderTargetImage( "Target", mt::vec2f( 16.f, 16.f ) ), nullptr );
        engine->releaseImage( big );
        RenderImageInterface * target = engine->createRenderTargetImage( "Target", mt::vec2f( 16.f, 16.f ) );
        EXPECT_NE( target, nullptr );
        engine->releaseImage( target );
        for( RenderImageInterface * image : images )
        {
            engine->releaseImage( image );
        }
    }

    TEST_F( RenderImages, LoadDecodesAFileOnceAndThenGivesTheHeldImage )
    {
        files.addFile( "Sprites/Hero.img", "IMG 16 8 12" );

        RenderImageInterface * image = engine->loadImage( "Sprites/Hero.img" );
        ASSERT_NE( image, nullptr );
        EXPECT_EQ( image->getWidth(), 16u );
        EXPECT_EQ( image->getHeight(), 8u );
        EXPECT_EQ( image->getPixelFormat(), PF_A8R8G8B8 );
        // Finding the decoder's byte in the image shows that decoding wrote into the image's own
        // memory.
        EXPECT_EQ( system.findImage( "Sprites/Hero.img" )->pixels()[0], 0xAB );
        EXPECT_EQ( files.openStreamCount(), 0 );

        RenderImageInterface * again = engine->loadImage( "Sprites/Hero.img" );
        EXPECT_EQ( again, image );
        // Two loads open the file once and reach the render system once; the second only adds a
        // reference, so two releases are needed to free the image.
        EXPECT_EQ( files.openedNames().size(), 1u );
        EXPECT_EQ( system.count( "loadImage" ), 1u );
        EXPECT_EQ( system.findImage( "Sprites/Hero.img" )->references(), 2 );
        EXPECT_TRUE( log.written().empty() );
    }

    TEST_F( RenderImages, LoadFailuresLogTheirLineAndReleaseTheDecoder )
    {
        // Each file fails at a different step: Plain.txt has a readable header but no decoder for
        // its extension, Broken.img has a decoder that refuses its header, and Odd.img passes the
        // header with a format the engine rejects. Missing.img is never added.
        files.addFile( "Plain.txt", "IMG 4 4 12" );
        files.addFile( "Broken.img", "not an image" );
        files.addFile( "Odd.img", "IMG 4 4 0" );

        struct Case
        {
            const char * name;
            const char * line;
        };

        const Case cases[] = {
            { "Missing.img", "Warning: Image decoder for file \"Missing.img\" was not found\n" },
            { "Plain.txt", "Warning: Image decoder for file \"Plain.txt\" was not found\n" },
            { "Broken.img", "Warning: Image decoder for file \"Broken.img\" was not found\n" },
            { "Odd.img", "Error: Invalid image format \"Odd.img\"\n" },
        };

        for( const Case & c : cases )
        {
            log.clear();
            EXPECT_EQ( engine->loadImage( c.name ), nullptr ) << c.name;
            ASSERT_EQ( log.written().size(), 1u ) << c.name;
            EXPECT_EQ( log.written()[0].text, c.line );
            EXPECT_EQ( log.written()[0].level, 0 );
            // A decoder that had already opened its stream must be given back on the failure path
            // too, or the count would stay above 0.
            EXPECT_EQ( files.openStreamCount(), 0 ) << c.name;
        }

        EXPECT_EQ( system.count( "loadImage" ), 0u );
        EXPECT_EQ( system.imageCount(), 0u );
    }

    TEST_F( RenderImages, SaveGivesTheEncoderThePitchInTheOptionWord )
    {
        RecordingImage * image = static_cast<RecordingImage *>( system.createImage( "Shot", 100, 20, PF_A8R8G8B8 ) );
        // A row of 100 four-byte pixels needs 400 bytes, so a pitch of 512 leaves 112 bytes of
        // padding. A pitch computed from the width would therefore fail the check below.
        image->setPitch( 512 );
        image->pixels()[0] = 7;

        EXPECT_TRUE( engine->saveImage( image, "Shot.png" ) );

        // The pitch sits in the upper 16 bits above the option 4: 512 * 65536 + 4 = 33554436. A
        // pitch above 65535 would not fit there.
        EXPECT_EQ( s_encoded.options, 4u | ( 512u << 16 ) );
        EXPECT_EQ( s_encoded.info.size, 0u );
        EXPECT_EQ( s_encoded.info.width, 100u );
        EXPECT_EQ( s_encoded.info.height, 20u );
        EXPECT_EQ( s_encoded.info.depth, 1u );
        EXPECT_EQ( s_encoded.info.mipmaps, 0u );
        EXPECT_EQ( s_encoded.info.flags, 0u );
        EXPECT_EQ( s_encoded.info.format, PF_A8R8G8B8 );
        // The 7 set above arrives as the first byte, so the encoder was handed the image's own
        // pixels.
        EXPECT_EQ( s_encoded.firstRow[0], 7 );

        // Saving only reads the image, so the lock is read-only, and it must be undone before
        // saveImage returns.
        EXPECT_TRUE( image->lastLockReadOnly() );
        EXPECT_FALSE( image->isLocked() );
        EXPECT_EQ( files.openOutStreamCount(), 0 );
        EXPECT_EQ( files.writtenText( "Shot.png" ), "encoded" );
        EXPECT_TRUE( log.written().empty() );
    }

    TEST_F( RenderImages, SaveFailuresLogTheirLineAndReleaseTheEncoder )
    {
        RenderImageInterface * image = system.createImage( "Shot", 8, 8, PF_A8R8G8B8 );

        // No encoder for the extension.
        EXPECT_FALSE( engine->saveImage( image, "Shot.bmp" ) );
        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "RenderEngine::saveImage : can't create encoder for filename \"Shot.bmp\"\n" );

        // The encoder writes nothing.
        log.clear();
        // Zero encoded bytes is the failure signal. By then the image is locked and the stream
        // open, so both must still be given back, as the checks below require.
        s_encodeResult = 0;
        EXPECT_FALSE( engine->saveImage( image, "Shot.png" ) );
        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "RenderEngine::saveImage : Error while encoding image data\n" );
        EXPECT_FALSE( static_cast<RecordingImage *>( image )->isLocked() );
        EXPECT_EQ( files.openOutStreamCount(), 0 );
    }

    TEST_F( RenderImages, SaveOfAnImageThatDoesNotLockFailsWithoutEncoding )
    {
        // The recording image refuses to lock in this format, so the save stops before the encoder
        // gets any pixels, with the same log line as a failed encode.
        RecordingImage * image = static_cast<RecordingImage *>( system.createImage( "Small", 8, 8, PF_R5G6B5 ) );

        EXPECT_FALSE( engine->saveImage( image, "Small.png" ) );

        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "RenderEngine::saveImage : Error while encoding image data\n" );
        EXPECT_EQ( s_encoded.encodes, 0 );
        // A lock that failed must not be followed by an unlock.
        EXPECT_EQ( image->unlockCount(), 0 );
        EXPECT_EQ( files.openOutStreamCount(), 0 );

        log.clear();
        // A null image is an ordinary failure: false and one log line, with no crash.
        EXPECT_FALSE( engine->saveImage( nullptr, "Nothing.png" ) );
        EXPECT_EQ( log.written().size(), 1u );
        EXPECT_EQ( files.writtenText( "Nothing.png" ), "" );
    }

    TEST_F( RenderImages, WithoutCodecRegistriesLoadAndSaveFail )
    {
        // Only the slots are emptied; the managers live on until TearDown, which clears the slots
        // a second time.
        Holder<DecoderManager>::clear();
        Holder<EncoderManager>::clear();
        files.addFile( "Hero.img", "IMG 4 4 12" );
        RenderImageInterface * image = system.createImage( "Shot", 8, 8, PF_A8R8G8B8 );

        // The file and the image are both usable, so the empty slots are what makes these calls
        // fail. Together they log two lines.
        EXPECT_EQ( engine->loadImage( "Hero.img" ), nullptr );
        EXPECT_FALSE( engine->saveImage( image, "Shot.png" ) );
        EXPECT_EQ( log.written().size(), 2u );
    }
}
