/*
 * Checks how particle container files are read, from the header line through nested folders,
 * emitters and types to single settings. Most tests write a body as text, let effectFile make a
 * complete file of it and pass that to parseFile, which gets a bare pointer and no size. The
 * accepting tests then inspect the entries, while the refusing ones look only at the result. One
 * test calls readHeader directly, and another places files against an unreadable page to catch
 * reads beyond the body.
 */
#include "platform/particles/ContainerParser.h"
#include "platform/particles/Plume.h"

#include "tests/support/EffectFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using plume::ContainerEntry;
using plume::ContainerParser;
using TovikTest::effectFile;

namespace
{
    // The smallest emitter the format takes, inside a block of its own.
    const std::string s_emitter =
        "emitter Spark\n"
        "    type\n"
        "        texture spark.png\n"
        "        frame 8 8\n"
        "    end\n"
        "end\n";

    // Passes no length, so the parser has only the header's count and the terminating zero to tell
    // it where to stop. The entries are dropped; tests that inspect them call parseFile
    // themselves.
    bool s_parses( const std::string & _file )
    {
        std::vector<ContainerEntry> entries;
        return ContainerParser::parseFile( _file.c_str(), entries );
    }

    // A body with the lines put into the one type of an emitter.
    std::string s_typeWith( const std::string & _lines )
    {
        // Texture and frame are already in place, so a refusal can only come from the added lines.
        // Each of those must end in its own line feed, or the last would run into the closing
        // word, as in "rate 5end".
        return "emitter E\ntype\ntexture t.png\nframe 4 4\n" + _lines + "end\nend\n";
    }

    TEST( ContainerParser, TheHeaderGivesTheBodysLengthAndIsReadNoFurtherThanItsLineFeed )
    {
        // For accepted headers, headerLength counts the line feed too: "PLUME 1 0\n" is 10 bytes.
        // Refused rows carry zeros that are not compared.
        struct Case
        {
            const char * header;
            bool accepted;
            std::size_t headerLength;
            std::size_t bodyLength;
        };
        // No row has a body behind its header, so readHeader must accept a length without looking
        // for the bytes it promises. Both the value and the digit count are bounded: 0000042
        // passes with seven digits and means 42, while 00000001 is refused for its eighth digit
        // although its value is small. 4294967296 would become 0 if it wrapped in 32 bits, and
        // must not pass as an empty body.
        const Case cases[] = {
            { "PLUME 1 0\n", true, 10, 0 },
            { "PLUME 1 1048576\n", true, 16, 1048576 },
            { "PLUME 1 0000042\n", true, 16, 42 },
            // Missing: another file, another version, nothing at all.
            { "", false, 0, 0 },
            { "PNG\r\n", false, 0, 0 },
            { "PLUMB 1 0\n", false, 0, 0 },
            { "PLUME 2 0\n", false, 0, 0 },
            { "plume 1 0\n", false, 0, 0 },
            // Short: cut before its line feed, or without a length.
            { "PLUME", false, 0, 0 },
            { "PLUME 1", false, 0, 0 },
            { "PLUME 1 12", false, 0, 0 },
            { "PLUME 1 \n", false, 0, 0 },
            { "PLUME  1 0\n", false, 0, 0 },
            { "PLUME 1 -1\n", false, 0, 0 },
            { "PLUME 1 12 \n", false, 0, 0 },
            // Oversized: more than the format's longest body, or more digits.
            { "PLUME 1 1048577\n", false, 0, 0 },
            { "PLUME 1 9999999\n", false, 0, 0 },
            { "PLUME 1 00000001\n", false, 0, 0 },
            { "PLUME 1 4294967296\n", false, 0, 0 },
        };
        for( const Case & c : cases )
        {
            // Starting from 99, which no row expects, shows that readHeader really writes both
            // lengths. Starting from 0 would hide a missing write in the row with an empty body.
            std::size_t headerLength = 99;
            std::size_t bodyLength = 99;
            EXPECT_EQ( ContainerParser::readHeader( c.header, headerLength, bodyLength ), c.accepted ) << c.header;
            if( c.accepted == true )
            {
                EXPECT_EQ( headerLength, c.headerLength ) << c.header;
                EXPECT_EQ( bodyLength, c.bodyLength ) << c.header;
            }
        }
        std::size_t headerLength = 0;
        std::size_t bodyLength = 0;
        EXPECT_FALSE( ContainerParser::readHeader( nullptr, headerLength, bodyLength ) );
    }

