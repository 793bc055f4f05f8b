/*
 * Checks the conversions between the ANSI code page, UTF-8 and wide text. The code page is one
 * setting behind static functions, so a test picks a page first and then compares the converted
 * bytes with ones written out by hand. The fixture puts UTF-8 back after a test, which keeps the
 * tests independent of their order. The last test looks at a refused page name and its trace in
 * the log.
 */
#include "foundation/StringConversion.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // "Привет" and "é" in UTF-8.
    const std::string s_cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string s_eAcute = "\xC3\xA9";

    class StringConversionTest
        : public ::testing::Test
    {
    protected:
        ~StringConversionTest() override
        {
            StringConversion::s_setAnsiCodePage( "UTF-8" );
        }
    };
}

TEST_F( StringConversionTest, Utf8ToAnsiFollowsTheCodePageSetting )
{
    struct Case
    {
        const char * codePage;
        std::string utf8;
        std::string ansi;
    };

    // "a\xFF" and "b" are separate literals because a hex escape takes in the hex digits that
    // follow it, and b is one.
    const Case cases[] = {
        { "UTF-8", s_cyrillic, s_cyrillic },
        { "UTF-8", "", "" },
        { "CP1251", s_cyrillic, "\xCF\xF0\xE8\xE2\xE5\xF2" },
        { "CP1251", "abc " + s_cyrillic, "abc \xCF\xF0\xE8\xE2\xE5\xF2" },
        // The letters a Western code page lacks become its default character.
        { "CP1252", s_cyrillic, "??????" },
        { "CP1252", "caf" + s_eAcute, "caf\xE9" },
        // An embedded zero ends the text.
        { "CP1252", std::string( "ab\0cd", 5 ), "ab" },
        // A byte that is no UTF-8 at all does not spoil the rest.
        { "CP1252", "a\xFF" "b", "a?b" },
        { "CP1251", "a\xD0", "a?" },
    };

    for( const Case & c : cases )
    {
        // A refused name leaves the former page in force, so the test stops here rather than
        // compare against the wrong page.
        ASSERT_TRUE( StringConversion::s_setAnsiCodePage( c.codePage ) );
        EXPECT_EQ( StringConversion::s_utf8ToAnsi( c.utf8 ), c.ansi ) << c.codePage << " " << c.utf8;
    }
}

TEST_F( StringConversionTest, AnsiToUtf8IsTheReverse )
{
    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1251" ) );
    EXPECT_EQ( StringConversion::s_ansiToUtf8( "abc \xCF\xF0\xE8\xE2\xE5\xF2" ), "abc " + s_cyrillic );

    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1252" ) );
    EXPECT_EQ( StringConversion::s_ansiToUtf8( "caf\xE9" ), "caf" + s_eAcute );
    EXPECT_EQ( StringConversion::s_ansiToUtf8( std::string( "x\0y", 3 ) ), "x" );
}

TEST_F( StringConversionTest, WideText )
{
    // a, e acute, the euro sign and a character outside the basic plane.
    const std::string utf8 = "a" + s_eAcute + "\xE2\x82\xAC" "\xF0\x9F\x98\x80";
    // With a 32-bit wchar_t the last character is one element, with a 16-bit one a surrogate pair;
    // the literal fits either.
    const std::wstring wide = L"a\u00E9\u20AC\U0001F600";

    EXPECT_EQ( StringConversion::s_UTF8ToWChar( utf8 ), wide );
    EXPECT_EQ( StringConversion::s_WCharToUTF8( wide.c_str() ), utf8 );

    EXPECT_EQ( StringConversion::s_UTF8ToWChar( "" ), L"" );
    EXPECT_EQ( StringConversion::s_UTF8ToWChar( "a\xFF" ), L"a\uFFFD" );
    EXPECT_EQ( StringConversion::s_WCharToUTF8( L"" ), "" );
    EXPECT_EQ( StringConversion::s_WCharToUTF8( nullptr ), "" );

    // The ANSI setting does not touch UTF-8 to wide conversions.
    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1251" ) );
    EXPECT_EQ( StringConversion::s_UTF8ToWChar( utf8 ), wide );
}

TEST_F( StringConversionTest, UnknownCodePageIsRefusedWithOneLogLine )
{
    TovikTest::RecordingLogSystem system;
    Tovik::LogEngine engine( &system );
    // The holder keeps a pointer to a local engine, which in turn was given the local system, so
    // the pointer is cleared before the two go out of scope.
    Tovik::Holder<Tovik::LogEngine>::set( &engine );

    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1251" ) );
    EXPECT_FALSE( StringConversion::s_setAnsiCodePage( "NO-SUCH-CODE-PAGE" ) );
    EXPECT_EQ( StringConversion::s_getAnsiCodePage(), "CP1251" );
    // One line in total also shows that the accepted change to CP1251 logs nothing.
    EXPECT_EQ( system.written().size(), 1u );
    EXPECT_TRUE( system.hasWritten( "NO-SUCH-CODE-PAGE" ) );

    Tovik::Holder<Tovik::LogEngine>::clear();
}
