/*
 * Checks how attribute texts are turned into numbers, strings, vectors, matrices, sizes and
 * colours. The overloads of one cast function store the result in their first argument and return
 * whether the text was complete. The targets start with known values, so the tests also show what
 * remains after a failure: vectors, sizes and colours keep the parts that were not read, while
 * matrices fill up from the identity.
 */
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

#include "foundation/ColourValue.h"
#include "foundation/Resolution.h"
#include "mt/mat3f.h"
#include "mt/mat4f.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "mt/vec4f.h"

#include <gtest/gtest.h>

#include <string>

using XmlParserCast::attribute_value_cast;

TEST( XmlParserCast, PlainNumbers )
{
    struct Case { const char * text; bool done; float f; int i; unsigned int u; };
    // Leading blanks are skipped and reading stops at the first character that does not fit,
    // without an error. So "2.5e2" is 250 as a float but 2 as an integer, and "-2" wraps to
    // 4294967294, which is 2^32 - 2, as an unsigned value.
    const Case cases[] = {
        { "1.5", true, 1.5f, 1, 1u },
        { "  -2", true, -2.f, -2, 4294967294u },
        { "-1", true, -1.f, -1, 4294967295u },
        { "7px", true, 7.f, 7, 7u },
        { "2.5e2", true, 250.f, 2, 2u },
        { "", false, 9.f, 9, 9u },
        { "x1", false, 9.f, 9, 9u },
    };
    for( const Case & c : cases )
    {
        // The value 9 stands in the two failing rows as well, so a failed cast must leave its
        // target untouched.
        float f = 9.f;
        int i = 9;
        unsigned int u = 9u;
        EXPECT_EQ( attribute_value_cast( f, c.text ), c.done ) << c.text;
        EXPECT_EQ( attribute_value_cast( i, c.text ), c.done ) << c.text;
        EXPECT_EQ( attribute_value_cast( u, c.text ), c.done ) << c.text;
        EXPECT_FLOAT_EQ( f, c.f ) << c.text;
        EXPECT_EQ( i, c.i ) << c.text;
        EXPECT_EQ( u, c.u ) << c.text;
    }
}

TEST( XmlParserCast, BoolIsANumber )
{
    struct Case { const char * text; bool initial; bool done; bool value; };
    // Nonzero numbers mean true, but the word "true" is no number and fails. It is tried with both
    // starting values to show that the old one stays.
    const Case cases[] = {
        { "0", true, true, false },
        { "2", false, true, true },
        { "1", false, true, true },
        { "true", false, false, false },
        { "true", true, false, true },
        { "", true, false, true },
    };
    for( const Case & c : cases )
    {
        bool value = c.initial;
        EXPECT_EQ( attribute_value_cast( value, c.text ), c.done ) << c.text;
        EXPECT_EQ( value, c.value ) << c.text;
    }
}

TEST( XmlParserCast, StringTakesTheWholeText )
{
    std::string value = "old";
    EXPECT_TRUE( attribute_value_cast( value, " a;b " ) );
    EXPECT_EQ( value, " a;b " );
    // Unlike the numeric casts, an empty text counts as success and overwrites the old value.
    EXPECT_TRUE( attribute_value_cast( value, "" ) );
    EXPECT_EQ( value, "" );
}

TEST( XmlParserCast, VectorsStoreWhatWasRead )
{
    struct Case { const char * text; bool done; float x, y; };
    // Blanks may follow a separator but not come before it: in "1.5 ;2" the reading ends after
    // 1.5, so x is stored, y stays 8 and the cast fails. Surplus parts as in "3;4;5" are ignored.
    const Case cases[] = {
        { "1.5; -2", true, 1.5f, -2.f },
        { "1.5 ;2", false, 1.5f, 8.f },
        { "3;4;5", true, 3.f, 4.f },
        { "", false, 7.f, 8.f },
        { ";2", false, 7.f, 8.f },
    };
    for( const Case & c : cases )
    {
        mt::vec2f v( 7.f, 8.f );
        EXPECT_EQ( attribute_value_cast( v, c.text ), c.done ) << c.text;
        EXPECT_EQ( v, mt::vec2f( c.x, c.y ) ) << c.text;
    }

    mt::vec3f v3( 0.f, 0.f, 0.f );
    EXPECT_TRUE( attribute_value_cast( v3, "1;2;3" ) );
    EXPECT_EQ( v3, mt::vec3f( 1.f, 2.f, 3.f ) );
    EXPECT_FALSE( attribute_value_cast( v3, "4;5" ) );
    // A short text is not rolled back: x and y are new, z is left from the cast before.
    EXPECT_EQ( v3, mt::vec3f( 4.f, 5.f, 3.f ) );

    mt::vec4f v4( 0.f, 0.f, 0.f, 0.f );
    EXPECT_TRUE( attribute_value_cast( v4, "1;2;3;4" ) );
    EXPECT_EQ( v4, mt::vec4f( 1.f, 2.f, 3.f, 4.f ) );
    EXPECT_FALSE( attribute_value_cast( v4, "" ) );
    EXPECT_EQ( v4, mt::vec4f( 1.f, 2.f, 3.f, 4.f ) );
}

