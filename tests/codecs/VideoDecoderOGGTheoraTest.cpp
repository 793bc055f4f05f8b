/*
 * Plays small Theora clips of flat colours and compares the pictures, their times and the log with
 * what the clip was built from. A test writes the clip's bytes through open(), which gets a
 * decoder from the registry; play() then advances the time with sync(), converts each new picture
 * with decode() and stops at eof(). Since a frame is one distinct colour, its first pixel is
 * enough to tell which frame was shown. The colour tables are static members of the decoder and
 * are filled by the fixture before a test runs; the conversion and the expected pixels both read
 * them. Broken clips are made by cutting or patching single Ogg pages.
 */
#include "codecs/DecoderManager.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "codecs/VideoDecoderOGGTheora.h"

#include "interfaces/SoundDecoderInterface.h"
#include "interfaces/VideoDecoderInterface.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OggFixture.h"
#include "tests/support/TheoraClips.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::FlatClip;
using TovikTest::FlatColour;

namespace
{
    // What one sync showed: the play time and the frame's first pixel.
    struct Shown
    {
        // The sum of the steps so far in milliseconds, as passed to sync(), and not a time
        // reported by the decoder.
        float time;
        unsigned int pixel;
    };

    // The Theora decoder behind the registry, as the shell registers it.
    class VideoDecoderOGGTheoraTest
        : public testing::Test
    {
    protected:
        VideoDecoderOGGTheoraTest()
            : m_decoders( &m_files )
        {
            // The tables are static, so they outlive the fixture and are filled again for each
            // test. They must be ready before a frame is converted and before bgraOf() reads them.
            VideoDecoderOGGTheora::createCoefTables_();
            m_decoders.registerDecoder( "oggVideo", &VideoDecoderOGGTheora::genObject );
            m_decoders.registerDecoder( "ogvVideo", &VideoDecoderOGGTheora::genObject );
            // The sound decoder is registered beside the video one so that a single file can be
            // opened as either kind.
            m_decoders.registerDecoder( "oggSound", &SoundDecoderOGGVorbis::genObject );
            m_decoders.registerDecoder( "ogvSound", &SoundDecoderOGGVorbis::genObject );
        }

        ~VideoDecoderOGGTheoraTest() override
        {
            EXPECT_EQ( m_files.openStreamCount(), 0 );
        }

        VideoDecoderInterface * open( const std::string & _bytes, const std::string & _name = "clip.ogv" )
        {
            m_files.addFile( _name, _bytes );
            // The default name ends in .ogv, which leads to the key "ogvVideo". The result is null
            // for a refused file; otherwise the caller has to release it.
            return m_decoders.createDecoderT<VideoDecoderInterface>( _name, "Video" );
        }

        static const VideoCodecDataInfo & info( VideoDecoderInterface * _decoder )
        {
            return *static_cast<const VideoCodecDataInfo *>( _decoder->getCodecDataInfo() );
        }

        // The pixel the conversion makes of a flat colour, through the
        // decoder's own tables.
        static unsigned int bgraOf( const FlatColour & _colour )
        {
            // Sums can leave the range of a byte on both sides. For y = 255 and v = 128 red is (
            // 2279101 + 0 ) >> 13 = 278, which becomes 255; for y = 0 it is -152575 >> 13 = -19,
            // which becomes 0.
            auto clamp = []( int _value ) { return static_cast<unsigned int>( _value <= 0 ? 0 : _value > 255 ? 255 : _value ); };
            const int y = VideoDecoderOGGTheora::ms_YTable[_colour.y];
            const unsigned int b = clamp( ( y + VideoDecoderOGGTheora::ms_BUTable[_colour.u] ) >> 13 );
            // Green takes both chroma parts away, so a negative entry brightens it: ms_GUTable[0]
            // is -410057, which adds about 50 after the shift by 13.
            const unsigned int g = clamp( ( y - VideoDecoderOGGTheora::ms_GVTable[_colour.v] - VideoDecoderOGGTheora::ms_GUTable[_colour.u] ) >> 13 );
            const unsigned int r = clamp( ( y + VideoDecoderOGGTheora::ms_RVTable[_colour.v] ) >> 13 );
            // Blue sits in the lowest byte and alpha, fixed at 255, in the highest, so on a
            // little-endian machine the bytes in memory run B, G, R, A.
            return b | ( g << 8 ) | ( r << 16 ) | 0xff000000u;
        }

        static std::vector<unsigned int> pixelsOf( const std::vector<FlatColour> & _colours )
        {
            std::vector<unsigned int> pixels;
            for( const FlatColour & colour : _colours )
            {
                pixels.push_back( bgraOf( colour ) );
            }
            return pixels;
        }

        // Plays the decoder as the video resource does, _step milliseconds
        // at a time until it ends: every sync that brings a new frame has
        // it converted, and each converted frame must be one colour.
        static std::vector<Shown> play( VideoDecoderInterface * _decoder, float _step, unsigned int _maxSteps = 2000 )
        {
            const VideoCodecDataInfo & video = info( _decoder );
            std::vector<unsigned int> frame( video.width * video.height );

            std::vector<Shown> shown;
            float time = 0.f;
            // The step limit keeps a decoder that fails to end from hanging the test. At 10 ms a
            // step it allows 20 seconds, enough for the longest clip here: 300 frames of 40 ms, or
            // 1200 steps.
            for( unsigned int step = 0; step != _maxSteps && _decoder->eof() == false; ++step )
            {
                time += _step;
                // A negative answer means that the picture changed; 0 or more means that the
                // current one still holds. Past the end sync() also answers below 0, so eof() is
                // asked too, or the last frame would be counted twice. A last frame first reached
                // by the very step that ends the clip is therefore not recorded.
                if( _decoder->sync( time ) >= 0 || _decoder->eof() == true )
                {
                    continue;
                }

                _decoder->decode( reinterpret_cast<unsigned char *>( frame.data() ), video.width * 4 );
                for( unsigned int pixel : frame )
                {
                    EXPECT_EQ( pixel, frame[0] ) << "frame " << shown.size() << " is not flat";
                    // Leaves after the first differing pixel, so that a bad frame gives one
                    // failure instead of thousands.
                    if( pixel != frame[0] )
                    {
                        break;
                    }
                }
                shown.push_back( Shown{ time, frame[0] } );
            }
            return shown;
        }

        static std::vector<unsigned int> pixelsShown( const std::vector<Shown> & _shown )
        {
            std::vector<unsigned int> pixels;
            for( const Shown & shown : _shown )
            {
                pixels.push_back( shown.pixel );
            }
            return pixels;
        }

        static FlatClip clipOf( unsigned int _frames, bool _pagePerFrame = true )
        {
            FlatClip clip;
            // The colours differ from frame to frame, so a frame that is lost, repeated or out of
            // order shows up when the pixel lists are compared.
            clip.frames = TovikTest::distinctColours( _frames );
            // With a page for each frame a test can cut or patch one frame by its page offset; the
            // tests that do so rely on this default.
            clip.pagePerFrame = _pagePerFrame;
            return clip;
        }

    protected:
        TovikTest::LogCapture m_log;
        TovikTest::FakeFileSystem m_files;
        DecoderManager m_decoders;
    };

