/*
 * Decodes tones made in memory and checks the lengths, samples, times and refusals of the Ogg
 * Vorbis decoder against numbers worked out from the tone's rate, channels and frames. A test puts
 * a file's bytes into the fake file system through open(), which asks the registry for a decoder
 * by file name and kind; the test reads from it and hands it back with releaseDecoder(). The
 * registry reads from the same file system object that the tests fill, and the fixture's
 * destructor counts the streams still open, so a decoder must be released before its test ends.
 * Damaged input is made by editing the bytes of a good file, through libogg where the changed page
 * must still be accepted.
 */
#include "codecs/DecoderManager.h"
#include "codecs/SoundDecoderOGGVorbis.h"

#include "interfaces/SoundDecoderInterface.h"

#include "tests/support/LogCapture.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/OggFixture.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tovik;

namespace
{
    // The Vorbis decoder behind the registry, as the shell registers it.
    class SoundDecoderOGGVorbisTest
        : public testing::Test
    {
    protected:
        SoundDecoderOGGVorbisTest()
            : m_decoders( &m_files )
        {
            // The key is the file's extension followed by the kind asked for: "tone.ogg" opened as
            // "Sound" is looked up as "oggSound".
            m_decoders.registerDecoder( "oggSound", &SoundDecoderOGGVorbis::genObject );
            m_decoders.registerDecoder( "ogvSound", &SoundDecoderOGGVorbis::genObject );
        }

        ~SoundDecoderOGGVorbisTest() override
        {
            // The members are still alive while this body runs, so the count covers what the whole
            // test left open, refused files included.
            EXPECT_EQ( m_files.openStreamCount(), 0 );
        }

        SoundDecoderInterface * open( const std::string & _name, const std::string & _bytes )
        {
            // The file must be stored before the registry looks for it. Tests use one name for
            // several contents in a row, so a second call has to replace the bytes of the first.
            m_files.addFile( _name, _bytes );
            return m_decoders.createDecoderT<SoundDecoderInterface>( _name, "Sound" );
        }

        static const SoundCodecDataInfo & info( SoundDecoderInterface * _decoder )
        {
            // The cast is unchecked and the pointer is dereferenced at once, so call this only
            // with a sound decoder that has been checked for null.
            return *static_cast<const SoundCodecDataInfo *>( _decoder->getCodecDataInfo() );
        }

        // Everything the decoder gives from where it stands, in pieces of _piece bytes.
        static std::vector<unsigned char> decodeAll( SoundDecoderInterface * _decoder, unsigned int _piece )
        {
            std::vector<unsigned char> all;
            std::vector<unsigned char> piece( _piece );
            for( ;; )
            {
                const unsigned int got = _decoder->decode( piece.data(), _piece );
                // A return of 0 is the sole way out of the loop, so a decoder that fails to report
                // its end would hang the test here.
                if( got == 0 )
                {
                    break;
                }
                EXPECT_LE( got, _piece );
                // A piece may come back shorter than asked for; just the bytes reported are kept,
                // since the rest of the buffer still holds the previous piece.
                all.insert( all.end(), piece.begin(), piece.begin() + got );
            }
            return all;
        }

    protected:
        TovikTest::LogCapture m_log;
        // Declared before the registry that keeps its address: members are destroyed in reverse
        // order, so the registry goes first.
        TovikTest::FakeFileSystem m_files;
        DecoderManager m_decoders;
    };

    TEST_F( SoundDecoderOGGVorbisTest, DescribesTheSoundByItsLengthRateAndChannels )
    {
        struct Case
        {
            unsigned int frequency;
            unsigned int channels;
            unsigned long frames;
            unsigned int size;
            float seconds;
        };
        // Size is frames x channels x 2 bytes a sample, and seconds are frames / frequency: 22050
        // frames of stereo at 44100 give 22050 x 2 x 2 = 88200 bytes and 0.5 s.
        const Case cases[] = {
            { 22050, 1, 22050, 44100, 1.f },
            { 44100, 2, 22050, 88200, 0.5f },
            { 8000, 1, 1000, 2000, 0.125f },
        };
        for( const Case & c : cases )
        {
            SoundDecoderInterface * decoder = this->open( "tone.ogg", TovikTest::makeOggVorbisTone( c.frequency, c.channels, c.frames ) );
            ASSERT_NE( decoder, nullptr ) << c.frequency;
            EXPECT_EQ( decoder->getType(), "oggSound" );
            EXPECT_EQ( info( decoder ).frequency, c.frequency );
            EXPECT_EQ( info( decoder ).channels, c.channels );
            EXPECT_EQ( info( decoder ).size, c.size );
            EXPECT_FLOAT_EQ( info( decoder ).timeTotal, c.seconds );
            m_decoders.releaseDecoder( decoder );
        }
    }

