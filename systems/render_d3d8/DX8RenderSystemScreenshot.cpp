// Reading the back buffer: the integer bilinear scaler between 32-bit
// surfaces, and the screenshot copy built on it.

#include "systems/render_d3d8/DX8RenderSystem.h"

#include "systems/render_d3d8/DX8Mappings.h"
#include "systems/render_d3d8/DX8Texture.h"

#include <algorithm>

using namespace d3d8;

namespace Tovik
{
    // Scales the source rectangle onto the destination rectangle in integer arithmetic. The centre
    // of a destination pixel is mapped into the source, and the four pixels around that point are
    // blended channel by channel, alpha included. An empty rectangle counts as success, and a
    // failed call hands its HRESULT to the caller with neither surface left locked.
    HRESULT DX8RenderSystem::loadSurfaceFromSurface_( IDirect3DSurface8 * _dest, const RECT * _destRect,
                                                      IDirect3DSurface8 * _source, const RECT * _sourceRect )
    {
        D3DSURFACE_DESC destDesc, sourceDesc;
        HRESULT hr = _dest->GetDesc( &destDesc );
        if( hr != D3D_OK )
        {
            return hr;
        }
        hr = _source->GetDesc( &sourceDesc );
        if( hr != D3D_OK )
        {
            return hr;
        }
        // The scaler reads and writes 4-byte pixels only: a 16-bit back
        // buffer would be read past its rows.
        const bool destWide = destDesc.Format == D3DFMT_A8R8G8B8 || destDesc.Format == D3DFMT_X8R8G8B8;
        const bool sourceWide = sourceDesc.Format == D3DFMT_A8R8G8B8 || sourceDesc.Format == D3DFMT_X8R8G8B8;
        if( destWide == false || sourceWide == false )
        {
            return D3DERR_WRONGTEXTUREFORMAT;
        }
        RECT destWhole, sourceWhole;
        destWhole.right = static_cast<std::int32_t>( destDesc.Width );
        destWhole.bottom = static_cast<std::int32_t>( destDesc.Height );
        sourceWhole.right = static_cast<std::int32_t>( sourceDesc.Width );
        sourceWhole.bottom = static_cast<std::int32_t>( sourceDesc.Height );
        const RECT & dr = _destRect != nullptr ? *_destRect : destWhole;
        const RECT & sr = _sourceRect != nullptr ? *_sourceRect : sourceWhole;
        // Widened to 64 bits before subtracting, so that far-apart 32-bit corners cannot overflow:
        // 2000000000 minus -2000000000 gives 4000000000, not a negative width.
        const std::int64_t dw = std::int64_t( dr.right ) - dr.left, dh = std::int64_t( dr.bottom ) - dr.top;
        const std::int64_t sw = std::int64_t( sr.right ) - sr.left, sh = std::int64_t( sr.bottom ) - sr.top;
        if( dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 )
        {
            // Nothing to copy (and no step to divide by).
            return D3D_OK;
        }

        D3DLOCKED_RECT destLock, sourceLock;
        hr = _dest->LockRect( &destLock, &dr, D3DLOCK_DISCARD );
        if( hr != D3D_OK )
        {
            return hr;
        }
        hr = _source->LockRect( &sourceLock, &sr, D3DLOCK_READONLY );
        if( hr != D3D_OK )
        {
            // The destination is already locked at this point and must not stay so when the source
            // cannot be read.
            _dest->UnlockRect();
            return hr;
        }
        // LockRect gives the pitch in bytes, and pBits points at the rectangle's own first pixel,
        // so the loops below count pixels and rows from 0 inside each rectangle.
        const std::int64_t destPitch = destLock.Pitch / 4, sourcePitch = sourceLock.Pitch / 4;
        std::uint32_t * destPixels = static_cast<std::uint32_t *>( destLock.pBits );
        const std::uint32_t * sourcePixels = static_cast<const std::uint32_t *>( sourceLock.pBits );

        // Source pixels per destination pixel, with 48 fraction bits. That leaves 16 bits for the
        // whole part, so a source side has to stay below 65536 pixels. Scaling 4 pixels to 2 gives
        // a step of 2 << 48.
        const std::uint64_t stepX = ( std::uint64_t( sw ) << 48 ) / std::uint64_t( dw );
        const std::uint64_t stepY = ( std::uint64_t( sh ) << 48 ) / std::uint64_t( dh );
        auto split = []( std::uint64_t _position, std::int64_t _size, std::uint32_t * _fraction, std::int64_t * _i0,
                         std::int64_t * _i1 ) {
            // Keeps 12 fraction bits, then takes off half a pixel (0x800), because a pixel's value
            // belongs to its centre. Positions before the first centre are held at 0 and both
            // indices at the last pixel, so the edge is repeated instead of reading outside the
            // rectangle.
            std::uint64_t g = _position >> 36;
            g = g > 0x800 ? g - 0x800 : 0;
            *_fraction = static_cast<std::uint32_t>( g & 0xFFF );
            *_i0 = std::min<std::int64_t>( static_cast<std::int64_t>( g >> 12 ), _size - 1 );
            *_i1 = std::min<std::int64_t>( *_i0 + 1, _size - 1 );
        };
        // Half a step in is the centre of the first destination row. With 4 rows scaled to 2 the
        // first position is 4095 in 12-bit units, less 2048 is 2047: rows 0 and 1 in nearly equal
        // parts. At equal sizes the weights are off by at most 1/4096 a side, which rounding
        // removes, so pixels come out unchanged.
        std::uint64_t py = stepY / 2 - 1;
        for( std::int64_t y = 0; y != dh; ++y, py += stepY )
        {
            std::uint32_t fy;
            std::int64_t iy, iy1;
            split( py, sh, &fy, &iy, &iy1 );
            const std::uint32_t * row0 = sourcePixels + iy * sourcePitch;
            const std::uint32_t * row1 = sourcePixels + iy1 * sourcePitch;
            std::uint64_t px = stepX / 2 - 1;
            for( std::int64_t x = 0; x != dw; ++x, px += stepX )
            {
                std::uint32_t fx;
                std::int64_t ix, ix1;
                split( px, sw, &fx, &ix, &ix1 );
                // The four weights add up to 4096 * 4096 = 1 << 24 whatever the fractions are, so
                // a blended channel cannot exceed 255.
                const std::uint64_t w00 = std::uint64_t( 4096 - fx ) * ( 4096 - fy ), w10 = std::uint64_t( fx ) * ( 4096 - fy );
                const std::uint64_t w01 = std::uint64_t( 4096 - fx ) * fy, w11 = std::uint64_t( fx ) * fy;
                std::uint32_t out = 0;
                for( int shift = 0; shift != 32; shift += 8 )
                {
                    const std::uint64_t sum = w00 * ( ( row0[ix] >> shift ) & 0xFF ) + w10 * ( ( row0[ix1] >> shift ) & 0xFF ) +
                                              w01 * ( ( row1[ix] >> shift ) & 0xFF ) + w11 * ( ( row1[ix1] >> shift ) & 0xFF );
                    // Adding half of 1 << 24 before the shift rounds to the nearest value instead
                    // of darkening the picture by cutting off.
                    out |= static_cast<std::uint32_t>( ( ( sum + ( 1u << 23 ) ) >> 24 ) & 0xFF ) << shift;
                }
                destPixels[y * destPitch + x] = out;
            }
        }
        _source->UnlockRect();
        _dest->UnlockRect();
        return D3D_OK;
    }