    TEST( ContainerParser, AFileCutShortStopsAtItsTerminatingZeroAndWhatFollowsTheBodyIsIgnored )
    {
        // The header keeps the full body length in the shortened copies below, so the zero turns
        // up while bytes are still due. In the last check the added emitter has no end and would
        // be refused if it were read, so passing shows that the header's length closes the body.
        const std::string whole = effectFile( s_emitter );
        EXPECT_TRUE( s_parses( whole ) );
        // The loader's zero where the file ends, before the body's end.
        EXPECT_FALSE( s_parses( whole.substr( 0, whole.size() - 1 ) ) );
        EXPECT_FALSE( s_parses( whole.substr( 0, 12 ) ) );
        // A body holding a zero is refused as a file cut short.
        std::string zero = whole;
        // The longest header accepted above is 16 bytes, so index 20 falls inside the body. The
        // string keeps its full size; only this byte changes.
        zero[20] = '\0';
        std::vector<ContainerEntry> entries;
        EXPECT_FALSE( ContainerParser::parseFile( zero.data(), entries ) );
        // Anything after the body, even a broken block, is not read.
        EXPECT_TRUE( s_parses( whole + "emitter Broken\n" ) );
    }

    TEST( ContainerParser, ReadsNothingPastTheBodyItsHeaderGives )
    {
        // The file ends at a page that may not be read: a single byte read
        // beyond the body faults.
        const long page = sysconf( _SC_PAGESIZE );
        // Protection works on whole pages, so two adjoining ones are mapped and the second is
        // closed to reads. That needs page-aligned memory, which mmap gives.
        char * pages = static_cast<char *>( mmap( nullptr, static_cast<std::size_t>( page ) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0 ) );
        ASSERT_NE( pages, MAP_FAILED );
        ASSERT_EQ( mprotect( pages + page, static_cast<std::size_t>( page ), PROT_NONE ), 0 );

        // The three endings differ: a closed block with its line feed, no body at all, so that the
        // header's line feed is the last readable byte, and a comment where a search for a line
        // feed would run off the end.
        for( const std::string & file : { effectFile( s_emitter ), effectFile( "" ), effectFile( "# a comment without its line feed" ) } )
        {
            // Puts the file's last byte on the last readable byte: with a 4096-byte page, a
            // 90-byte file starts at offset 4006. Only size() bytes are copied, so no terminating
            // zero follows, and the file must fit in one page.
            char * at = pages + page - file.size();
            std::memcpy( at, file.data(), file.size() );
            std::vector<ContainerEntry> entries;
            EXPECT_TRUE( ContainerParser::parseFile( at, entries ) ) << file;
        }
        munmap( pages, static_cast<std::size_t>( page ) * 2 );
    }

    TEST( ContainerParser, FoldersAndEmittersComeInFileOrderWithTheirPaths )
    {
        std::vector<ContainerEntry> entries;
        // The text mixes what the parser has to put up with: a comment, an empty line, a carriage
        // return before a line feed, a tab as separator, trailing blanks, and names with spaces
        // inside. It is a temporary that ends with this statement, so the entries read later
        // cannot point into it.
        ASSERT_TRUE( ContainerParser::parseFile( effectFile(
            "# effects of the sample\n"
            "\n"
            + s_emitter +
            "folder Fire\r\n"
            "  folder Big Ones\n"
            "    emitter\tBlaze \t\n"
            "      type\n        texture flame one.png\n        frame 16 32\n        pivot -2 3.5\n"
            "        texture flame two.png\n        frame 16 16\n      end\n"
            "    end\n"
            "  end\n"
            "  emitter Ember\n    type\n      texture e.png\n      frame 2 2\n    end\n  end\n"
            "end\n" ).c_str(), entries ) );

        struct Expected
        {
            std::uint32_t kind;
            const char * path;
        };
        // A folder comes before its contents, and a path joins the names with slashes. Ember
        // follows the end of Big Ones, so its path goes back to Fire alone.
        const Expected expected[] = {
            { plume::ENTRY_EMITTER, "Spark" }, { plume::ENTRY_FOLDER, "Fire" }, { plume::ENTRY_FOLDER, "Fire/Big Ones" },
            { plume::ENTRY_EMITTER, "Fire/Big Ones/Blaze" }, { plume::ENTRY_EMITTER, "Fire/Ember" },
        };
        // Stops the test on a wrong count, because the loop indexes both lists and entries[3] is
        // used after it.
        ASSERT_EQ( entries.size(), std::size( expected ) );
        for( std::size_t i = 0; i != entries.size(); ++i )
        {
            EXPECT_EQ( entries[i].kind, expected[i].kind ) << i;
            EXPECT_EQ( entries[i].path, expected[i].path ) << i;
            // Only emitter entries carry a definition; for a folder the pointer is null.
            EXPECT_EQ( entries[i].emitter != nullptr, expected[i].kind == plume::ENTRY_EMITTER ) << i;
        }

        const plume::TypeDefinition & blaze = entries[3].emitter->types.at( 0 );
        ASSERT_EQ( blaze.textures.size(), 2u );
        EXPECT_EQ( blaze.textures[0].file, "flame one.png" );
        EXPECT_EQ( blaze.textures[0].frameWidth, 16 );
        EXPECT_EQ( blaze.textures[0].frameHeight, 32 );
        EXPECT_FLOAT_EQ( blaze.textures[0].pivotX, -2.f );
        EXPECT_FLOAT_EQ( blaze.textures[0].pivotY, 3.5f );
        EXPECT_EQ( blaze.textures[1].file, "flame two.png" );
        // The second texture gives no pivot, so it must have 0 and not the -2 of the texture
        // before it.
        EXPECT_FLOAT_EQ( blaze.textures[1].pivotX, 0.f );
    }

