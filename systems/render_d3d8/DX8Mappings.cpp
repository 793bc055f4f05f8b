/*
 * Stateless translation between engine values and Direct3D 8 values, plus the arithmetic that goes
 * with it: primitive counts, pixel conversion and power-of-two sizes. Each switch has a default,
 * so an unexpected value gives a defined result instead of reaching the device raw. The format
 * rank and name functions work as a pair: start-up compares ranks to pick a full-screen format,
 * and the log turns a rank back into text.
 */
#include "systems/render_d3d8/DX8Mappings.h"

namespace Tovik
{
    using namespace d3d8;

    D3DFORMAT DX8Mappings::toFormat( PixelFormat _format )
    {
        switch( _format )
        {
        case PF_L8: return D3DFMT_L8;
        case PF_A8: return D3DFMT_A8;
        case PF_A4L4: return D3DFMT_A4L4;
        case PF_BYTE_LA: return D3DFMT_A8L8;
        case PF_R5G6B5: return D3DFMT_R5G6B5;
        case PF_A4R4G4B4: return D3DFMT_A4R4G4B4;
        case PF_A1R5G5B5: return D3DFMT_A1R5G5B5;
        case PF_R8G8B8: return D3DFMT_R8G8B8;
        case PF_A8R8G8B8: return D3DFMT_A8R8G8B8;
        case PF_DXT1: return D3DFMT_DXT1;
        case PF_DXT2: return D3DFMT_DXT2;
        case PF_DXT3: return D3DFMT_DXT3;
        case PF_DXT4: return D3DFMT_DXT4;
        case PF_DXT5: return D3DFMT_DXT5;
        case PF_X8R8G8B8: return D3DFMT_X8R8G8B8;
        case PF_R3G3B2: return D3DFMT_R3G3B2;
        case PF_SHORT_GR: return D3DFMT_G16R16;
        default: return D3DFMT_UNKNOWN;
        }
    }

    D3DBLEND DX8Mappings::toBlend( EBlendFactor _factor )
    {
        switch( _factor )
        {
        case BF_ONE: return D3DBLEND_ONE;
        case BF_ZERO: return D3DBLEND_ZERO;
        case BF_DEST_COLOUR: return D3DBLEND_DESTCOLOR;
        case BF_SOURCE_COLOUR: return D3DBLEND_SRCCOLOR;
        case BF_ONE_MINUS_DEST_COLOUR: return D3DBLEND_INVDESTCOLOR;
        case BF_ONE_MINUS_SOURCE_COLOUR: return D3DBLEND_INVSRCCOLOR;
        case BF_DEST_ALPHA: return D3DBLEND_DESTALPHA;
        case BF_SOURCE_ALPHA: return D3DBLEND_SRCALPHA;
        case BF_ONE_MINUS_DEST_ALPHA: return D3DBLEND_INVDESTALPHA;
        case BF_ONE_MINUS_SOURCE_ALPHA: return D3DBLEND_INVSRCALPHA;
        default: return D3DBLEND_ZERO;
        }
    }

    // Writes *_primitives on every path, so the pointer must be valid. Lists divide and drop
    // leftover indices: 7 indices give 2 triangles. Strips and fans share vertices: 5 indices give
    // 3 triangles.
    D3DPRIMITIVETYPE DX8Mappings::toPrimitive( EPrimitiveType _type, unsigned int _indexCount, unsigned int * _primitives )
    {
        // The cases are plain integers, so they depend on the numeric values of EPrimitiveType;
        // renumbering that enumeration would silently change what is drawn.
        switch( static_cast<int>( _type ) )
        {
        case 0: *_primitives = _indexCount; return D3DPT_POINTLIST;
        case 1: *_primitives = _indexCount / 2; return D3DPT_LINELIST;
        // The guard stops unsigned wrap-around: 0 - 1 would ask for 4294967295 lines. The strip
        // and fan cases below need theirs for the same reason.
        case 2: *_primitives = _indexCount >= 2 ? _indexCount - 1 : 0; return D3DPT_LINESTRIP;
        case 3: *_primitives = _indexCount / 3; return D3DPT_TRIANGLELIST;
        case 4: *_primitives = _indexCount >= 3 ? _indexCount - 2 : 0; return D3DPT_TRIANGLESTRIP;
        case 5: *_primitives = _indexCount >= 3 ? _indexCount - 2 : 0; return D3DPT_TRIANGLEFAN;
        default: *_primitives = 0; return D3DPT_POINTLIST;
        }
    }

    D3DTEXTUREADDRESS DX8Mappings::toAddress( ETextureAddressMode _mode )
    {
        switch( static_cast<int>( _mode ) )
        {
        case 1: return D3DTADDRESS_WRAP;
        case 2: return D3DTADDRESS_MIRROR;
        default: return D3DTADDRESS_CLAMP;
        }
    }

    D3DCULL DX8Mappings::toCull( ECullMode _mode )
    {
        switch( static_cast<int>( _mode ) )
        {
        case 1: return D3DCULL_CW;
        case 2: return D3DCULL_CCW;
        default: return D3DCULL_NONE;
        }
    }

    int DX8Mappings::toPixel( float _value, int _limit )
    {
        // NaN is the one value unequal to itself. It has to be caught first, because both range
        // tests below are false for it and the cast would then be undefined.
        if( !( _value == _value ) )
        {
            return 0;
        }
        if( _value >= static_cast<float>( _limit ) )
        {
            return _limit;
        }
        if( _value <= -static_cast<float>( _limit ) )
        {
            return -_limit;
        }
        // The magnitude is below _limit here, so the cast fits an int: 12.9 becomes 12 and -12.9
        // becomes -12.
        return static_cast<int>( _value );
    }

    unsigned int DX8Mappings::firstPO2From( unsigned int _value )
    {
        // Without this, the decrement would wrap to all ones and the final increment would return
        // 0.
        if( _value == 0 )
        {
            return 1;
        }
        // Decrementing first lets an exact power map to itself: 64 becomes 63, then 64 again. 65
        // becomes 64, the shifts fill every lower bit to give 127, and the increment gives 128.
        // The result fits in 32 bits for inputs up to 2147483648.
        --_value;
        _value |= _value >> 1;
        _value |= _value >> 2;
        _value |= _value >> 4;
        _value |= _value >> 8;
        _value |= _value >> 16;
        return _value + 1;
    }

    int DX8Mappings::formatRank( D3DFORMAT _format )
    {
        switch( _format )
        {
        case D3DFMT_A8R8G8B8: return 5;
        case D3DFMT_X8R8G8B8: return 4;
        case D3DFMT_A1R5G5B5: return 3;
        case D3DFMT_X1R5G5B5: return 2;
        case D3DFMT_R5G6B5: return 1;
        default: return 0;
        }
    }

    const char * DX8Mappings::formatName( int _rank )
    {
        // Indexed by the values formatRank returns, so the order here, the ranks there and the
        // bound of 5 below must change together.
        static const char * const s_names[] = { "UNKNOWN", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "X8R8G8B8", "A8R8G8B8" };
        return _rank >= 0 && _rank <= 5 ? s_names[_rank] : s_names[0];
    }
}