TEST( XmlParserCast, QuaternionInStorageOrder )
{
    mt::quatf q( 5.f, 5.f, 5.f, 5.f );
    // The scalar part w comes last in the text, so this one is the identity rotation.
    EXPECT_TRUE( attribute_value_cast( q, "0;0;0;1" ) );
    EXPECT_EQ( q.x, 0.f );
    EXPECT_EQ( q.y, 0.f );
    EXPECT_EQ( q.z, 0.f );
    EXPECT_EQ( q.w, 1.f );

    EXPECT_FALSE( attribute_value_cast( q, "1;2" ) );
    EXPECT_EQ( q.x, 1.f );
    EXPECT_EQ( q.y, 2.f );
    EXPECT_EQ( q.w, 1.f );
}

TEST( XmlParserCast, ResolutionAndColour )
{
    Tovik::Resolution resolution( 1, 1 );
    EXPECT_TRUE( attribute_value_cast( resolution, "640;480" ) );
    EXPECT_EQ( resolution.getWidth(), 640u );
    EXPECT_EQ( resolution.getHeight(), 480u );
    EXPECT_FALSE( attribute_value_cast( resolution, "800" ) );
    EXPECT_EQ( resolution.getWidth(), 800u );
    // The width from "800" is stored although the cast fails, so the size mixes new and old parts.
    EXPECT_EQ( resolution.getHeight(), 480u );
    EXPECT_FALSE( attribute_value_cast( resolution, "" ) );
    EXPECT_EQ( resolution.getWidth(), 800u );

    Tovik::ColourValue colour( 0.5f, 0.5f, 0.5f, 0.25f );
    // The parts are cut off, not rounded: 0.5 * 255 = 127.5 gives 7f and 0.25 * 255 = 63.75 gives
    // 3f. Reading the packed form before the cast makes the later check tell a recomputed value
    // from an old one.
    EXPECT_EQ( colour.getAsARGB(), 0x3f7f7f7fu );
    EXPECT_FALSE( attribute_value_cast( colour, "1;0;0" ) );
    EXPECT_EQ( colour, Tovik::ColourValue( 1.f, 0.f, 0.f, 0.25f ) );
    // The setters marked the packed form stale.
    EXPECT_EQ( colour.getAsARGB(), 0x3fff0000u );

    EXPECT_TRUE( attribute_value_cast( colour, "0;1;0;1" ) );
    EXPECT_EQ( colour, Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ) );
    EXPECT_EQ( colour.getAsARGB(), 0xff00ff00u );

    EXPECT_FALSE( attribute_value_cast( colour, "" ) );
    EXPECT_EQ( colour, Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ) );
}

TEST( XmlParserCast, Mat3fFillsTheAffineColumns )
{
    struct Case { const char * text; bool done; float rows[3][3]; };
    // The numbers fill the first two elements of each row, and the third column is fixed at 0, 0,
    // 1. With "2;0;0" the third number already goes to the second row, and the rest comes from the
    // identity.
    const Case cases[] = {
        { "1;2;3;4;5;6", true, { { 1, 2, 0 }, { 3, 4, 0 }, { 5, 6, 1 } } },
        { "1;2;3;4;5;6;", true, { { 1, 2, 0 }, { 3, 4, 0 }, { 5, 6, 1 } } },
        { "2;0;0", false, { { 2, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } },
        { "", false, { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } },
    };
    for( const Case & c : cases )
    {
        // The nines appear in no expected row, so the cast has to write the whole matrix, even for
        // an empty text that it reports as failed.
        mt::mat3f m( mt::vec3f( 9, 9, 9 ), mt::vec3f( 9, 9, 9 ), mt::vec3f( 9, 9, 9 ) );
        EXPECT_EQ( attribute_value_cast( m, c.text ), c.done ) << c.text;
        for( int i = 0; i != 3; ++i )
        {
            EXPECT_EQ( m[i], mt::vec3f( c.rows[i][0], c.rows[i][1], c.rows[i][2] ) ) << c.text << " row " << i;
        }
    }
}

TEST( XmlParserCast, Mat4fFillsThreeColumnsRowByRow )
{
    mt::mat4f m;
    EXPECT_TRUE( attribute_value_cast( m, "1;2;3;4;5;6;7;8;9;10;11;12" ) );
    EXPECT_EQ( m[0], mt::vec4f( 1, 2, 3, 0 ) );
    EXPECT_EQ( m[1], mt::vec4f( 4, 5, 6, 0 ) );
    EXPECT_EQ( m[2], mt::vec4f( 7, 8, 9, 0 ) );
    EXPECT_EQ( m[3], mt::vec4f( 10, 11, 12, 1 ) );

    // Four numbers are read before the text breaks off. 8 lands at the start of the second row,
    // and the elements after it come from the identity, not from the matrix of the first cast.
    EXPECT_FALSE( attribute_value_cast( m, "5;6;7;8;oops" ) );
    EXPECT_EQ( m[0], mt::vec4f( 5, 6, 7, 0 ) );
    EXPECT_EQ( m[1], mt::vec4f( 8, 1, 0, 0 ) );
    EXPECT_EQ( m[2], mt::vec4f( 0, 0, 1, 0 ) );
    EXPECT_EQ( m[3], mt::vec4f( 0, 0, 0, 1 ) );
}
