/*
 * Registers the program's own codecs with real decoder and encoder managers over an in-memory file
 * system, then checks which class answers for a file name and a kind. The image test makes its PNG
 * with the registered encoder and feeds it back to the decoders, together with a JPEG and an OXB
 * built by helpers. The Ogg test asks for two kinds of decoder on the same bytes. Both finish by
 * checking that no stream is left open, so whatever is created has to be released first.
 */
#include "application/ApplicationSubsystems.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderOXB.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "codecs/VideoDecoderOGGTheora.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/JpegFile.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/TheoraClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // The image codecs the program registers, found by extension and kind.
    TEST( EngineCodecs, ImageCodecsAreRegisteredUnderTheirExtensionsAndKind )
    {
        TovikTest::RecordingLogSystem log;
        Tovik::LogEngine logEngine( &log );
        // The slot holds a plain pointer to a local object, so it is cleared again at the end of
        // the test, before logEngine is destroyed.
        Tovik::Holder<Tovik::LogEngine>::set( &logEngine );

        TovikTest::FakeFileSystem files;
        Tovik::DecoderManager decoders( &files );
        Tovik::EncoderManager encoders( &files );
        Tovik::engineSubsystems().registerCodecs( decoders, encoders );

        // A PNG from the registered encoder, a JPEG, and an OXB whose colour
        // plane is that JPEG (its alpha plane is read only when decoding).
        Tovik::ImageEncoderInterface * encoder = encoders.createEncoderT<Tovik::ImageEncoderInterface>( "a.png", "Image" );
        ASSERT_NE( encoder, nullptr );
        EXPECT_NE( dynamic_cast<Tovik::ImageEncoderPNG *>( encoder ), nullptr );
        unsigned char pixels[4] = { 1, 2, 3, 255 };
        Tovik::ImageCodecDataInfo info;
        info.width = 1;
        info.height = 1;
        info.format = Tovik::PF_A8R8G8B8;
        // The result counts pixel bytes, not file bytes: 1 x 1 pixel of 4 bytes gives 4, while the
        // signature of a PNG file alone takes 8.
        ASSERT_EQ( encoder->encode( pixels, &info ), 4u );
        // Released before the written bytes are read back, and before the count of open streams is
        // checked below.
        encoders.releaseEncoder( encoder );

        const std::string png = files.writtenText( "a.png" );
        const std::string jpeg = TovikTest::makeJpeg( 1, 1, TovikTest::JpegColours::YCbCr, { 1, 2, 3 } );
        const std::string oxb = TovikTest::makeOxb( jpeg, std::string() );

        struct Case
        {
            const char * file;
            const char * kind;
            // A reference, so the strings png, jpeg and oxb must outlive the table.
            const std::string & bytes;
            // Which decoder class answers; none: no decoder.
            enum { None, Png, Jpeg, Oxb } decoder;
        };

        // The last two rows fix the limits of the lookup: the extension is matched with its case,
        // so "JPG" finds nothing, and a known extension under the wrong kind finds nothing either.
        const Case cases[] = {
            { "a.png", "Image", png, Case::Png },
            { "a.jpeg", "Image", jpeg, Case::Jpeg },
            { "a.jpg", "Image", jpeg, Case::Jpeg },
            { "a.oxb", "Image", oxb, Case::Oxb },
            { "a.JPG", "Image", jpeg, Case::None },
            { "a.jpg", "Video", jpeg, Case::None },
        };

        for( const Case & c : cases )
        {
            files.addFile( c.file, c.bytes );

            Tovik::DecoderInterface * decoder = decoders.createDecoder( c.file, c.kind );
            // In the rows marked None the decoder is null. A dynamic_cast of null is null, so the
            // three class checks below then compare false with false and still hold.
            EXPECT_EQ( decoder != nullptr, c.decoder != Case::None ) << c.file << " " << c.kind;
            EXPECT_EQ( dynamic_cast<Tovik::ImageDecoderPNG *>( decoder ) != nullptr, c.decoder == Case::Png ) << c.file;
            EXPECT_EQ( dynamic_cast<Tovik::ImageDecoderJPEG *>( decoder ) != nullptr, c.decoder == Case::Jpeg ) << c.file;
            EXPECT_EQ( dynamic_cast<Tovik::ImageDecoderOXB *>( decoder ) != nullptr, c.decoder == Case::Oxb ) << c.file;
            // Also called with null, in the rows marked None.
            decoders.releaseDecoder( decoder );
        }

        EXPECT_EQ( files.openStreamCount(), 0 );
        // Names without a decoder are turned down without a log message.
        EXPECT_TRUE( log.written().empty() );

        Tovik::Holder<Tovik::LogEngine>::clear();
    }

    // The Ogg codecs: one file with a video and its sound, the kind choosing
    // the decoder; the video decoder's tables are filled by then.
    TEST( EngineCodecs, OggFilesGiveTheVideoOrTheSoundDecoderByKind )
    {
        TovikTest::FakeFileSystem files;
        Tovik::DecoderManager decoders( &files );
        Tovik::EncoderManager encoders( &files );
        Tovik::engineSubsystems().registerCodecs( decoders, encoders );
        // Checked before a decoder is created, so the entry cannot have been filled by creating
        // one.
        EXPECT_EQ( Tovik::VideoDecoderOGGTheora::ms_YTable[255], 2279101 );

        TovikTest::FlatClip clip;
        clip.frames = TovikTest::distinctColours( 2 );
        const std::string file = TovikTest::makeTheoraThenVorbis( clip, 22050, 4000 );

        for( const char * name : { "movie.ogg", "movie.ogv" } )
        {
            files.addFile( name, file );
            Tovik::DecoderInterface * video = decoders.createDecoder( name, "Video" );
            EXPECT_NE( dynamic_cast<Tovik::VideoDecoderOGGTheora *>( video ), nullptr ) << name;
            // The video decoder is still alive here, so two decoders have the same file open at
            // once and neither may disturb the other.
            Tovik::DecoderInterface * sound = decoders.createDecoder( name, "Sound" );
            EXPECT_NE( dynamic_cast<Tovik::SoundDecoderOGGVorbis *>( sound ), nullptr ) << name;
            decoders.releaseDecoder( video );
            decoders.releaseDecoder( sound );
        }

        EXPECT_EQ( files.openStreamCount(), 0 );
    }
}
