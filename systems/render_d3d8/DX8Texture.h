#pragma once

#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/RenderImageInterface.h"

#include "platform/d3d8/d3d8.h"

#include <string>

namespace Tovik
{
    // An image of the render system: a managed texture, perhaps enlarged to
    // powers of two, with the size that was asked for and the part of the
    // texture that size covers (the uv mask). The render system owns the
    // texture and counts the image's users.
    class DX8Texture
        : public RenderImageInterface
    {
    public:
        DX8Texture( d3d8::IDirect3DTexture8 * _texture, const std::string & _name, unsigned int _width,
                    unsigned int _height, PixelFormat _format );
        virtual ~DX8Texture();

    public:
        unsigned int getWidth() override;
        unsigned int getHeight() override;
        const std::string & getDescription() override;
        // Null unless the texture is A8R8G8B8, X8R8G8B8 or A8.
        unsigned char * lock( int * _pitch, bool _readOnly ) override;
        void unlock() override;
        PixelFormat getPixelFormat() override;

    public:
        d3d8::IDirect3DTexture8 * getInterface() const { return m_texture; }
        void incref() { ++m_count; }
        int decref() { return --m_count; }
        const float * getUVMask() const { return m_uvMask; }

        // Decodes into the texture, then repeats the last column and row into
        // the enlarged part so bilinear sampling at the edges reads the edge.
        // False, with nothing decoded, when the texture cannot be locked or
        // the decoded format cannot be written into it.
        bool loadData( ImageDecoderInterface * _decoder );

    protected:
        d3d8::IDirect3DTexture8 * m_texture;
        unsigned int m_width;
        unsigned int m_height;
        PixelFormat m_format;
        std::string m_name;
        int m_count;
        float m_uvMask[2];
    };
}
