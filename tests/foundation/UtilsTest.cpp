/*
 * Checks the string and stream helpers: file extensions, trimming, line reading, splitting, number
 * formatting and locale-based wide conversion. Most tests run a table of inputs through one
 * function. The line readers work on an in-memory stream, so a test can compare both the returned
 * text and the position where the stream is left. The wide conversion test changes the environment
 * and the locale of the process and has to put both back.
 */
#include "foundation/Utils.h"

#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

using Tovik::Utils::getLine;
using TovikTest::MemoryDataStream;

TEST( Utils, EmptyStringIsOneSharedEmptyString )
{
    EXPECT_TRUE( Tovik::Utils::emptyString().empty() );
    // Comparing the addresses shows that callers get a reference to the same object, not to a
    // fresh copy.
    EXPECT_EQ( &Tovik::Utils::emptyString(), &Tovik::Utils::emptyString() );
}

TEST( Utils, GetFileExt )
{
    struct Case
    {
        const char * path;
        const char * ext;
    };

    // The extension is whatever follows the last dot of the whole text. Directory separators have
    // no special meaning, so "data.old/readme" gives "old/readme", and a leading dot counts like
    // any other.
    const Case cases[] = {
        { "image.png", "png" },
        { "archive.tar.gz", "gz" },
        { "README", "" },
        { "", "" },
        { "data.old/readme", "old/readme" },
        { "name.", "" },
        { ".hidden", "hidden" },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( Tovik::Utils::getFileExt( c.path ), c.ext ) << c.path;
    }
}

TEST( Utils, Trim )
{
    struct Case
    {
        const char * text;
        bool left;
        bool right;
        const char * expected;
    };

    // Blanks are space, tab and carriage return. A text made of blanks alone becomes empty
    // whichever side is trimmed.
    const Case cases[] = {
        { " \t a b \r\t ", true, true, "a b" },
        { " \t a b \r\t ", false, true, " \t a b" },
        { " \t a b \r\t ", true, false, "a b \r\t " },
        { " \t a b \r\t ", false, false, " \t a b \r\t " },
        { " \t\r ", true, true, "" },
        { " \t\r ", false, true, "" },
        { " \t\r ", true, false, "" },
        { "", true, true, "" },
        // A line feed is not a blank.
        { "\nx\n", true, true, "\nx\n" },
    };

    for( const Case & c : cases )
    {
        std::string text = c.text;
        Tovik::Utils::trim( text, c.left, c.right );
        EXPECT_EQ( text, c.expected ) << "'" << c.text << "' " << c.left << c.right;
    }
}

TEST( Utils, GetLineReadsLongLinesAndLeavesTheStreamAfterTheLineFeed )
{
    // Lengths around the 127-byte read steps, the line feed falling inside,
    // at the end of and just after a step.
    for( std::string::size_type length : { 0u, 1u, 126u, 127u, 128u, 253u, 254u, 300u, 1000u } )
    {
        // With 127 characters the text fills one read step and the line feed is the first byte of
        // the next; with 126 the line feed is the last byte of the step.
        std::string line( length, 'x' );
        MemoryDataStream stream( line + "\nnext" );

        EXPECT_EQ( getLine( &stream, true ), line ) << length;
        // The line feed is consumed but nothing after it, even if more was read ahead: for length
        // 0 the position is 1, right at "next".
        EXPECT_EQ( stream.tell(), static_cast<long long>( length + 1 ) ) << length;
        EXPECT_EQ( getLine( &stream, true ), "next" ) << length;
        EXPECT_TRUE( stream.eof() ) << length;
        // Reading at the end of the stream gives an empty string, so a caller has to ask eof() to
        // tell this from an empty line.
        EXPECT_EQ( getLine( &stream, true ), "" ) << length;
    }
}

TEST( Utils, GetLineBreaksAndTrimming )
{
    struct Case
    {
        std::string bytes;
        bool trim;
        std::vector<std::string> lines;
    };

    // The line feed and one carriage return before it are dropped even without trimming; trimming
    // then removes further blanks at both ends. So "a\r\r\n" gives "a\r" untrimmed and "a"
    // trimmed.
    const Case cases[] = {
        { "a\r\nb\nc", true, { "a", "b", "c" } },
        { "a\r\nb\nc", false, { "a", "b", "c" } },
        // Only one carriage return belongs to the line break.
        { "a\r\r\nb", false, { "a\r", "b" } },
        { "a\r\r\nb", true, { "a", "b" } },
        // A carriage return alone does not end a line.
        { "a\rb\n", false, { "a\rb" } },
        { "  key = v \t\n\n", true, { "key = v", "" } },
        { "  key = v \t\n", false, { "  key = v \t" } },
        // The last line keeps a carriage return when no line feed follows.
        { "end\r", false, { "end\r" } },
        // A zero byte ends the text of the line; the line still ends at its line feed.
        { std::string( "ab\0cd\nef", 8 ), false, { "ab", "ef" } },
    };

    for( const Case & c : cases )
    {
        MemoryDataStream stream( c.bytes );
        std::vector<std::string> lines;

        // The stream reports its end right after a final line feed, so "a\rb\n" yields one line
        // and no empty one behind it.
        while( stream.eof() == false )
        {
            lines.push_back( getLine( &stream, c.trim ) );
        }

        EXPECT_EQ( lines, c.lines ) << testing::PrintToString( c.bytes ) << " trim " << c.trim;
    }

    // A null stream is accepted and reads as an empty line.
    EXPECT_EQ( getLine( nullptr, true ), "" );
}

