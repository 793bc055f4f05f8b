/*
 * Converts a colour between four float channels, 32-bit integers in four byte orders, and hue,
 * saturation and brightness. Packing goes through s_pack and unpacking through s_unpack, so the
 * byte orders differ only in the order of the arguments. Only the ARGB form is cached: every
 * setter here marks it stale, and getAsARGB packs it again when next asked.
 */
#include "foundation/ColourValue.h"

#include <cmath>

namespace Tovik
{
    // ZERO and Black differ only in alpha, so they compare unequal; getAsRGBA gives 0 for the
    // first and 0x000000FF for the second.
    const ColourValue ColourValue::ZERO( 0.f, 0.f, 0.f, 0.f );
    const ColourValue ColourValue::Black( 0.f, 0.f, 0.f, 1.f );
    const ColourValue ColourValue::White( 1.f, 1.f, 1.f, 1.f );
    const ColourValue ColourValue::Red( 1.f, 0.f, 0.f, 1.f );
    const ColourValue ColourValue::Green( 0.f, 1.f, 0.f, 1.f );
    const ColourValue ColourValue::Blue( 0.f, 0.f, 1.f, 1.f );

    namespace
    {
        // channel x 255 truncated toward zero, low 8 bits. Channels are not
        // clamped, so out-of-range ones wrap (1.5 gives 0x7E, -0.5 gives
        // 0x81). A product outside the 32-bit range, or NaN, gives 0 rather
        // than an undefined conversion.
        uint32_t s_channelByte( float _channel )
        {
            float v = _channel * 255.f;
            // Written as a negated range test because every comparison with NaN is false, which
            // sends NaN into this branch too.
            if( !( v > -2147483648.f && v < 2147483648.f ) )
            {
                return 0;
            }
            // The step through int32_t matters for negative products, since converting a negative
            // float straight to unsigned is undefined: -127.5 becomes -127, then 0xFFFFFF81.
            return static_cast<uint32_t>( static_cast<int32_t>( v ) ) & 0xFF;
        }

        // Channels given most significant first.
        uint32_t s_pack( float _c3, float _c2, float _c1, float _c0 )
        {
            // For channels 1, 1, 0.5, 0 the bytes are FF, FF, 7F (127.5 truncated) and 00, giving
            // 0xFFFF7F00.
            return ( s_channelByte( _c3 ) << 24 ) | ( s_channelByte( _c2 ) << 16 )
                | ( s_channelByte( _c1 ) << 8 ) | s_channelByte( _c0 );
        }

        // The four bytes of _val, most significant first, as channels.
        void s_unpack( uint32_t _val, float & _c3, float & _c2, float & _c1, float & _c0 )
        {
            _c3 = static_cast<float>( ( _val >> 24 ) & 0xFF ) / 255.f;
            _c2 = static_cast<float>( ( _val >> 16 ) & 0xFF ) / 255.f;
            _c1 = static_cast<float>( ( _val >> 8 ) & 0xFF ) / 255.f;
            _c0 = static_cast<float>( _val & 0xFF ) / 255.f;
        }
    }

    void ColourValue::setR( float _r )
    {
        r = _r;
        invalidateARGB = true;
    }

    void ColourValue::setG( float _g )
    {
        g = _g;
        invalidateARGB = true;
    }

    void ColourValue::setB( float _b )
    {
        b = _b;
        invalidateARGB = true;
    }

    void ColourValue::setA( float _a )
    {
        a = _a;
        invalidateARGB = true;
    }

    uint32_t ColourValue::getAsRGBA() const
    {
        return s_pack( r, g, b, a );
    }

    uint32_t ColourValue::getAsARGB()
    {
        // Filling the cache is why this getter is not const. Once a value is cached, a channel
        // changed without setting the flag would not show up here.
        if( invalidateARGB )
        {
            argb = s_pack( a, r, g, b );
            invalidateARGB = false;
        }
        return argb;
    }

    uint32_t ColourValue::getAsBGRA() const
    {
        return s_pack( b, g, r, a );
    }

    uint32_t ColourValue::getAsABGR() const
    {
        return s_pack( a, b, g, r );
    }

    void ColourValue::setAsRGBA( uint32_t _val )
    {
        // For example, 0xFF800040 gives r 1, g about 0.502, b 0 and a about 0.251.
        s_unpack( _val, r, g, b, a );
        invalidateARGB = true;
    }

    void ColourValue::setAsARGB( uint32_t _val )
    {
        s_unpack( _val, a, r, g, b );
        invalidateARGB = true;
    }

    void ColourValue::setAsBGRA( uint32_t _val )
    {
        s_unpack( _val, b, g, r, a );
        invalidateARGB = true;
    }

    void ColourValue::setAsABGR( uint32_t _val )
    {
        s_unpack( _val, a, b, g, r );
        invalidateARGB = true;
    }

    void ColourValue::setHSB( float _hue, float _saturation, float _brightness )
    {
        // Set before the early returns below, so black and grey results also drop the cached
        // value. Alpha keeps its value throughout.
        invalidateARGB = true;

        // Every hue wraps into [0, 1), negative ones included; a hue of -1
        // or less must not fall outside the six sectors below.
        float hue = _hue - std::floor( _hue );

        float saturation = _saturation < 0.f ? 0.f : ( _saturation > 1.f ? 1.f : _saturation );
        float brightness = _brightness < 0.f ? 0.f : ( _brightness > 1.f ? 1.f : _brightness );

        if( brightness == 0.f )
        {
            r = g = b = 0.f;
            return;
        }

        if( saturation == 0.f )
        {
            r = g = b = brightness;
            return;
        }

        // A NaN or infinite hue, or one that rounds up to 1, lands in sector 0.
        float p = hue * 6.f;
        if( !( p >= 0.f && p < 6.f ) )
        {
            p = 0.f;
        }

        // p lies in [0, 6), so the sector is 0 to 5 and f is the position within it, from 0 up to
        // but not including 1.
        unsigned int sector = static_cast<unsigned int>( p );
        float f = p - static_cast<float>( sector );

        float v = brightness;
        float s = saturation;
        // f1 is the lowest channel, f2 falls from v to f1 across a sector and f3 rises from f1 to
        // v. Hue 0.2, saturation 0.5 and brightness 0.8 give sector 1 with f 0.2, so f1 is 0.4, f2
        // 0.72 and f3 0.48, and the colour is (0.72, 0.8, 0.4).
        float f1 = v * ( 1.f - s );
        float f2 = v * ( 1.f - s * f );
        float f3 = v * ( 1.f - s * ( 1.f - f ) );

        // Even sectors use the rising f3 and odd ones the falling f2, so neighbouring sectors meet
        // without a jump.
        switch( sector )
        {
        case 0: r = v; g = f3; b = f1; break;
        case 1: r = f2; g = v; b = f1; break;
        case 2: r = f1; g = v; b = f3; break;
        case 3: r = f1; g = f2; b = v; break;
        case 4: r = f3; g = f1; b = v; break;
        default: r = v; g = f1; b = f2; break;
        }
    }

    bool ColourValue::operator==( const ColourValue & _other ) const
    {
        // Exact comparison of the channels; the cache plays no part, and a colour with a NaN
        // channel does not equal even itself.
        return r == _other.r && g == _other.g && b == _other.b && a == _other.a;
    }

    bool ColourValue::operator!=( const ColourValue & _other ) const
    {
        return !( *this == _other );
    }
}
