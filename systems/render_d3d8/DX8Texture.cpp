/*
 * Wraps a Direct3D texture as an image that can be locked, measured and filled from a decoder. The
 * constructor compares the requested size with the real size of level 0 to get the uv mask.
 * loadData goes through lock and unlock like an outside caller, so the formats lock refuses cannot
 * be loaded either.
 */
#include "systems/render_d3d8/DX8Texture.h"

#include <cstring>

namespace Tovik
{
    // The mask is the used share of each side: 100x60 in a 128x64 texture gives 0.78125 and
    // 0.9375. It stays at 1 when there is no texture or its size cannot be read. The user count
    // starts at 0, so the creator has to call incref for itself.
    DX8Texture::DX8Texture( d3d8::IDirect3DTexture8 * _texture, const std::string & _name, unsigned int _width,
                            unsigned int _height, PixelFormat _format )
        : m_texture( _texture )
        , m_width( _width )
        , m_height( _height )
        , m_format( _format )
        , m_name( _name )
        , m_count( 0 )
        , m_uvMask{ 1.0f, 1.0f }
    {
        d3d8::D3DSURFACE_DESC desc;
        if( m_texture != nullptr && m_texture->GetLevelDesc( 0, &desc ) == d3d8::D3D_OK && desc.Width && desc.Height )
        {
            m_uvMask[0] = static_cast<float>( _width ) / static_cast<float>( desc.Width );
            m_uvMask[1] = static_cast<float>( _height ) / static_cast<float>( desc.Height );
        }
    }

    // Does not release m_texture; its owner has to do that.
    DX8Texture::~DX8Texture() = default;

    unsigned int DX8Texture::getWidth()
    {
        return m_width;
    }

    unsigned int DX8Texture::getHeight()
    {
        return m_height;
    }

    const std::string & DX8Texture::getDescription()
    {
        return m_name;
    }

    // Locks the whole of level 0. Call unlock only after a non-null answer, as a null one leaves
    // nothing locked.
    unsigned char * DX8Texture::lock( int * _pitch, bool _readOnly )
    {
        d3d8::D3DSURFACE_DESC desc;
        if( m_texture == nullptr || m_texture->GetLevelDesc( 0, &desc ) != d3d8::D3D_OK )
        {
            return nullptr;
        }
        if( desc.Format != d3d8::D3DFMT_A8R8G8B8 && desc.Format != d3d8::D3DFMT_X8R8G8B8 &&
            desc.Format != d3d8::D3DFMT_A8 )
        {
            return nullptr;
        }
        d3d8::D3DLOCKED_RECT locked;
        if( m_texture->LockRect( 0, &locked, nullptr, _readOnly ? d3d8::D3DLOCK_READONLY : 0 ) != d3d8::D3D_OK )
        {
            return nullptr;
        }
        if( _pitch != nullptr )
        {
            *_pitch = locked.Pitch;
        }
        return static_cast<unsigned char *>( locked.pBits );
    }

    void DX8Texture::unlock()
    {
        if( m_texture != nullptr )
        {
            m_texture->UnlockRect( 0 );
        }
    }

    PixelFormat DX8Texture::getPixelFormat()
    {
        return m_format;
    }

    bool DX8Texture::loadData( ImageDecoderInterface * _decoder )
    {
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( _decoder->getCodecDataInfo() );
        if( info == nullptr )
        {
            return false;
        }
        // The decoder writes its own format, or widens 24-bit rows into an
        // X8R8G8B8 texture; anything else would fill the texture with bytes
        // of another layout.
        const bool widened = info->format == PF_R8G8B8 && m_format == PF_X8R8G8B8;
        if( info->format != m_format && widened == false )
        {
            return false;
        }
        int pitch = 0;
        unsigned char * address = lock( &pitch, false );
        if( address == nullptr )
        {
            return false;
        }
        // The pitch travels in the upper 16 bits, so it has to stay below 65536: 1024 four-byte
        // pixels give 4096 << 16.
        unsigned int options = DF_CUSTOM_PITCH | ( static_cast<unsigned int>( pitch ) << 16 );
        if( widened == true )
        {
            options |= DF_EXPAND_TO_32BIT;
        }
        _decoder->setOptions( options );
        _decoder->decode( address, static_cast<unsigned int>( pitch ) * m_height );

        d3d8::D3DSURFACE_DESC desc;
        m_texture->GetLevelDesc( 0, &desc );
        const unsigned int bytes = m_format == PF_A8 ? 1 : 4;
        if( desc.Width > m_width && m_width > 0 )
        {
            for( unsigned int y = 0; y < m_height; ++y )
            {
                unsigned char * row = address + y * pitch;
                // One extra column is enough, since bilinear sampling reads only the next texel.
                // At width 100 with 4 bytes, bytes 396 to 399 are copied to 400 to 403.
                std::memcpy( row + m_width * bytes, row + ( m_width - 1 ) * bytes, bytes );
            }
        }
        if( desc.Height > m_height && m_height > 0 )
        {
            // Runs after the columns and copies the full pitch, so the corner texel is repeated
            // too.
            std::memcpy( address + m_height * pitch, address + ( m_height - 1 ) * pitch, pitch );
        }
        unlock();
        return true;
    }
}
