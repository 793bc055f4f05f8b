/*
 * Runs Python snippets against the Tovik module's free functions and compares the printed form of
 * each result, which is why strings are expected with their quotes. Where a result has an engine
 * side, the test sets up or reads that side directly: the shared random generator, the time
 * formatter, the held text manager, the fake application and the code page. A call that raises
 * makes value return "<error>", and its message is then read from the output. The locale, the code
 * page and the held text manager outlive a test, so the tests that change them undo that before
 * they end.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "bindings/ScriptHelper.h"

#include "foundation/Holder.h"
#include "foundation/Random.h"
#include "resources/TextManager.h"
#include "pyshim/pyshim.h"

#include <gmock/gmock.h>

#include <clocale>
#include <ctime>
#include <regex>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class HelperFunctions
        : public ModuleTest
    {
    };

    // The second argument is exclusive: 0, 2 gives 0 and 1. Equal ends give that one value, and a
    // reversed pair counts up from the first by the difference, so 5, 2 gives 5, 6 and 7.
    TEST_F( HelperFunctions, RandintFollowsTheEngineGeneratorAndItsRanges )
    {
        // The values a range gives, or (for a wide one) the bounds they keep to.
        const struct { int a; int b; const char * check; const char * expected; } cases[] = {
            { 3, 3, "sorted(set(r))", "[3]" },
            { 0, 1, "sorted(set(r))", "[0]" },
            { 0, 2, "sorted(set(r))", "[0, 1]" },
            { 5, 2, "sorted(set(r))", "[5, 6, 7]" },
            { -4, 4, "sorted(set(r))", "[-4, -3, -2, -1, 0, 1, 2, 3]" },
            { 0, 10000, "0 <= min(r) and max(r) <= 4095", "True" },
        };
        // A fixed seed keeps the exact sets repeatable, since they need each value of a range to
        // turn up within 2000 draws.
        Tovik::srand( 12345 );
        for( const auto & c : cases )
        {
            SCOPED_TRACE( testing::Message() << c.a << ", " << c.b );
            ASSERT_TRUE( run( ( "r = [Tovik.randint(" + std::to_string( c.a ) + ", " + std::to_string( c.b ) + ") for _ in range(2000)]\n" ).c_str() ) );
            EXPECT_EQ( value( c.check ), c.expected );
        }

        // One draw is one value of the shared generator, eight to a step.
        Tovik::srand( 7 );
        // Reading a value and seeding again with the same number lets the script's draw meet that
        // same value.
        const int drawn = Tovik::rand();
        Tovik::srand( 7 );
        // The range 10 to 20 becomes the eighths 80 to 159. If drawn % 80 is 37, the sum is 117
        // and 117 / 8 gives 14.
        EXPECT_EQ( value( "Tovik.randint(10, 20)" ), std::to_string( ( 80 + drawn % 80 ) / 8 ) );
    }

    TEST_F( HelperFunctions, TheTimeIsHoursMinutesAndSecondsOfTheLocalClock )
    {
        const struct { int hour; int minute; int second; const char * text; } cases[] = {
            { 9, 7, 3, "09:07:03" },
            { 23, 59, 59, "23:59:59" },
            { 0, 0, 0, "00:00:00" },
        };
        for( const auto & c : cases )
        {
            std::tm local = {};
            local.tm_year = 121;
            local.tm_mon = 0;
            local.tm_mday = 15;
            local.tm_hour = c.hour;
            local.tm_min = c.minute;
            local.tm_sec = c.second;
            // A negative value lets mktime decide whether daylight saving applies; a fixed 0 could
            // shift the hour in zones with summer time in January.
            local.tm_isdst = -1;
            EXPECT_EQ( c.text, Tovik::ScriptHelper::timeString( std::mktime( &local ) ) );
        }
        const std::string now = value( "Tovik.getTimeString()" );
        // The current time cannot be foreseen, so its shape is checked. Seconds may start with 6
        // to let a leap second through.
        EXPECT_TRUE( std::regex_match( now, std::regex( "'[0-2][0-9]:[0-5][0-9]:[0-6][0-9]'" ) ) ) << now;
    }

    TEST_F( HelperFunctions, MathematicsInSinglePrecision )
    {
        // NaN differs from itself, so the != cases show that a bad argument gives NaN and no
        // exception. The last case rounds both 0.1 and its cosine to float; a result kept in
        // double would not compare equal.
        const struct { const char * expr; const char * expected; } cases[] = {
            { "Tovik.sqrtf(2.25)", "1.5" },
            { "Tovik.sqrtf(-1.0) != Tovik.sqrtf(-1.0)", "True" },
            { "Tovik.acosf(2.0) != Tovik.acosf(2.0)", "True" },
            { "Tovik.absf(-3)", "3.0" },
            { "Tovik.cosf(0)", "1.0" },
            { "Tovik.sinf(0)", "0.0" },
            { "Tovik.tanf(0)", "0.0" },
            { "round(Tovik.atanf(1.0) * 4, 5)", "3.14159" },
            { "Tovik.cosf(0.1) == __import__('ctypes').c_float(__import__('math').cos(__import__('ctypes').c_float(0.1).value)).value", "True" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( value( c.expr ), c.expected ) << c.expr;
        }
        // Argument counts and kinds are checked.
        EXPECT_EQ( value( "Tovik.sqrtf()" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "invalid function call args is not equal 0 != 1" ) );
        EXPECT_EQ( value( "Tovik.randint(1, 'two')" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "RuntimeError: invalid argument" ) );
    }

    TEST_F( HelperFunctions, WithoutAccountsTheQueriesAnswerEmpty )
    {
        ASSERT_TRUE( run(
            "Tovik.addSetting('Volume', '5', lambda k, v: None)\n"
            "Tovik.changeSetting('Volume', '7')\n"
            "Tovik.createAccount('Player')\n"
            "Tovik.selectAccount('Player')\n"
            "Tovik.saveAccount('Player')\n"
            "Tovik.saveAccounts()\n"
            "Tovik.saveAccountsInfo()\n"
            "Tovik.deleteAccount('Player')\n" ) ) << takeOutput();
        // The setting was added as '5' and changed to '7', yet it reads back as '': those calls
        // are accepted without raising and leave nothing behind.
        EXPECT_EQ( value( "(Tovik.getSetting('Volume'), Tovik.getDataPath(), Tovik.getCurrentAccountName())" ), "('', '', '')" );
    }

    TEST_F( HelperFunctions, TextsByKeyAreTheTextManagersEntries )
    {
        // Before the text manager exists every key answers "".
        EXPECT_EQ( value( "Tovik.getTextByKey('Title')" ), "''" );

        Tovik::TextManager texts;
        Tovik::TextManager::TextEntry entry;
        entry.text = "Caf\xC3\xA9 \xE2\x82\xAC";
        entry.font = "Font";
        entry.charOffset = 2.f;
        texts.addTextEntry( "Title", entry );
        Tovik::Holder<Tovik::TextManager>::set( &texts );

        // The text alone, as a str that unicode gives back as it is; the
        // key may be bytes.
        EXPECT_EQ( value( "Tovik.getTextByKey('Title')" ), "'Caf\xC3\xA9 \xE2\x82\xAC'" );
        EXPECT_EQ( value( "Tovik.unicode(Tovik.getTextByKey(b'Title')) == 'Caf\\u00e9 \\u20ac'" ), "True" );
        EXPECT_EQ( takeOutput(), "" );

        // A key no pack defines: the manager's line, and "".
        EXPECT_EQ( value( "Tovik.getTextByKey('Absent')" ), "''" );
        EXPECT_TRUE( logged( "Error: TextManager can't find string associated with key - \"Absent\"" ) );
        EXPECT_EQ( value( "Tovik.getTextByKey()" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "invalid function call args is not equal 0 != 1" ) );

        // The held manager is a local of this test, so the holder has to let go of it before the
        // function returns.
        Tovik::Holder<Tovik::TextManager>::clear();
    }

    TEST_F( HelperFunctions, ParticlesReachTheApplicationAndUnicodeReadsTheCodePage )
    {
        ASSERT_TRUE( run( "Tovik.setParticlesEnabled(False)\n" ) );
        EXPECT_FALSE( fakeApplication().particles );
        ASSERT_TRUE( run( "Tovik.setParticlesEnabled(1)\n" ) );
        EXPECT_TRUE( fakeApplication().particles );

        // The engine's code page, UTF-8, whatever the process locale.
        const std::string locale = std::setlocale( LC_CTYPE, nullptr );
        // The old name was copied into a string first, because the pointer setlocale returns may
        // not outlast the next call.
        std::setlocale( LC_CTYPE, "C" );
        // Five bytes become two characters, c3 a9 giving 233 and e2 82 ac giving 8364; reading
        // byte by byte would give five.
        EXPECT_EQ( value( "[ord(c) for c in Tovik.unicode(b'\\xc3\\xa9\\xe2\\x82\\xac')]" ), "[233, 8364]" );
        std::setlocale( LC_CTYPE, locale.c_str() );

        const std::string saved = pyshim::convert::get_ansi_encoding();
        pyshim::convert::set_ansi_encoding( "cp1251" );
        EXPECT_EQ( value( "[ord(c) for c in Tovik.unicode(b'\\xcf\\xf0\\xe8')]" ), "[1055, 1088, 1080]" );
        // A str is text already.
        EXPECT_EQ( value( "[ord(c) for c in Tovik.unicode('\\u041f')]" ), "[1055]" );
        pyshim::convert::set_ansi_encoding( saved.c_str() );
        EXPECT_EQ( value( "Tovik.unicode(5)" ), "<error>" );
        takeOutput();
    }
}