    TEST( ContainerParser, ReadsEverySettingWithItsDefaultsAndTheLastOfTwo )
    {
        std::vector<ContainerEntry> entries;
        // The seed is the largest 32-bit unsigned value, and rate appears twice so that 60 must
        // replace 50. One colour has a leading # and the other lower-case digits; both forms are
        // accepted. A type may have a name or none.
        ASSERT_TRUE( ContainerParser::parseFile( effectFile(
            "emitter Full\n"
            "seed 4294967295\nstep 20\nduration 0\nloop 1\narea 30 10\n"
            "type Sparks\n"
            "texture a.png\nframe 8 4\nframes life\nrate 50\nburst 3\nlife 100 200\nspeed -5 5\n"
            "direction 90\nspread 360\ngravity 0 -9.5\nsize 8 2\nrotation -45 45\nspin 10 20\n"
            "color #FF8000 0080ff\nalpha 1 0\nadditive 1\nrate 60\n"
            "end\n"
            "type\ntexture b.png\nframe 1 1\nend\n"
            "end\n" ).c_str(), entries ) );
        ASSERT_EQ( entries.size(), 1u );
        const plume::EmitterDefinition & e = *entries[0].emitter;
        EXPECT_EQ( e.seed, 4294967295u );
        EXPECT_EQ( e.step, 20.0 );
        EXPECT_EQ( e.duration, 0.0 );
        EXPECT_EQ( e.loop, 1 );
        EXPECT_EQ( e.areaWidth, 30.f );
        EXPECT_EQ( e.areaHeight, 10.f );
        ASSERT_EQ( e.types.size(), 2u );

        const plume::TypeDefinition & t = e.types[0];
        EXPECT_TRUE( t.framesOverLife );
        EXPECT_EQ( t.rate, 60.f );
        EXPECT_EQ( t.burst, 3 );
        EXPECT_EQ( t.lifeMin, 100.f );
        EXPECT_EQ( t.lifeMax, 200.f );
        EXPECT_EQ( t.speedMin, -5.f );
        EXPECT_EQ( t.direction, 90.f );
        EXPECT_EQ( t.spread, 360.f );
        EXPECT_EQ( t.gravityY, -9.5f );
        EXPECT_EQ( t.sizeStart, 8.f );
        EXPECT_EQ( t.sizeEnd, 2.f );
        EXPECT_EQ( t.rotationMin, -45.f );
        EXPECT_EQ( t.spinMax, 20.f );
        EXPECT_EQ( t.colorStart, 0xFF8000u );
        EXPECT_EQ( t.colorEnd, 0x0080FFu );
        EXPECT_EQ( t.alphaEnd, 0.f );
        EXPECT_TRUE( t.additive );

        // The second type keeps every default.
        const plume::TypeDefinition & d = e.types[1];
        // Comparing with a fresh TypeDefinition avoids repeating the default values here, and also
        // shows that nothing carries over from the first type.
        const plume::TypeDefinition defaults;
        EXPECT_FALSE( d.framesOverLife );
        EXPECT_EQ( d.rate, defaults.rate );
        EXPECT_EQ( d.lifeMin, defaults.lifeMin );
        EXPECT_EQ( d.sizeStart, defaults.sizeStart );
        EXPECT_EQ( d.colorStart, defaults.colorStart );
        EXPECT_EQ( d.alphaStart, defaults.alphaStart );
        EXPECT_FALSE( d.additive );
    }

