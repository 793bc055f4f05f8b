#pragma once

// Engine values to Direct3D values, wherever they cross to the device.

#include "interfaces/EBlendFactor.h"
#include "interfaces/ECullMode.h"
#include "interfaces/EPrimitiveType.h"
#include "interfaces/ETextureAddressMode.h"
#include "interfaces/PixelFormat.h"

#include "platform/d3d8/D3D8Types.h"

namespace Tovik
{
    namespace DX8Mappings
    {
        // D3DFMT_UNKNOWN (texture creation then fails) for formats the
        // device has no counterpart of.
        d3d8::D3DFORMAT toFormat( PixelFormat _format );

        // D3DBLEND_ZERO for values outside the enumeration.
        d3d8::D3DBLEND toBlend( EBlendFactor _factor );

        // The primitive type and how many primitives `_indexCount` indices
        // draw; unknown types, and strips and fans with too few indices,
        // draw nothing.
        d3d8::D3DPRIMITIVETYPE toPrimitive( EPrimitiveType _type, unsigned int _indexCount, unsigned int * _primitives );

        // 1 wrap, 2 mirror, anything else clamp.
        d3d8::D3DTEXTUREADDRESS toAddress( ETextureAddressMode _mode );

        // 1 clockwise, 2 counter-clockwise, anything else none.
        d3d8::D3DCULL toCull( ECullMode _mode );

        // A coordinate or extent from the engine (render areas, screenshot
        // rectangles: script values) as whole pixels, truncated toward zero.
        // NaN is 0, and anything beyond +-_limit (infinity too) is held
        // there: far past any target, and every conversion is defined.
        int toPixel( float _value, int _limit );

        // The limits for corners and for extents (a width or height may span
        // two corners' range, and a corner plus an extent stays an int).
        const int cornerLimit = 1 << 29;
        const int extentLimit = 1 << 30;

        // The smallest power of two not below `_value`; 0 counts as 1.
        unsigned int firstPO2From( unsigned int _value );

        // The rank of a display format (5 for A8R8G8B8 down to 1 for R5G6B5,
        // 0 for others) and the name the mode line gives it.
        int formatRank( d3d8::D3DFORMAT _format );
        const char * formatName( int _rank );
    }
}
