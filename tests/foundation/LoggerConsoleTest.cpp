/*
 * Captures standard error while a console logger writes, then compares the bytes. Text goes in as
 * UTF-8 and comes out in the current ANSI code page, which is shared by the whole process and
 * therefore put back after each test.
 */
#include "foundation/LoggerConsole.h"

#include "foundation/StringConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class LoggerConsoleTest
        : public ::testing::Test
    {
    protected:
        // Restoring in the destructor also works when a failed ASSERT leaves the test early.
        ~LoggerConsoleTest() override
        {
            StringConversion::s_setAnsiCodePage( "UTF-8" );
        }

        // What the calls write to standard error.
        template<class F>
        static std::string captured( F _calls )
        {
            ::testing::internal::CaptureStderr();
            {
                // The inner scope destroys the console before the captured text is fetched, so
                // output from its destructor would be included.
                Tovik::LoggerConsole console;
                _calls( console );
                console.flush();
            }
            return ::testing::internal::GetCapturedStderr();
        }
    };
}

TEST_F( LoggerConsoleTest, TextIsWrittenUnchangedAndNeverReadAsAFormat )
{
    std::string out = captured( []( Tovik::LoggerConsole & _console ) {
        _console.write( std::string( "100% %s %d %n\n" ) );
    } );

    EXPECT_EQ( out, "100% %s %d %n\n" );
}

TEST_F( LoggerConsoleTest, TextIsShownInTheAnsiCodePage )
{
    // "Привет" in UTF-8.
    const std::string hello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

    EXPECT_EQ( captured( [&]( Tovik::LoggerConsole & _console ) { _console.write( hello ); } ), hello );

    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1251" ) );
    // In CP1251 each of the six Cyrillic letters is one byte, against two in UTF-8.
    EXPECT_EQ( captured( [&]( Tovik::LoggerConsole & _console ) { _console.write( hello ); } )
        , "\xCF\xF0\xE8\xE2\xE5\xF2" );

    ASSERT_TRUE( StringConversion::s_setAnsiCodePage( "CP1252" ) );
    // CP1252 has no Cyrillic, so each letter, not each byte, becomes one question mark.
    EXPECT_EQ( captured( [&]( Tovik::LoggerConsole & _console ) { _console.write( hello ); } ), "??????" );
}

TEST_F( LoggerConsoleTest, BytesAndNumbers )
{
    std::string out = captured( []( Tovik::LoggerConsole & _console ) {
        const char bytes[] = { 'a', '\0', 'b' };
        _console.write( bytes, 3 );
        // A length of zero and a null pointer both write nothing; the expected text has no trace
        // of them.
        _console.write( bytes, 0 );
        _console.write( nullptr, 5 );
        _console.write( "|", 1 );
        _console.write( -42 );
        _console.write( "|", 1 );
        _console.write( 0.1f );
        _console.write( "|", 1 );
        // Floats show at most six significant digits, so 1234567 turns into 1.23457e+06.
        _console.write( 1234567.0f );
        _console.write( "|", 1 );
        _console.write( 2.5f );
    } );

    // The length is given because the text contains a zero byte, where a plain C string would end.
    EXPECT_EQ( out, std::string( "a\0b|-42|0.1|1.23457e+06|2.5", 27 ) );
}