    TEST( ContainerParser, RefusesTheWholeFileForAnythingTheFormatDoesNotAllow )
    {
        // Each of the 65 types is complete, so their number is the only reason to refuse the body.
        std::string manyTypes = "emitter E\n";
        for( int i = 0; i != 65; ++i )
        {
            manyTypes += "type\ntexture t.png\nframe 1 1\nend\n";
        }
        manyTypes += "end\n";
        // Likewise for 65 textures in one type, each followed by its own frame.
        std::string manyTextures = "emitter E\ntype\n";
        for( int i = 0; i != 65; ++i )
        {
            manyTextures += "texture t.png\nframe 1 1\n";
        }
        manyTextures += "end\nend\n";
        // Nine nested folders with nine matching ends around a valid emitter leave the depth as
        // the only reason.
        std::string deep;
        for( int i = 0; i != 9; ++i )
        {
            deep += "folder F\n";
        }
        deep += s_emitter;
        for( int i = 0; i != 9; ++i )
        {
            deep += "end\n";
        }

        // Some bodies are cut from s_emitter. Its first 13 characters are "emitter Spark", so
        // substr( 13 ) leaves an emitter without a name, and dropping the last 4 removes the final
        // "end\n" so that "end extra" can take its place. Among the numbers, nan, inf, +5 and the
        // 5 of 5x are all forms that strtod would take, so the parser has to be stricter than
        // that.
        const std::string bodies[] = {
            // Blocks.
            "emitter E\n",
            s_emitter + "end\n",
            "emitter E\nend\n",
            "emitter E\ntype\nend\nend\n",
            "emitter E\ntype\ntexture t.png\nend\nend\n",
            "emitter E\ntype\ntexture t.png\ntexture u.png\nframe 1 1\nend\nend\n",
            "type\ntexture t.png\nframe 1 1\nend\n",
            "emitter E\nemitter F\nend\nend\n",
            "emitter E\nfolder F\nend\nend\n",
            "folder\nend\n",
            "emitter\n" + s_emitter.substr( 13 ),
            "emitter A/B\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "folder F\nseed 1\nend\n",
            "seed 1\n",
            s_emitter.substr( 0, s_emitter.size() - 4 ) + "end extra\n",
            manyTypes,
            manyTextures,
            deep,
            // Settings.
            "emitter E\nsparkle 1\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\nstep 0\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\nstep 1001\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\nseed -1\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\nseed 1.5\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\nloop 2\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\narea 1\ntype\ntexture t.png\nframe 1 1\nend\nend\n",
            "emitter E\ntype\ntexture t.png\nframe 0 4\nend\nend\n",
            "emitter E\ntype\ntexture t.png\nframe 4.5 4\nend\nend\n",
            "emitter E\ntype\nframe 4 4\ntexture t.png\nend\nend\n",
            "emitter E\ntype\ntexture\nframe 4 4\nend\nend\n",
            s_typeWith( "rate nan\n" ),
            s_typeWith( "rate inf\n" ),
            s_typeWith( "rate 1e999\n" ),
            s_typeWith( "rate +5\n" ),
            s_typeWith( "rate 5x\n" ),
            s_typeWith( "rate 100001\n" ),
            s_typeWith( "life 0 10\n" ),
            s_typeWith( "life 10\n" ),
            s_typeWith( "life 10 20 30\n" ),
            s_typeWith( "spread 361\n" ),
            s_typeWith( "alpha 1 1.5\n" ),
            s_typeWith( "color FFF 000000\n" ),
            s_typeWith( "color GG0000 000000\n" ),
            s_typeWith( "frames often\n" ),
            s_typeWith( "additive yes\n" ),
            s_typeWith( "burst 10001\n" ),
            s_typeWith( "seed 1\n" ),
        };
        // effectFile supplies the header, so each refusal is about the body, which is printed on
        // failure because the list has no names. Several limits are tested from both sides: rate
        // 100001 fails here and 100000 passes below, as with spread 361 and 360, or burst 10001
        // and 10000.
        for( const std::string & body : bodies )
        {
            EXPECT_FALSE( s_parses( effectFile( body ) ) ) << body;
        }
        // The same lines within the limits pass.
        EXPECT_TRUE( s_parses( effectFile( s_typeWith( "rate 100000\nlife 1 1\nspread 360\nalpha 0 1\nburst 10000\n" ) ) ) );
    }
}
