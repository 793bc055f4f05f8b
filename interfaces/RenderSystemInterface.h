#pragma once

#include "interfaces/EBlendFactor.h"
#include "interfaces/ECullMode.h"
#include "interfaces/EPrimitiveType.h"
#include "interfaces/ETextureAddressMode.h"
#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/LightInterface.h"
#include "interfaces/LogSystemInterface.h"
#include "interfaces/PixelFormat.h"
#include "interfaces/RenderImageInterface.h"
#include "interfaces/_tVertex.h"

#include <string>
#include <vector>

namespace Tovik
{
    // The boundary between the engine and the graphics back-end. Matrices
    // cross as 16 floats of an mt::mat4f (rows, translation in elements 12 to
    // 14), rectangles as 4 floats (left, top, right, bottom). Vertex buffers
    // hold _tVertex records and index buffers 16-bit indices, both addressed
    // by non-zero handles. Images are kept by name with a reference count;
    // the window is the render target "Window". The back-end is made and
    // destroyed by initInterfaceSystem / releaseInterfaceSystem.
    class RenderSystemInterface
    {
    public:
        // Prepares the graphics system and keeps the log system; false when it
        // cannot work.
        virtual bool initialize( LogSystemInterface * _logSystem ) = 0;

        // Creates the device for the window in the given mode and size; the
        // current render target is then "Window". False when no device was made.
        virtual bool createRenderWindow( unsigned int _width, unsigned int _height, int _bits, bool _fullscreen, void * _window, int _fsaaType, int _fsaaQuality ) = 0;

        // Display modes as consecutive width, height pairs; may be empty.
        virtual const std::vector<int> & getResolutionList() = 0;

        // Offset between pixel centres and texel centres, used in the 2-D projection.
        virtual float getTexelOffsetX() = 0;
        virtual float getTexelOffsetY() = 0;

        // Copies the rectangle (window pixels) of the back buffer into the
        // image, scaled to the image's size.
        virtual void screenshot( RenderImageInterface * _image, const float * _rect ) = 0;

        virtual void render() = 0;

        // The content resolution as width, height.
        virtual void setContentResolution( const unsigned int * _resolution ) = 0;

        virtual void setProjectionMatrix( const float * _matrix ) = 0;
        virtual void setViewMatrix( const float * _matrix ) = 0;
        virtual void setWorldMatrix( const float * _matrix ) = 0;

        // A write-only buffer of count _tVertex records; returns its handle.
        virtual unsigned int createVertexBuffer( unsigned int _count ) = 0;
        virtual void releaseVertexBuffer( unsigned int _handle ) = 0;
        // Memory of the whole buffer for writing; null when the lock fails.
        virtual void * lockVertexBuffer( unsigned int _handle ) = 0;
        virtual void unlockVertexBuffer( unsigned int _handle ) = 0;
        // The buffer of the following draws; handle 0 is ignored.
        virtual void setVertexBuffer( unsigned int _handle ) = 0;

        // A buffer of count 16-bit indices; returns its handle.
        virtual unsigned int createIndexBuffer( unsigned int _count ) = 0;
        virtual void releaseIndexBuffer( unsigned int _handle ) = 0;
        // Memory of the whole buffer for writing; null when the lock fails.
        virtual void * lockIndexBuffer( unsigned int _handle ) = 0;
        virtual void unlockIndexBuffer( unsigned int _handle ) = 0;
        // The index buffer of the following draws; with handle 0 draws do nothing.
        virtual void setIndexBuffer( unsigned int _handle ) = 0;

        // Draws from indexCount indices starting at startIndex, each counted
        // from baseVertexIndex; verticesNum is how many vertices they may reach.
        virtual void drawIndexedPrimitive( EPrimitiveType _type, unsigned int _baseVertexIndex, unsigned int _startIndex, unsigned int _verticesNum, unsigned int _indexCount ) = 0;

        // The texture of a stage; null disables it. Coordinates 0 to 1 address
        // the image's requested size even when the texture behind it is larger.
        virtual void setTexture( unsigned int _stage, RenderImageInterface * _image ) = 0;
        virtual void setTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV ) = 0;
        // 0xAARRGGBB; multiplies the texture's colour and alpha in stage 0.
        virtual void setTextureFactor( unsigned int _colour ) = 0;
        virtual void setBlendFactor( EBlendFactor _source, EBlendFactor _destination ) = 0;
        virtual void setCullMode( ECullMode _mode ) = 0;

        // An empty image registered under the name with one reference; null on failure.
        virtual RenderImageInterface * createImage( const std::string & _name, unsigned int _width, unsigned int _height, PixelFormat _format ) = 0;
        // An image that can be drawn into, registered under the name as a render target.
        virtual RenderImageInterface * createRenderTargetImage( const std::string & _name, unsigned int _width, unsigned int _height ) = 0;
        // An image of the decoder's size and format, filled from the decoder;
        // the caller releases the decoder afterwards.
        virtual RenderImageInterface * loadImage( const std::string & _name, ImageDecoderInterface * _decoder ) = 0;
        // Takes one reference back and frees the image at zero; null is ignored.
        virtual void releaseImage( RenderImageInterface * _image ) = 0;
        // The image of that name with one more reference, or null.
        virtual RenderImageInterface * getImage( const std::string & _name ) = 0;

        virtual void beginScene() = 0;
        virtual void endScene() = 0;
        virtual void swapBuffers() = 0;
        virtual void beginLayer2D() = 0;
        virtual void endLayer2D() = 0;
        virtual void beginLayer3D() = 0;
        virtual void endLayer3D() = 0;

        // Limits the following draws to the rectangle (pixels of the current
        // target), clipped to the target; zero width means the whole target.
        virtual void setRenderArea( const float * _area ) = 0;

        virtual void setFullscreenMode( unsigned int _width, unsigned int _height, bool _fullscreen ) = 0;

        // Draws go to the named target ("Window" = the window); an unknown name
        // keeps the target. With clear, a render target image is cleared on its
        // first use in a frame.
        virtual void setRenderTarget( const std::string & _name, bool _clear ) = 0;

        // May return null.
        virtual LightInterface * createLight( const std::string & _name ) = 0;
        virtual void releaseLight( LightInterface * _light ) = 0;

        // Linear (true) or point (false) texture filtering.
        virtual void setTextureFiltering( bool _filter ) = 0;

        virtual void onWindowMovedOrResized() = 0;
        virtual void onWindowClose() = 0;

    protected:
        ~RenderSystemInterface() = default;
    };
}
