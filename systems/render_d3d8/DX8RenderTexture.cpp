/*
 * Builds a render-target image on DX8Texture, adding a depth surface and the created texture size.
 */
#include "systems/render_d3d8/DX8RenderTexture.h"

namespace Tovik
{
    // The base is told PF_X8R8G8B8 whatever format _texture has, and isDirty answers true until
    // setDirty changes it.
    DX8RenderTexture::DX8RenderTexture( d3d8::IDirect3DTexture8 * _texture, d3d8::IDirect3DSurface8 * _depth,
                                        const std::string & _name, unsigned int _width, unsigned int _height,
                                        unsigned int _textureWidth, unsigned int _textureHeight )
        : DX8Texture( _texture, _name, _width, _height, PF_X8R8G8B8 )
        , m_dirty( true )
        , m_depth( _depth )
        , m_textureWidth( _textureWidth )
        , m_textureHeight( _textureHeight )
    {
    }
}
