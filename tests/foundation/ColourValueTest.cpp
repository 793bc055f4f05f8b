/*
 * Pins down how four float channels turn into packed 32-bit words in four byte orders and back,
 * and how hue, saturation and brightness become channels. Unpacked colours are read back through
 * the channel getters by a shared helper, while packed words are compared bit for bit. The ARGB
 * word is cached inside the colour, so several tests pack once, change something and pack again to
 * catch a stale value.
 */
#include "foundation/ColourValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Tovik::ColourValue;

namespace
{
    // A failure is reported at a line inside this helper, the same for each caller, so _what is
    // streamed to tell which colour was being checked.
    void expectChannels( const ColourValue & _c, float _r, float _g, float _b, float _a, const std::string & _what )
    {
        EXPECT_FLOAT_EQ( _r, _c.getR() ) << _what;
        EXPECT_FLOAT_EQ( _g, _c.getG() ) << _what;
        EXPECT_FLOAT_EQ( _b, _c.getB() ) << _what;
        EXPECT_FLOAT_EQ( _a, _c.getA() ) << _what;
    }
}

TEST( ColourValueTest, DefaultsAndConstants )
{
    expectChannels( ColourValue(), 1.f, 1.f, 1.f, 1.f, "default" );
    expectChannels( ColourValue::ZERO, 0.f, 0.f, 0.f, 0.f, "ZERO" );
    expectChannels( ColourValue::Black, 0.f, 0.f, 0.f, 1.f, "Black" );
    expectChannels( ColourValue::White, 1.f, 1.f, 1.f, 1.f, "White" );
    expectChannels( ColourValue::Red, 1.f, 0.f, 0.f, 1.f, "Red" );
    expectChannels( ColourValue::Green, 0.f, 1.f, 0.f, 1.f, "Green" );
    expectChannels( ColourValue::Blue, 0.f, 0.f, 1.f, 1.f, "Blue" );

    // A copy of a constant packs from its own channels, not a stale cache.
    ColourValue red = ColourValue::Red;
    EXPECT_EQ( 0xFFFF0000u, red.getAsARGB() );
}

