#pragma once

#include <cstdint>

namespace Tovik
{
    // A size in pixels: an unsigned width and height. A default resolution
    // is 0 x 0.
    class Resolution
    {
    public:
        constexpr Resolution()
            : width( 0 ), height( 0 )
        {
        }

        constexpr Resolution( uint32_t _width, uint32_t _height )
            : width( _width ), height( _height )
        {
        }

    public:
        uint32_t getWidth() const { return width; }
        uint32_t getHeight() const { return height; }

        void setWidth( uint32_t _width ) { width = _width; }
        void setHeight( uint32_t _height ) { height = _height; }

        // 0 is the width, 1 the height. Callers pass only 0 and 1.
        uint32_t & operator[]( int _index );
        uint32_t operator[]( int _index ) const;

        // Width over height in single precision; a height of 0 gives
        // infinity (or NaN for 0 x 0).
        float getRatio() const;

    private:
        uint32_t width;
        uint32_t height;
    };
}