    // Copies the back buffer, or the part _rect gives as left, top, right and bottom, into level 0
    // of the image's texture. The image must be a DX8Texture, as the cast below is unchecked.
    // Failures of Direct3D are logged, not returned; a null image or device is passed over
    // silently.
    void DX8RenderSystem::screenshot( RenderImageInterface * _image, const float * _rect )
    {
        if( _image == nullptr || m_device == nullptr )
        {
            return;
        }
        RECT source;
        if( _rect != nullptr )
        {
            source.left = DX8Mappings::toPixel( _rect[0], DX8Mappings::cornerLimit );
            source.top = DX8Mappings::toPixel( _rect[1], DX8Mappings::cornerLimit );
            source.right = DX8Mappings::toPixel( _rect[2], DX8Mappings::cornerLimit );
            source.bottom = DX8Mappings::toPixel( _rect[3], DX8Mappings::cornerLimit );
        }
        else
        {
            source.right = static_cast<std::int32_t>( m_windowWidth );
            source.bottom = static_cast<std::int32_t>( m_windowHeight );
        }
        if( source.right <= source.left || source.bottom <= source.top )
        {
            // An empty rectangle copies nothing.
            return;
        }

        IDirect3DSurface8 * backBuffer = nullptr;
        if( m_device->GetBackBuffer( 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer ) != D3D_OK )
        {
            log_error_( "D3D Error: failed to GetBackBuffer" );
            return;
        }
        IDirect3DTexture8 * texture = static_cast<DX8Texture *>( _image )->getInterface();
        D3DSURFACE_DESC desc;
        IDirect3DSurface8 * level0 = nullptr;
        // GetSurfaceLevel stands last in the chain, so when one of these checks fails no level
        // surface is held and only the back buffer has to be released.
        if( texture == nullptr || texture->GetLevelDesc( 0, &desc ) != D3D_OK ||
            texture->GetSurfaceLevel( 0, &level0 ) != D3D_OK )
        {
            log_error_( "D3D Error: failed to GetSurfaceLevel" );
            backBuffer->Release();
            return;
        }
        RECT dest;
        const std::int64_t sourceWidth = std::int64_t( source.right ) - source.left;
        const std::int64_t sourceHeight = std::int64_t( source.bottom ) - source.top;
        // The copy can shrink but never enlarge, each side on its own: an 800x400 source becomes
        // 512x400 in a 512x512 texture and stays 800x400 in a 1024x1024 one.
        dest.right = static_cast<std::int32_t>( std::min<std::int64_t>( desc.Width, sourceWidth ) );
        dest.bottom = static_cast<std::int32_t>( std::min<std::int64_t>( desc.Height, sourceHeight ) );
        if( loadSurfaceFromSurface_( level0, &dest, backBuffer, &source ) != D3D_OK )
        {
            log_error_( "D3D Error: failed to loadSurfaceFromSurface_" );
        }
        // GetBackBuffer and GetSurfaceLevel each added a reference, which is given back whether or
        // not the copy worked.
        backBuffer->Release();
        level0->Release();
    }
}
