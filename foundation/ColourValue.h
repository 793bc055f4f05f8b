#pragma once

#include <cstdint>

namespace Tovik
{
    // A colour of four float channels, nominally 0 to 1 and never clamped,
    // with packed 32-bit forms in four byte orders. The packed ARGB form is
    // cached: every channel change marks the cache stale and only
    // getAsARGB refreshes it. Equality compares the channels, not the cache.
    class ColourValue
    {
    public:
        // Opaque white.
        constexpr ColourValue()
            : r( 1.f ), g( 1.f ), b( 1.f ), a( 1.f ), argb( 0 ), invalidateARGB( true )
        {
        }

        constexpr ColourValue( float _r, float _g, float _b, float _a )
            : r( _r ), g( _g ), b( _b ), a( _a ), argb( 0 ), invalidateARGB( true )
        {
        }

    public:
        static const ColourValue ZERO;
        static const ColourValue Black;
        static const ColourValue White;
        static const ColourValue Red;
        static const ColourValue Green;
        static const ColourValue Blue;

    public:
        float getR() const { return r; }
        float getG() const { return g; }
        float getB() const { return b; }
        float getA() const { return a; }

        void setR( float _r );
        void setG( float _g );
        void setB( float _b );
        void setA( float _a );

        // 0xRRGGBBAA, packed on every call.
        uint32_t getAsRGBA() const;
        // 0xAARRGGBB from the cache, packed again first when a channel has
        // changed since the last call; hence not const.
        uint32_t getAsARGB();
        // 0xBBGGRRAA, packed on every call.
        uint32_t getAsBGRA() const;
        // 0xAABBGGRR, packed on every call.
        uint32_t getAsABGR() const;

        void setAsRGBA( uint32_t _val );
        void setAsARGB( uint32_t _val );
        void setAsBGRA( uint32_t _val );
        void setAsABGR( uint32_t _val );

        // Sets red, green and blue from hue, saturation and brightness;
        // alpha is unchanged. Any hue is wrapped into [0, 1); saturation and
        // brightness are clamped to [0, 1].
        void setHSB( float _hue, float _saturation, float _brightness );

        bool operator==( const ColourValue & _other ) const;
        bool operator!=( const ColourValue & _other ) const;

    private:
        float r;
        float g;
        float b;
        float a;
        uint32_t argb;
        bool invalidateARGB;
    };

    // Channel by channel: how a node's world colour tints its own.
    inline ColourValue multiplyColours( const ColourValue & _a, const ColourValue & _b )
    {
        return ColourValue( _a.getR() * _b.getR(), _a.getG() * _b.getG(), _a.getB() * _b.getB(), _a.getA() * _b.getA() );
    }
}
