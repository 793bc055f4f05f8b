#pragma once

#include "systems/render_d3d8/DX8Texture.h"

namespace Tovik
{
    // A render-target image: a default-pool texture in the back buffer's
    // format with its own D16 depth surface. Both are recreated at a device
    // reset from the sizes they were created with; their contents are lost.
    class DX8RenderTexture
        : public DX8Texture
    {
    public:
        DX8RenderTexture( d3d8::IDirect3DTexture8 * _texture, d3d8::IDirect3DSurface8 * _depth,
                          const std::string & _name, unsigned int _width, unsigned int _height,
                          unsigned int _textureWidth, unsigned int _textureHeight );

    public:
        // Cleared once a frame, the first time it is made current with a clear.
        bool isDirty() const { return m_dirty; }
        void setDirty( bool _dirty ) { m_dirty = _dirty; }

        d3d8::IDirect3DSurface8 * getDepthInterface() const { return m_depth; }
        void setTexInterface( d3d8::IDirect3DTexture8 * _texture ) { m_texture = _texture; }
        void setDepthInterface( d3d8::IDirect3DSurface8 * _depth ) { m_depth = _depth; }

        // The texture's size as created (after power-of-two enlargement).
        unsigned int getTextureWidth() const { return m_textureWidth; }
        unsigned int getTextureHeight() const { return m_textureHeight; }

    private:
        bool m_dirty;
        d3d8::IDirect3DSurface8 * m_depth;
        unsigned int m_textureWidth;
        unsigned int m_textureHeight;
    };
}
