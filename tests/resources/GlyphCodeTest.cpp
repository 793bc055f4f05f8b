/*
 * Checks how text bytes become glyph keys. One function reads a sequence at a position, moves the
 * position on and reports whether the sequence was whole; the other packs the start of a text into
 * a key. Both put the first byte in the lowest eight bits, so C3 A9 gives 0xC3 + 0xA9 * 256 =
 * 0xA9C3.
 */
#include "resources/GlyphCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GlyphCode = Tovik::GlyphCode;

namespace
{
    TEST( GlyphCode, EachSequenceIsOneKeyOfItsBytesFirstLowest )
    {
        struct Read
        {
            unsigned int key;
            GlyphCode::EReadResult result;
        };
        struct Case
        {
            const char * what;
            std::string text;
            std::vector<Read> reads;
        };
        // A bad byte is a key by itself, while a cut sequence gives a key of the bytes that are
        // there. The stray byte's literal is split because the A would otherwise be taken as
        // another hex digit.
        const Case cases[] = {
            { "ASCII", "Az", { { 0x41, GlyphCode::GR_OK }, { 0x7A, GlyphCode::GR_OK } } },
            { "two bytes", "\xC3\xA9", { { 0xA9C3, GlyphCode::GR_OK } } },
            { "three bytes", "\xE2\x82\xAC", { { 0xE2 + 0x82 * 256 + 0xAC * 65536, GlyphCode::GR_OK } } },
            { "four bytes", "\xF0\x9F\x98\x80", { { 0x80989FF0, GlyphCode::GR_OK } } },
            { "a stray continuation byte", "\xA9" "A", { { 0xA9, GlyphCode::GR_INVALID }, { 0x41, GlyphCode::GR_OK } } },
            { "a lead byte of five", "\xF8\x80", { { 0xF8, GlyphCode::GR_INVALID }, { 0x80, GlyphCode::GR_INVALID } } },
            { "cut after the lead", "A\xC3", { { 0x41, GlyphCode::GR_OK }, { 0xC3, GlyphCode::GR_TRUNCATED } } },
            { "cut inside", "\xF0\x9F\x98", { { 0x989FF0, GlyphCode::GR_TRUNCATED } } },
            // The lead decides the length, whatever follows.
            { "a lead before ASCII", "\xC3" "AB", { { 0x41C3, GlyphCode::GR_OK }, { 0x42, GlyphCode::GR_OK } } },
        };
        for( const Case & c : cases )
        {
            std::size_t position = 0;
            for( const Read & expected : c.reads )
            {
                // Stops the test if an earlier read went too far, before reading past the end.
                ASSERT_LT( position, c.text.size() ) << c.what;
                // Reset for each read, so a key left from the previous one cannot match.
                unsigned int key = 0;
                EXPECT_EQ( GlyphCode::read( c.text, position, key ), expected.result ) << c.what;
                EXPECT_EQ( key, expected.key ) << c.what;
            }
            EXPECT_EQ( position, c.text.size() ) << c.what;
        }
    }

    TEST( GlyphCode, AFontsCodeKeysAtMostItsFirstFourBytes )
    {
        EXPECT_EQ( GlyphCode::packText( "" ), 0u );
        EXPECT_EQ( GlyphCode::packText( "A" ), 0x41u );
        EXPECT_EQ( GlyphCode::packText( "\xC3\xA9" ), 0xA9C3u );
        // From a at the bottom to d at the top fills 32 bits; e and f are dropped.
        EXPECT_EQ( GlyphCode::packText( "abcdef" ), 0x64636261u );
    }
}