TEST( Utils, SkipLine )
{
    struct Case
    {
        std::string bytes;
        const char * delimiters;
        int consumed;
    };

    // The count includes the delimiter that stopped the skip: "ab;cd" with ";" among the
    // delimiters gives 3. Without a delimiter it is the number of bytes left, as with the 300
    // characters.
    const Case cases[] = {
        { "abc\ndef", "\n", 4 },
        { "\nabc", "\n", 1 },
        { "ab;cd\nef", "\n;", 3 },
        { "abcdef", "\n", 6 },
        { "", "\n", 0 },
        { std::string( 200, 'x' ) + "\nrest", "\n", 201 },
        { std::string( 300, 'x' ), "\n", 300 },
    };

    for( const Case & c : cases )
    {
        MemoryDataStream stream( c.bytes );

        EXPECT_EQ( Tovik::Utils::skipLine( &stream, c.delimiters ), c.consumed ) << c.bytes;
        // The returned count must agree with the stream position, so bytes read beyond the
        // delimiter have to be given back.
        EXPECT_EQ( stream.tell(), c.consumed ) << c.bytes;
    }
}

TEST( Utils, Split )
{
    struct Case
    {
        std::string text;
        const char * delimiters;
        unsigned int maxSplits;
        std::vector<std::string> pieces;
    };

    // A maximum of 0 means no limit. Runs of delimiters count as one and give no empty pieces, but
    // once the splits are used up the rest is kept as it stands: "a  b " with one split gives "a"
    // and "b ", trailing blank included. An empty text gives one empty piece, while a text of
    // delimiters alone gives none.
    const Case cases[] = {
        { "a  b ", " ", 0, { "a", "b" } },
        { "a  b ", " ", 1, { "a", "b " } },
        { "", " ", 0, { "" } },
        { "   ", " ", 0, {} },
        { " \t ", " \t", 3, {} },
        { "abc", " ", 0, { "abc" } },
        { "abc", "", 0, { "abc" } },
        { "  a b", " ", 0, { "a", "b" } },
        // A leading run of delimiters uses up one of the splits.
        { " a b", " ", 1, { "a b" } },
        { "a,b;c,,d", ",;", 0, { "a", "b", "c", "d" } },
        { "a,b;c,,d", ",;", 2, { "a", "b", "c,,d" } },
        { "a,b,c", ",", 5, { "a", "b", "c" } },
        { "x y z  ", " ", 2, { "x", "y", "z  " } },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( Tovik::Utils::split( c.text, c.delimiters, c.maxSplits ), c.pieces )
            << "'" << c.text << "' max " << c.maxSplits;
    }
}

TEST( Utils, ToString )
{
    EXPECT_EQ( Tovik::Utils::toString( -5 ), "-5" );
    EXPECT_EQ( Tovik::Utils::toString( 0 ), "0" );
    EXPECT_EQ( Tovik::Utils::toString( 1234567 ), "1234567" );
    EXPECT_EQ( Tovik::Utils::toString( 4294967295u ), "4294967295" );
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and
    // negating it would give a value of a wider type.
    EXPECT_EQ( Tovik::Utils::toString( -2147483647 - 1 ), "-2147483648" );
}

TEST( Utils, WideConversionInTheUserLocale )
{
    const char * previous = std::getenv( "LC_ALL" );
    // The value is copied because setenv may invalidate the pointer from getenv; later the pointer
    // is only compared with null.
    const std::string saved = previous != nullptr ? previous : "";
    // LC_ALL overrides the other locale variables, so the expected values below do not depend on
    // the machine's own settings.
    setenv( "LC_ALL", "C.UTF-8", 1 );

    // "Привет" and a lone byte that is no UTF-8.
    EXPECT_EQ( Tovik::Utils::AToW( "a\xD0\x9F\xD1\x80" ), L"a\u041F\u0440" );
    EXPECT_EQ( Tovik::Utils::AToW( "a\xFF" "b" ), L"a\uFFFD" L"b" );
    EXPECT_EQ( Tovik::Utils::AToW( std::string( "x\0y", 3 ) ), L"x" );
    EXPECT_EQ( Tovik::Utils::AToW( "" ), L"" );

    // Multibyte characters are not cut short by the wide length.
    EXPECT_EQ( Tovik::Utils::WToA( L"\u041F\u0440\u0438" ), "\xD0\x9F\xD1\x80\xD0\xB8" );
    EXPECT_EQ( Tovik::Utils::WToA( std::wstring( L"a\0b", 3 ) ), "a" );

    if( previous != nullptr )
    {
        setenv( "LC_ALL", saved.c_str(), 1 );
    }
    else
    {
        unsetenv( "LC_ALL" );
    }

    // Restoring the variable does not change a locale already in force, so the character type goes
    // back to "C", the locale a program starts in.
    std::setlocale( LC_CTYPE, "C" );
}