    TEST_F( SoundDecoderOGGVorbisTest, DecodesTheWholeSoundOnceWhateverThePieces )
    {
        const std::string file = TovikTest::makeOggVorbisTone( 44100, 2, 30000 );

        SoundDecoderInterface * whole = this->open( "music.ogg", file );
        ASSERT_NE( whole, nullptr );
        // Copied out by value, because the decoder that owns the info is released before the last
        // use of the size.
        const unsigned int size = info( whole ).size;

        // A buffer larger than the sound gets exactly the sound, then nothing.
        std::vector<unsigned char> reference( size + 1000 );
        EXPECT_EQ( whole->decode( reference.data(), size + 1000 ), size );
        EXPECT_EQ( whole->decode( reference.data(), size + 1000 ), 0u );
        // Drops the 1000 spare bytes, so that the vector can be compared as a whole with what
        // decodeAll() returns.
        reference.resize( size );
        m_decoders.releaseDecoder( whole );

        // The sound is heard, not silence.
        const short * samples = reinterpret_cast<const short *>( reference.data() );
        // The bytes are 16-bit samples, hence size / 2 of them. The peak of a full-scale tone is
        // 32767, so 8000 leaves wide room for what lossy coding changes.
        const short loudest = *std::max_element( samples, samples + size / 2 );
        EXPECT_GT( loudest, 8000 );

        // A stereo frame takes 4 bytes. 4096 is a multiple of that, 1001 would split even a single
        // sample and 22050 would split a frame, yet the joined bytes must equal the 120000 read in
        // one call.
        for( unsigned int piece : { 4096u, 1001u, 22050u } )
        {
            SoundDecoderInterface * chunked = this->open( "music.ogg", file );
            ASSERT_NE( chunked, nullptr );
            EXPECT_EQ( decodeAll( chunked, piece ), reference ) << piece;
            m_decoders.releaseDecoder( chunked );
        }
    }

    TEST_F( SoundDecoderOGGVorbisTest, SeeksAndTellsInSeconds )
    {
        SoundDecoderInterface * decoder = this->open( "tone.ogg", TovikTest::makeOggVorbisTone( 22050, 1, 22050 ) );
        ASSERT_NE( decoder, nullptr );
        EXPECT_FLOAT_EQ( decoder->timeTell(), 0.f );

        const std::vector<unsigned char> reference = decodeAll( decoder, 4096 );
        // One second of mono at 22050 Hz is 22050 x 2 = 44100 bytes. The later comparisons index
        // into this reference, so a wrong size stops the test.
        ASSERT_EQ( reference.size(), 44100u );
        EXPECT_FLOAT_EQ( decoder->timeTell(), 1.f );

        // Back to the start: the first samples again.
        EXPECT_TRUE( decoder->seek( 0.f ) );
        EXPECT_FLOAT_EQ( decoder->timeTell(), 0.f );
        std::vector<unsigned char> again( 2000 );
        ASSERT_EQ( decoder->decode( again.data(), 2000 ), 2000u );
        EXPECT_TRUE( std::equal( again.begin(), again.end(), reference.begin() ) );

        // Into the middle: the samples from there on.
        EXPECT_TRUE( decoder->seek( 0.5f ) );
        EXPECT_FLOAT_EQ( decoder->timeTell(), 0.5f );
        const std::vector<unsigned char> rest = decodeAll( decoder, 3000 );
        // 0.5 s is sample 11025, which starts at byte 22050 and leaves 22050 of the 44100 bytes.
        // Comparing from that byte on demands a seek exact to the sample; one that stopped at a
        // page border would fail.
        ASSERT_EQ( rest.size(), 22050u );
        EXPECT_TRUE( std::equal( rest.begin(), rest.end(), reference.begin() + 22050 ) );

        // Outside the file: refused.
        EXPECT_FALSE( decoder->seek( 2.f ) );
        EXPECT_FALSE( decoder->seek( -1.f ) );

        m_decoders.releaseDecoder( decoder );
    }