    TEST_F( VideoDecoderOGGTheoraTest, TablesHoldTheFixedPointProducts )
    {
        // These numbers are written out because the other tests compute their expected pixels from
        // the same tables: a wrong entry would shift both sides alike and go unnoticed there.
        EXPECT_EQ( VideoDecoderOGGTheora::ms_YTable[0], -152575 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_YTable[16], 0 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_YTable[255], 2279101 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_BUTable[0], -2116090 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_RVTable[128], 0 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_RVTable[255], 1660516 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_GUTable[0], -410057 );
        EXPECT_EQ( VideoDecoderOGGTheora::ms_GVTable[255], 845895 );
    }

    TEST_F( VideoDecoderOGGTheoraTest, DecodesEveryFrameOfShortAndLongClipsInOrder )
    {
        struct Case
        {
            unsigned int frames;
            bool pagePerFrame;
        };
        const Case cases[] = {
            { 1, true }, { 2, true }, { 3, true }, { 3, false }, { 40, true }, { 40, false }, { 300, false },
        };

        for( const Case & c : cases )
        {
            const FlatClip clip = clipOf( c.frames, c.pagePerFrame );
            VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
            ASSERT_NE( decoder, nullptr ) << c.frames;
            // Even a clip of one frame must not count as ended before that frame has been shown.
            EXPECT_FALSE( decoder->eof() ) << c.frames;

            // A frame lasts 40 ms, so steps of 10 ms reach each one and none can be skipped.
            const std::vector<Shown> shown = play( decoder, 10.f );
            EXPECT_EQ( pixelsShown( shown ), pixelsOf( clip.frames ) ) << c.frames << " frames, page a frame " << c.pagePerFrame;
            EXPECT_TRUE( decoder->eof() );

            m_decoders.releaseDecoder( decoder );
        }

        // Reaching the end of a whole clip is no error and must leave no line in the log.
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( VideoDecoderOGGTheoraTest, ShowsEachFrameForItsOwnTimeAndEndsAfterTheLast )
    {
        // 25 frames a second: frame k ends at 40 (k + 1) ms.
        const FlatClip clip = clipOf( 3 );
        VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
        ASSERT_NE( decoder, nullptr );

        const std::vector<unsigned int> pixels = pixelsOf( clip.frames );
        struct Step
        {
            float time;
            int answer;
            unsigned int frame;
            bool ended;
        };
        // The answer is -1 when a new frame was decoded, 0 when the time is exactly the frame's
        // end and 1 when the frame ends later. So 40 still belongs to frame 0, 40.5 brings frame
        // 1, and 20 leaves frame 1 in place because it ends at 80. 121 lies past frame 2's end at
        // 120, so one call brings the last picture and the end together.
        const Step steps[] = {
            { 5.f, -1, 0, false },
            { 5.f, 1, 0, false },      // the frame ends at 40 ms
            { 39.f, 1, 0, false },
            { 40.f, 0, 0, false },
            { 40.5f, -1, 1, false },
            { 20.f, 1, 1, false },     // never back
            { 121.f, -1, 2, true },    // past the last frame's end
        };

        // The start is the time before the first frame, which has no
        // picture to give yet.
        EXPECT_EQ( decoder->sync( 0.f ), 0 );
        // Converted pixels have 255 in their top byte, so a 7 that is still there proves that
        // decode() wrote nothing.
        std::vector<unsigned int> untouched( info( decoder ).width * info( decoder ).height, 7u );
        decoder->decode( reinterpret_cast<unsigned char *>( untouched.data() ), info( decoder ).width * 4 );
        EXPECT_EQ( untouched, std::vector<unsigned int>( untouched.size(), 7u ) );

        std::vector<unsigned int> frame( info( decoder ).width * info( decoder ).height );
        for( const Step & step : steps )
        {
            EXPECT_EQ( decoder->sync( step.time ), step.answer ) << step.time;
            // Converts after each sync, also after those that bring nothing new: the picture has
            // to stay available for as long as it is shown.
            decoder->decode( reinterpret_cast<unsigned char *>( frame.data() ), info( decoder ).width * 4 );
            EXPECT_EQ( frame[0], pixels[step.frame] ) << step.time;
            EXPECT_EQ( decoder->eof(), step.ended ) << step.time;
        }

        // The end shows the last frame, and time goes on without decoding.
        EXPECT_EQ( decoder->sync( 5000.f ), -1 );
        // The answer stays below 0 after the end although no new picture comes, so it takes eof()
        // to tell the two cases apart.
        EXPECT_TRUE( decoder->eof() );
        decoder->decode( reinterpret_cast<unsigned char *>( frame.data() ), info( decoder ).width * 4 );
        EXPECT_EQ( frame[0], pixels[2] );

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( VideoDecoderOGGTheoraTest, KeepsTheFrameAtTheTimeItWasAskedFor )
    {
        const FlatClip clip = clipOf( 12 );
        VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
        ASSERT_NE( decoder, nullptr );

        // Frame k covers (40 k, 40 (k + 1)]; a step of 16 ms skips none.
        const std::vector<unsigned int> pixels = pixelsOf( clip.frames );
        const std::vector<Shown> shown = play( decoder, 16.f );
        // Twelve frames in twelve records mean that none was skipped or shown twice; the loop
        // below then checks that each came at its right time.
        ASSERT_EQ( shown.size(), clip.frames.size() );
        for( std::size_t k = 0; k != shown.size(); ++k )
        {
            // Dividing by 40 and rounding up puts a frame's end into that frame: 48 ms gives ceil(
            // 1.2 ) - 1 = 1, and 80 ms gives 2 - 1 = 1 as well.
            const unsigned int expected = static_cast<unsigned int>( std::ceil( shown[k].time / 40.f ) ) - 1;
            EXPECT_EQ( shown[k].pixel, pixels[expected] ) << shown[k].time;
        }

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( VideoDecoderOGGTheoraTest, LongStepsSkipFramesButStillReachTheEnd )
    {
        const FlatClip clip = clipOf( 10 );
        VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
        ASSERT_NE( decoder, nullptr );

        const std::vector<unsigned int> pixels = pixelsOf( clip.frames );
        // The clip lasts 400 ms. At 200 the frame is 200 / 40 - 1 = 4, and at 300 it is ceil( 7.5
        // ) - 1 = 7. The fifth step, to 500, finds just the end, which play() does not record.
        const std::vector<Shown> shown = play( decoder, 100.f );
        // At 100, 200, 300 and 400 ms: frames 2, 4, 7 and 9.
        EXPECT_EQ( pixelsShown( shown ), ( std::vector<unsigned int>{ pixels[2], pixels[4], pixels[7], pixels[9] } ) );
        EXPECT_TRUE( decoder->eof() );

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( VideoDecoderOGGTheoraTest, ReportsTheCodedFrameSize )
    {
        struct Case
        {
            unsigned int width;
            unsigned int height;
            unsigned int codedWidth;
            unsigned int codedHeight;
        };
        // Theora codes whole blocks of 16 x 16 pixels, so both sides are rounded up to a multiple
        // of 16: 20 x 12 becomes 32 x 16 and 66 x 34 becomes 80 x 48. A caller has to size its
        // buffer by these numbers and not by the visible picture.
        const Case cases[] = {
            { 16, 16, 16, 16 }, { 20, 12, 32, 16 }, { 320, 240, 320, 240 }, { 66, 34, 80, 48 },
        };

        for( const Case & c : cases )
        {
            FlatClip clip = clipOf( 2 );
            clip.width = c.width;
            clip.height = c.height;
            VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
            ASSERT_NE( decoder, nullptr ) << c.width;
            EXPECT_EQ( info( decoder ).width, c.codedWidth );
            EXPECT_EQ( info( decoder ).height, c.codedHeight );

            // play() compares the whole coded area, so the margin outside the visible picture must
            // have the frame's colour too.
            EXPECT_EQ( pixelsShown( play( decoder, 10.f ) ), pixelsOf( clip.frames ) ) << c.width;
            m_decoders.releaseDecoder( decoder );
        }
    }

    TEST_F( VideoDecoderOGGTheoraTest, WritesRowsAtTheCallersPitch )
    {
        const FlatClip clip = clipOf( 1 );
        VideoDecoderInterface * decoder = this->open( TovikTest::makeTheoraClip( clip ) );
        ASSERT_NE( decoder, nullptr );
        // The time has to move past 0 first, because decode() writes nothing until a frame has
        // been reached.
        ASSERT_EQ( decoder->sync( 1.f ), -1 );

        const unsigned int width = info( decoder ).width;
        const unsigned int height = info( decoder ).height;
        // Sixteen bytes more than a row needs. A decoder that took width x 4 for the pitch would
        // put the second row 16 bytes too early and into the margin.
        const unsigned int pitch = width * 4 + 16;
        std::vector<unsigned char> buffer( pitch * height, 0xAB );
        decoder->decode( buffer.data(), pitch );

        const unsigned int expected = bgraOf( clip.frames[0] );
        for( unsigned int row = 0; row != height; ++row )
        {
            for( unsigned int x = 0; x != width; ++x )
            {
                unsigned int pixel;
                // Copied byte by byte into an integer, since the buffer is an array of bytes and
                // not of pixels.
                std::memcpy( &pixel, buffer.data() + row * pitch + x * 4, 4 );
                ASSERT_EQ( pixel, expected ) << row << " " << x;
            }
            for( unsigned int i = width * 4; i != pitch; ++i )
            {
                // The margin of each row must keep its fill value, the last row's included, where
                // a write further on would leave the buffer.
                ASSERT_EQ( buffer[row * pitch + i], 0xAB ) << "row " << row << " byte " << i;
            }
        }

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( VideoDecoderOGGTheoraTest, FindsTheFirstTheoraStreamAmongOthers )
    {
        const FlatClip video = clipOf( 3 );
        FlatClip other;
        // Ogg tells the streams of one file apart by their serial numbers, so the two clips must
        // not share one.
        other.serial = 7;
        other.frames = { { 200, 100, 160 }, { 60, 180, 70 } };

        struct Case
        {
            const char * name;
            std::string bytes;
            std::vector<FlatColour> frames;
        };
        // The last two cases hold the same pair of clips in both orders, so a decoder that chose
        // by serial number or length instead of by position would fail one of them. The clips also
        // differ in length, three frames against two, so frames mixed in from the wrong stream
        // change the count.
        const Case cases[] = {
            { "Vorbis before Theora", TovikTest::makeVorbisThenTheora( video ), video.frames },
            { "Theora before Vorbis", TovikTest::makeTheoraThenVorbis( video, 22050, 11025 ), video.frames },
            { "two Theora streams", TovikTest::makeTwoTheoraStreams( video, other ), video.frames },
            { "two Theora streams, the other first", TovikTest::makeTwoTheoraStreams( other, video ), other.frames },
        };

        for( const Case & c : cases )
        {
            VideoDecoderInterface * decoder = this->open( c.bytes );
            ASSERT_NE( decoder, nullptr ) << c.name;
            EXPECT_EQ( pixelsShown( play( decoder, 10.f ) ), pixelsOf( c.frames ) ) << c.name;
            m_decoders.releaseDecoder( decoder );
        }

        // Pages of other streams are passed over silently; they are no error.
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( VideoDecoderOGGTheoraTest, TheSoundDecoderReadsTheVorbisStreamOfAVideo )
    {
        // One file serves the video and its sound: the kind picks the decoder.
        const std::string file = TovikTest::makeTheoraThenVorbis( clipOf( 5 ), 22050, 11025 );
        m_files.addFile( "intro.ogv", file );

        SoundDecoderInterface * sound = m_decoders.createDecoderT<SoundDecoderInterface>( "intro.ogv", "Sound" );
        ASSERT_NE( sound, nullptr );
        const SoundCodecDataInfo * soundInfo = static_cast<const SoundCodecDataInfo *>( sound->getCodecDataInfo() );
        EXPECT_EQ( soundInfo->frequency, 22050u );
        EXPECT_EQ( soundInfo->channels, 1u );
        // 11025 mono frames of 2 bytes each: the size counts the Vorbis stream alone, whatever the
        // video takes up in the file.
        EXPECT_EQ( soundInfo->size, 11025u * 2u );

        // Opened while the sound decoder is still in use, so the two must read the same file
        // without moving each other's position.
        VideoDecoderInterface * video = m_decoders.createDecoderT<VideoDecoderInterface>( "intro.ogv", "Video" );
        ASSERT_NE( video, nullptr );
        EXPECT_EQ( play( video, 10.f ).size(), 5u );

        m_decoders.releaseDecoder( sound );
        m_decoders.releaseDecoder( video );
    }

    TEST_F( VideoDecoderOGGTheoraTest, RefusesFilesWithoutAWholeTheoraHeader )
    {
        const std::string clip = TovikTest::makeTheoraClip( clipOf( 3 ) );
        const std::vector<std::size_t> pages = TovikTest::pageOffsets( clip );
        // The cases below index pages[1] and pages[2], so too few pages must stop the test here.
        ASSERT_GE( pages.size(), 3u );

        // Two beginning pages, the Vorbis headers' page, the Theora headers'.
        const std::string muxed = TovikTest::makeVorbisThenTheora( clipOf( 3 ) );
        const std::vector<std::size_t> muxedPages = TovikTest::pageOffsets( muxed );
        // Pages 0 to 3 are the headers, so the fifth offset marks their end; cutting 5 bytes
        // before it leaves the Theora headers' page incomplete.
        ASSERT_GE( muxedPages.size(), 5u );

        // The setup header's page made unreadable as a header, its checksum
        // made good again so that the Ogg layer passes it on.
        std::string badHeader = clip;
        {
            ogg_page page;
            page.header = reinterpret_cast<unsigned char *>( &badHeader[pages[1]] );
            // An Ogg page header is 27 bytes plus one for each segment, and byte 26 holds the
            // number of segments. The cast to unsigned char keeps a number above 127 from turning
            // negative.
            page.header_len = 27 + static_cast<unsigned char>( badHeader[pages[1] + 26] );
            page.body = page.header + page.header_len;
            // The body reaches up to the start of the next page. Both pointers lead into the
            // string itself, so the changes below are made in the clip without copying anything
            // back.
            page.body_len = static_cast<long>( pages[2] - pages[1] ) - page.header_len;
            // The comment packet's "theora" mark.
            page.body[3] = 'X';
            ogg_page_checksum_set( &page );
        }

        struct Case
        {
            const char * name;
            std::string bytes;
            std::vector<std::string> lines;
        };
        // A file whose pages all begin streams runs out while it looks for
        // more; one whose headers are cut off after that runs out later.
        const std::vector<std::string> badFile = { "Theora Codec Error: bad file" };
        // Log lines are compared letter for letter, spaces and dots included, so a change of
        // wording in the decoder has to be made here as well.
        const std::vector<std::string> eofSearched = { "TheoraCodec Error: eof searched. terminate..." };
        const Case cases[] = {
            { "empty", std::string(), badFile },
            { "not Ogg", std::string( 9000, 'x' ), badFile },
            { "Vorbis only", TovikTest::makeOggVorbisTone( 22050, 1, 4000 ), eofSearched },
            { "beginning page only", clip.substr( 0, pages[1] ), badFile },
            { "cut inside the second header page", clip.substr( 0, pages[1] + 20 ), badFile },
            { "Theora headers cut after the Vorbis ones", muxed.substr( 0, muxedPages[4] - 5 ), eofSearched },
            { "corrupt comment header", badHeader, { "TheoraCodec Error: error during theora_decode_header (corrupt stream)" } },
        };

        for( const Case & c : cases )
        {
            // Without this the lines of earlier cases would pile up and each comparison after the
            // first would fail.
            m_log.clear();
            EXPECT_EQ( this->open( c.bytes ), nullptr ) << c.name;
            EXPECT_EQ( m_log.lines(), c.lines ) << c.name;
            // The fixture's destructor would notice a leaked stream too, but checking after each
            // case names the file that caused it.
            EXPECT_EQ( m_files.openStreamCount(), 0 ) << c.name;
        }
    }

    TEST_F( VideoDecoderOGGTheoraTest, ATruncatedClipShowsTheFramesItHolds )
    {
        const FlatClip clip = clipOf( 6 );
        const std::string file = TovikTest::makeTheoraClip( clip );
        const std::vector<std::size_t> pages = TovikTest::pageOffsets( file );
        // Two header pages, then one page a frame.
        ASSERT_EQ( pages.size(), 2u + clip.frames.size() );

        const std::vector<unsigned int> pixels = pixelsOf( clip.frames );
        // With kept = 2 the file ends 10 bytes into pages[4], short of the 27 bytes a page header
        // needs, so frames 0 and 1 are left. With kept = 6 the whole file is used, because
        // pages[8] does not exist.
        for( std::size_t kept = 0; kept <= clip.frames.size(); ++kept )
        {
            // Cut a few bytes into the next frame's page.
            const std::size_t end = kept < clip.frames.size() ? pages[2 + kept] + 10 : file.size();
            VideoDecoderInterface * decoder = this->open( file.substr( 0, end ) );
            // Whole headers are enough for a decoder: with kept = 0 it is still made, shows no
            // picture and ends.
            ASSERT_NE( decoder, nullptr ) << kept;
            EXPECT_EQ( pixelsShown( play( decoder, 10.f ) ), std::vector<unsigned int>( pixels.begin(), pixels.begin() + kept ) ) << kept;
            EXPECT_TRUE( decoder->eof() );
            m_decoders.releaseDecoder( decoder );
        }
    }

    TEST_F( VideoDecoderOGGTheoraTest, ABadFramePacketIsLoggedAndThePictureKept )
    {
        const FlatClip clip = clipOf( 4 );
        std::string file = TovikTest::makeTheoraClip( clip );
        const std::vector<std::size_t> pages = TovikTest::pageOffsets( file );
        // Two header pages and four frames: pages[4] starts the third frame and pages[5] bounds
        // it.
        ASSERT_EQ( pages.size(), 6u );

        // The third frame's packet marked as a header packet, which no frame
        // may be; its checksum made good again.
        ogg_page page;
        page.header = reinterpret_cast<unsigned char *>( &file[pages[4]] );
        page.header_len = 27 + static_cast<unsigned char>( file[pages[4] + 26] );
        page.body = page.header + page.header_len;
        page.body_len = static_cast<long>( pages[5] - pages[4] ) - page.header_len;
        // Theora marks a header packet by the top bit of its first byte; in a frame packet that
        // bit is 0.
        page.body[0] |= 0x80;
        // Without a matching checksum libogg would drop the page, and the packet would not reach
        // the decoder to be refused.
        ogg_page_checksum_set( &page );

        VideoDecoderInterface * decoder = this->open( file );
        ASSERT_NE( decoder, nullptr );
        const std::vector<unsigned int> pixels = pixelsOf( clip.frames );
        const std::vector<Shown> shown = play( decoder, 10.f );
        // The refused frame leaves the time where it was, so the next one
        // follows at once.
        EXPECT_EQ( pixelsShown( shown ), ( std::vector<unsigned int>{ pixels[0], pixels[1], pixels[3] } ) );
        // Exactly one line: the bad packet is used up by the first attempt and not tried again on
        // later syncs.
        EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "error during theora_decode_packetin..." } );

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( VideoDecoderOGGTheoraTest, AnInvalidDecoderAnswersNothing )
    {
        // Built directly, without the registry and without a stream, so no header has been read
        // and there is nothing to release.
        VideoDecoderOGGTheora decoder( nullptr, "ogvVideo" );
        EXPECT_EQ( decoder.getCodecDataInfo(), nullptr );
        // Reporting the end at once keeps a loop that plays until eof() from starting on a decoder
        // with nothing to show.
        EXPECT_TRUE( decoder.eof() );
        EXPECT_FALSE( decoder.seek( 0.f ) );
        unsigned char pixel[4] = { 1, 2, 3, 4 };
        // The result 0 says that no bytes were written, and the first byte of the buffer must bear
        // that out.
        EXPECT_EQ( decoder.decode( pixel, 4 ), 0u );
        EXPECT_EQ( pixel[0], 1 );
        EXPECT_EQ( decoder.getType(), "ogvVideo" );
    }

    TEST_F( VideoDecoderOGGTheoraTest, MadeByTheRegistryForBothExtensions )
    {
        const std::string clip = TovikTest::makeTheoraClip( clipOf( 1 ) );
        for( const char * name : { "movie.ogg", "movie.ogv" } )
        {
            VideoDecoderInterface * decoder = this->open( clip, name );
            ASSERT_NE( decoder, nullptr ) << name;
            // Cutting the 6 characters of "movie." leaves the extension, so "movie.ogg" must give
            // "oggVideo": the type is the key the decoder was registered under, not one fixed name
            // for the class.
            EXPECT_EQ( decoder->getType(), std::string( name ).substr( 6 ) + "Video" );
            // Seeking is refused by a valid decoder as well, even to the start; to show a clip
            // again a new decoder has to be made.
            EXPECT_FALSE( decoder->seek( 0.f ) );
            m_decoders.releaseDecoder( decoder );
        }
    }
}