TEST( ColourValueTest, PackingOrders )
{
    struct Case
    {
        float r, g, b, a;
        uint32_t argb, rgba, bgra, abgr;
    };

    // A channel is multiplied by 255 and cut to an integer: 0.1 gives 25.5, so 25 or 0x19, and 0.3
    // gives 76.5, so 76 or 0x4C. Rows with four different bytes matter most, because a swapped
    // pair of channels would go unnoticed where bytes are equal.
    const Case cases[] = {
        // 127.5 and 63.75 truncate to 127 and 63.
        { 1.f, 0.5f, 0.25f, 1.f, 0xFFFF7F3Fu, 0xFF7F3FFFu, 0x3F7FFFFFu, 0xFF3F7FFFu },
        { 0.f, 0.f, 0.f, 0.f, 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u },
        { 0.1f, 0.2f, 0.3f, 0.4f, 0x6619334Cu, 0x19334C66u, 0x4C331966u, 0x664C3319u },
        // Out-of-range channels are not clamped: 382 and -127 wrap to their
        // low bytes.
        { 1.5f, -0.5f, 0.f, 1.f, 0xFF7E8100u, 0x7E8100FFu, 0x00817EFFu, 0xFF00817Eu },
    };

    for( const Case & c : cases )
    {
        ColourValue colour( c.r, c.g, c.b, c.a );
        EXPECT_EQ( c.argb, colour.getAsARGB() ) << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ( c.rgba, colour.getAsRGBA() ) << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ( c.bgra, colour.getAsBGRA() ) << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ( c.abgr, colour.getAsABGR() ) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

TEST( ColourValueTest, HugeOrNanChannelsPackWithoutOverflow )
{
    // Scaled by 255 these values do not fit an int, and C++ leaves such a conversion undefined.
    // The expected word fixes the result: huge, hugely negative and NaN channels each pack as 0,
    // while alpha still gives 0xFF.
    ColourValue colour( 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 1.f );
    EXPECT_EQ( 0xFF000000u, colour.getAsARGB() );
}

TEST( ColourValueTest, UnpackingOrders )
{
    ColourValue c;

    // 0x80 is 128, stored as 128 / 255, about 0.502. Since packing truncates, scaling back must
    // not land just below 128, or the byte would come out as 0x7F.
    c.setAsARGB( 0x80FF0000u );
    expectChannels( c, 1.f, 0.f, 0.f, 128.f / 255.f, "setAsARGB" );
    // Every byte survives unpacking and packing.
    EXPECT_EQ( 0x80FF0000u, c.getAsARGB() );

    // Four different bytes let one word show both the channel order and the round trip.
    c.setAsRGBA( 0x11223344u );
    expectChannels( c, 0x11 / 255.f, 0x22 / 255.f, 0x33 / 255.f, 0x44 / 255.f, "setAsRGBA" );
    EXPECT_EQ( 0x11223344u, c.getAsRGBA() );

    c.setAsBGRA( 0x11223344u );
    expectChannels( c, 0x33 / 255.f, 0x22 / 255.f, 0x11 / 255.f, 0x44 / 255.f, "setAsBGRA" );
    EXPECT_EQ( 0x11223344u, c.getAsBGRA() );

    c.setAsABGR( 0x11223344u );
    expectChannels( c, 0x44 / 255.f, 0x33 / 255.f, 0x22 / 255.f, 0x11 / 255.f, "setAsABGR" );
    EXPECT_EQ( 0x11223344u, c.getAsABGR() );
}

TEST( ColourValueTest, EveryChangeRefreshesTheArgbCache )
{
    ColourValue c( 0.f, 0.f, 0.f, 1.f );
    // Packing here gives the cache a chance to fill, so a setter that left it alone would make a
    // later expectation fail.
    EXPECT_EQ( 0xFF000000u, c.getAsARGB() );

    // In BGRA order the bytes are blue 00, green 00, red FF and alpha FF, which is opaque red.
    c.setAsBGRA( 0x0000FFFFu );
    EXPECT_EQ( 0xFFFF0000u, c.getAsARGB() );

    c.setR( 0.f );
    EXPECT_EQ( 0xFF000000u, c.getAsARGB() );
    c.setG( 1.f );
    EXPECT_EQ( 0xFF00FF00u, c.getAsARGB() );
    c.setB( 1.f );
    EXPECT_EQ( 0xFF00FFFFu, c.getAsARGB() );
    c.setA( 0.f );
    EXPECT_EQ( 0x0000FFFFu, c.getAsARGB() );

    // Alpha was set to 0 just above and setHSB keeps it, so pure red packs with a top byte of 00.
    c.setHSB( 0.f, 1.f, 1.f );
    EXPECT_EQ( 0x00FF0000u, c.getAsARGB() );
}

TEST( ColourValueTest, EqualityComparesChannelsOnly )
{
    ColourValue packed( 0.2f, 0.4f, 0.6f, 0.8f );
    // Called only for its effect on the cache: the two colours now differ in packing history but
    // not in channels.
    packed.getAsARGB();
    const ColourValue fresh( 0.2f, 0.4f, 0.6f, 0.8f );

    EXPECT_TRUE( packed == fresh );
    EXPECT_FALSE( packed != fresh );
    EXPECT_TRUE( packed != ColourValue( 0.2f, 0.4f, 0.6f, 0.9f ) );

    // NaN compares unequal even to itself, so a colour holding one must answer the same way in
    // both operators.
    const ColourValue nan( std::nanf( "" ), 0.f, 0.f, 0.f );
    EXPECT_FALSE( nan == nan );
    EXPECT_TRUE( nan != nan );
}

TEST( ColourValueTest, SetHsb )
{
    struct Case
    {
        float hue, saturation, brightness;
        float r, g, b;
    };

    // Hue is a fraction of the full circle, cut into six sectors: 0.25 * 6 = 1.5 is sector 1,
    // halfway through. Whole turns drop out, so -2.75 lands on 0.25. With saturation 0.5 and
    // brightness 0.8 the lowest channel is 0.8 * (1 - 0.5) = 0.4.
    const Case cases[] = {
        { 0.f, 1.f, 1.f, 1.f, 0.f, 0.f },
        { 1.f, 1.f, 1.f, 1.f, 0.f, 0.f },
        { 1.f / 3.f, 1.f, 1.f, 0.f, 1.f, 0.f },
        { 2.f / 3.f, 1.f, 1.f, 0.f, 0.f, 1.f },
        // 0.25 is sector 1 halfway: f2 = 1 - 0.5.
        { 0.25f, 1.f, 1.f, 0.5f, 1.f, 0.f },
        { 1.25f, 1.f, 1.f, 0.5f, 1.f, 0.f },
        // 0.75 is sector 4 halfway: f3 = 1 - 0.5.
        { -0.25f, 1.f, 1.f, 0.5f, 0.f, 1.f },
        { 0.75f, 1.f, 1.f, 0.5f, 0.f, 1.f },
        // Hues of -1 or less wrap like the others.
        { -1.f, 1.f, 1.f, 1.f, 0.f, 0.f },
        { -1.25f, 1.f, 1.f, 0.5f, 0.f, 1.f },
        { -2.75f, 1.f, 1.f, 0.5f, 1.f, 0.f },
        { 0.5f, 0.5f, 0.8f, 0.4f, 0.8f, 0.8f },
        { 0.3f, 1.f, 0.f, 0.f, 0.f, 0.f },
        { 0.3f, 0.f, 0.6f, 0.6f, 0.6f, 0.6f },
        // Saturation and brightness are clamped to [0, 1].
        { 0.f, 2.f, 5.f, 1.f, 0.f, 0.f },
        { 0.f, -1.f, 0.5f, 0.5f, 0.5f, 0.5f },
        { 0.f, 1.f, -3.f, 0.f, 0.f, 0.f },
    };

    for( const Case & c : cases )
    {
        ColourValue colour( 0.1f, 0.2f, 0.3f, 0.4f );
        colour.setHSB( c.hue, c.saturation, c.brightness );
        const std::string what = "setHSB(" + std::to_string( c.hue ) + ", " + std::to_string( c.saturation )
            + ", " + std::to_string( c.brightness ) + ")";
        // Hues such as 1 / 3 have no exact float, hence the tolerance; alpha takes no part in the
        // arithmetic and is compared exactly.
        EXPECT_NEAR( c.r, colour.getR(), 1e-6f ) << what;
        EXPECT_NEAR( c.g, colour.getG(), 1e-6f ) << what;
        EXPECT_NEAR( c.b, colour.getB(), 1e-6f ) << what;
        EXPECT_EQ( 0.4f, colour.getA() ) << what << ": alpha is untouched";
    }
}

TEST( ColourValueTest, SetHsbWithNonFiniteHueStaysInRange )
{
    // Adding 1 to -1e-10 gives exactly 1 in single precision, so wrapping it can land on the end
    // of the range instead of below it. It and the non-finite hues must come out as hue 0, pure
    // red.
    const float hues[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), -1e-10f };
    for( float hue : hues )
    {
        ColourValue colour;
        colour.setHSB( hue, 1.f, 1.f );
        expectChannels( colour, 1.f, 0.f, 0.f, 1.f, "hue " + std::to_string( hue ) );
    }
}