    TEST_F( SoundDecoderOGGVorbisTest, RefusesWhatIsNoVorbisSound )
    {
        // In Ogg Vorbis the first page holds just the 30-byte identification packet behind 28
        // bytes of page header, so a cut at 60 keeps that page whole and loses the comment and
        // setup headers.
        const std::string vorbis = TovikTest::makeOggVorbisTone( 22050, 1, 4000 );
        struct Case
        {
            const char * name;
            std::string bytes;
        };
        const Case cases[] = {
            { "theora only", TovikTest::makeOggTheoraOnly() },
            { "empty", std::string() },
            { "text", "OggS but nothing that follows makes sense" },
            { "headers cut off", vorbis.substr( 0, 60 ) },
        };
        // If the fixture gave no bytes for the Theora file, that case would repeat the empty one
        // and pass without testing a foreign stream.
        ASSERT_FALSE( cases[0].bytes.empty() );
        for( const Case & c : cases )
        {
            EXPECT_EQ( this->open( "clip.ogg", c.bytes ), nullptr ) << c.name;
        }

        // A missing file gets no decoder either.
        EXPECT_EQ( m_decoders.createDecoderT<SoundDecoderInterface>( "missing.ogg", "Sound" ), nullptr );

        // The decoder itself logs nothing: its caller says what failed.
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( SoundDecoderOGGVorbisTest, ADamagedFileDecodesWhatItCanAndEnds )
    {
        // Six seconds, so that the audio pages outweigh the headers.
        const std::string file = TovikTest::makeOggVorbisTone( 22050, 1, 6 * 22050 );

        struct Case
        {
            const char * name;
            std::string bytes;
        };
        // The headers (with the codebooks) come first; the damage goes into
        // the audio pages after them.
        std::string scrambled = file;
        // Flips bits in 31 bytes, 13 apart, within a stretch of 400. XOR with a value other than 0
        // changes each of them for certain, so the checksum of a page hit no longer fits and
        // libogg drops the page.
        for( std::size_t at = scrambled.size() * 3 / 4; at < scrambled.size() * 3 / 4 + 400; at += 13 )
        {
            scrambled[at] = static_cast<char>( scrambled[at] ^ 0x5a );
        }
        std::string zeroed = file;
        // The length stays the same, unlike in the cut file, but the tail no longer holds a page
        // to be found.
        std::fill( zeroed.begin() + static_cast<long>( zeroed.size() * 3 / 4 ), zeroed.end(), '\0' );
        const Case cases[] = {
            { "scrambled middle", scrambled },
            { "zeroed last quarter", zeroed },
            { "last quarter cut off", file.substr( 0, file.size() * 3 / 4 ) },
        };
        for( const Case & c : cases )
        {
            SoundDecoderInterface * decoder = this->open( "damaged.ogg", c.bytes );
            ASSERT_NE( decoder, nullptr ) << c.name;
            const std::vector<unsigned char> all = decodeAll( decoder, 4096 );
            // How much is lost depends on where the page borders fall, so only limits are checked:
            // no more than the 6 x 44100 = 264600 bytes of the undamaged tone, and more than
            // nothing from the part before the damage.
            EXPECT_LE( all.size(), 6u * 44100u ) << c.name;
            EXPECT_GT( all.size(), 0u ) << c.name;
            m_decoders.releaseDecoder( decoder );
        }
    }

    // The file with the granule position of one page (counted from 0)
    // replaced and the page's checksum made again, so that the page is read.
    std::string s_withGranule( const std::string & _file, int _page, ogg_int64_t _granule )
    {
        ogg_sync_state sync;
        ogg_sync_init( &sync );
        // libogg owns this buffer; ogg_sync_wrote() then tells it how many bytes were filled in.
        // The whole file goes in at once, so no more input is needed while the pages are taken
        // out.
        char * buffer = ogg_sync_buffer( &sync, static_cast<long>( _file.size() ) );
        std::copy( _file.begin(), _file.end(), buffer );
        ogg_sync_wrote( &sync, static_cast<long>( _file.size() ) );

        std::string result;
        ogg_page page;
        // ogg_sync_pageout() gives 1 for a page, 0 when the data runs out and -1 when it had to
        // skip bytes, so the copy stops at the end or at the first gap.
        for( int index = 0; ogg_sync_pageout( &sync, &page ) == 1; ++index )
        {
            // The page points into the sync state's own memory, so header and body are copied
            // before they are changed.
            std::string header( reinterpret_cast<const char *>( page.header ), static_cast<size_t>( page.header_len ) );
            std::string body( reinterpret_cast<const char *>( page.body ), static_cast<size_t>( page.body_len ) );
            if( index == _page )
            {
                // Bytes 6 to 13 of the header, least significant first.
                for( int i = 0; i != 8; ++i )
                {
                    header[6 + i] = static_cast<char>( ( _granule >> ( 8 * i ) ) & 0xff );
                }
                ogg_page changed;
                changed.header = reinterpret_cast<unsigned char *>( &header[0] );
                changed.header_len = page.header_len;
                changed.body = reinterpret_cast<unsigned char *>( &body[0] );
                changed.body_len = page.body_len;
                // The checksum covers header and body and is stored in the header, so it has to be
                // set after the granule bytes and before the two are joined.
                ogg_page_checksum_set( &changed );
            }
            result += header + body;
        }
        ogg_sync_clear( &sync );
        return result;
    }

    TEST_F( SoundDecoderOGGVorbisTest, TheTimeOfABrokenPagePositionIsNeverBeforeTheStart )
    {
        // A page that claims fewer samples than came before it puts
        // vorbisfile's position below 0 for a moment; the time then is 0.
        const std::string file = s_withGranule( TovikTest::makeOggVorbisTone( 22050, 1, 22050 ), 6, 1 );
        SoundDecoderInterface * decoder = this->open( "broken.ogg", file );
        ASSERT_NE( decoder, nullptr );

        std::vector<unsigned char> piece( 1000 );
        // Twenty pieces of 1000 bytes cover at most 10000 of the 22050 samples. The time is read
        // after each piece because the wrong position lasts just a moment.
        for( int i = 0; i != 20 && decoder->decode( piece.data(), 1000 ) != 0; ++i )
        {
            const float time = decoder->timeTell();
            EXPECT_GE( time, 0.f ) << "after piece " << i;
            EXPECT_LE( time, info( decoder ).timeTotal ) << "after piece " << i;
        }

        m_decoders.releaseDecoder( decoder );
    }
}
