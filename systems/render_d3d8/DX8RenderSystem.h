/*
 * Puts the engine's drawing calls onto one Direct3D 8 device and keeps enough records to rebuild
 * what a device reset destroys. Callers hold buffer ids and image pointers, not Direct3D objects,
 * so the objects behind them can be released and made again without those handles changing. A
 * buffer is created, locked, filled, unlocked and set; drawIndexedPrimitive then draws with the
 * buffers, texture and states set before it. setRenderTarget chooses by name where the draws land.
 * The private release and recreate pairs share the buffer and target maps: the release half has to
 * run before a reset, the recreate half after it.
 */
#pragma once

#include "interfaces/RenderSystemInterface.h"

#include "platform/d3d8/d3d8.h"

#include <cstdarg>
#include <map>
#include <string>

namespace Tovik
{
    class DX8Texture;
    class DX8RenderTexture;

    // The render system on Direct3D 8: the device with its modes, frames and
    // lost-device recovery, and the buffers, images and render targets the
    // render facade draws with. Buffers have ids from 1; images and render
    // targets are found by name and counted.
    class DX8RenderSystem final
        : public RenderSystemInterface
    {
    public:
        DX8RenderSystem();
        ~DX8RenderSystem();

    public:
        bool initialize( LogSystemInterface * _logSystem ) override;
        bool createRenderWindow( unsigned int _width, unsigned int _height, int _bits, bool _fullscreen, void * _window,
                                 int _fsaaType, int _fsaaQuality ) override;
        const std::vector<int> & getResolutionList() override;
        float getTexelOffsetX() override;
        float getTexelOffsetY() override;
        void screenshot( RenderImageInterface * _image, const float * _rect ) override;
        void render() override;
        void setContentResolution( const unsigned int * _resolution ) override;
        void setProjectionMatrix( const float * _matrix ) override;
        void setViewMatrix( const float * _matrix ) override;
        void setWorldMatrix( const float * _matrix ) override;
        unsigned int createVertexBuffer( unsigned int _count ) override;
        void releaseVertexBuffer( unsigned int _handle ) override;
        void * lockVertexBuffer( unsigned int _handle ) override;
        void unlockVertexBuffer( unsigned int _handle ) override;
        void setVertexBuffer( unsigned int _handle ) override;
        unsigned int createIndexBuffer( unsigned int _count ) override;
        void releaseIndexBuffer( unsigned int _handle ) override;
        void * lockIndexBuffer( unsigned int _handle ) override;
        void unlockIndexBuffer( unsigned int _handle ) override;
        void setIndexBuffer( unsigned int _handle ) override;
        void drawIndexedPrimitive( EPrimitiveType _type, unsigned int _baseVertexIndex, unsigned int _startIndex,
                                   unsigned int _verticesNum, unsigned int _indexCount ) override;
        void setTexture( unsigned int _stage, RenderImageInterface * _image ) override;
        void setTextureAddressing( unsigned int _stage, ETextureAddressMode _modeU, ETextureAddressMode _modeV ) override;
        void setTextureFactor( unsigned int _colour ) override;
        void setBlendFactor( EBlendFactor _source, EBlendFactor _destination ) override;
        void setCullMode( ECullMode _mode ) override;
        RenderImageInterface * createImage( const std::string & _name, unsigned int _width, unsigned int _height,
                                            PixelFormat _format ) override;
        RenderImageInterface * createRenderTargetImage( const std::string & _name, unsigned int _width,
                                                        unsigned int _height ) override;
        RenderImageInterface * loadImage( const std::string & _name, ImageDecoderInterface * _decoder ) override;
        void releaseImage( RenderImageInterface * _image ) override;
        RenderImageInterface * getImage( const std::string & _name ) override;
        void beginScene() override;
        void endScene() override;
        void swapBuffers() override;
        void beginLayer2D() override;
        void endLayer2D() override;
        void beginLayer3D() override;
        void endLayer3D() override;
        void setRenderArea( const float * _area ) override;
        void setFullscreenMode( unsigned int _width, unsigned int _height, bool _fullscreen ) override;
        void setRenderTarget( const std::string & _name, bool _clear ) override;
        LightInterface * createLight( const std::string & _name ) override;
        void releaseLight( LightInterface * _light ) override;
        void setTextureFiltering( bool _filter ) override;
        void onWindowMovedOrResized() override;
        void onWindowClose() override;

    public:
        // For tests: the device and the frames swapped so far.
        d3d8::IDirect3DDevice8 * getDevice() const { return m_device; }
        unsigned int getFrameCount() const { return m_frames; }

    private:
        // What is needed to make a vertex buffer again with the same arguments. The entry stays in
        // the map under its id while the buffer itself is gone, so a caller's id outlives a reset.
        struct VBInfo
        {
            // In bytes, not vertices: 4 vertices of 32 bytes are stored as 128.
            unsigned int length;
            d3d8::DWORD usage;
            d3d8::DWORD fvf;
            d3d8::D3DPOOL pool;
            // Null between releaseBuffers_ and a successful recreateBuffers_; the lock and unlock
            // methods test for it.
            d3d8::IDirect3DVertexBuffer8 * buffer;
        };

        // The index counterpart of VBInfo, with an index format in place of the vertex format.
        struct IBInfo
        {
            // In bytes: 6 indices of 16 bits are stored as 12.
            unsigned int length;
            d3d8::DWORD usage;
            d3d8::D3DFORMAT format;
            d3d8::D3DPOOL pool;
            // Owned by this entry: released when the id is released or when releaseBuffers_ runs,
            // and the pointer is dropped with it.
            d3d8::IDirect3DIndexBuffer8 * buffer;
        };

        void logLine_( EMessageLevel _level, const char * _format, va_list _args );
        void log_( const char * _format, ... );
        void log_error_( const char * _format, ... );

        bool init_lost_();
        bool gfx_restore_();
        bool begin_scene_( DX8RenderTexture * _target );
        void set_clipping_( int _x, int _y, int _width, int _height );
        void syncCPU_();
        d3d8::HRESULT loadSurfaceFromSurface_( d3d8::IDirect3DSurface8 * _dest, const d3d8::RECT * _destRect,
                                               d3d8::IDirect3DSurface8 * _source, const d3d8::RECT * _sourceRect );
        void gfx_done_();
        void clearTarget_( d3d8::D3DCOLOR _colour );

        void releaseRenderTargets_();
        // False when any texture or depth surface could not be made; the remaining targets are
        // still tried.
        bool recreateRenderTargets_();
        void releaseBuffers_();
        // False at the first buffer that can't be made. Buffers that exist are left alone, so it
        // can be called again.
        bool recreateBuffers_();
        void releaseSyncObjects_();
        void releaseScreenSurfaces_();
        // Both arguments are read and overwritten; they keep their values when m_supportNPOT is
        // set.
        void sizeForDevice_( unsigned int * _width, unsigned int * _height ) const;
        // False, with a log line, for a size past the device's largest
        // texture (from its caps): a size from content is not allocated as
        // asked.
        bool fitsDevice_( const char * _kind, const std::string & _name, unsigned int _width,
                          unsigned int _height );

    private:
        LogSystemInterface * m_logSystem;
        unsigned int m_contentResolution[2];
        unsigned int m_windowWidth;
        unsigned int m_windowHeight;
        bool m_fullscreen;

        d3d8::IDirect3D8 * m_d3d;
        d3d8::IDirect3DDevice8 * m_device;
        // Together with m_screenDepth, what the device is pointed back at when the render target
        // in use is freed.
        d3d8::IDirect3DSurface8 * m_screenSurface;
        d3d8::IDirect3DSurface8 * m_screenDepth;

        d3d8::D3DPRESENT_PARAMETERS m_windowedParameters;
        d3d8::D3DPRESENT_PARAMETERS m_fullscreenParameters;
        // Read for BackBufferFormat whenever a render target is created or recreated, so it must
        // be set before either.
        d3d8::D3DPRESENT_PARAMETERS * m_parameters;

        d3d8::IDirect3DSurface8 * m_syncTargets[2];
        d3d8::IDirect3DTexture8 * m_syncTexture;
        d3d8::IDirect3DSurface8 * m_syncSurface;

        unsigned int m_frames;
        bool m_supportNPOT;
        // The device's largest texture sides; 0 when its caps are unknown.
        unsigned int m_maxTextureWidth;
        unsigned int m_maxTextureHeight;
        // Tells setRenderTarget whether a scene is open and has to be ended first.
        bool m_inRender;
        d3d8::D3DCOLOR m_clearColour;
        // The name given to setRenderTarget, or "Window" once the target in use has been freed.
        std::string m_currentRenderTarget;
        bool m_textureFiltering;
        // A perspective projection is set: draws test and write depth.
        bool m_depthDrawing;

        // The map owns the images: one is deleted when releaseImage brings its count to zero, so a
        // pointer kept without a count can dangle.
        std::map<std::string, DX8Texture *> m_images;
        // The "Window" entry holds null, so loops and lookups must test the pointer before using
        // it.
        std::map<std::string, DX8RenderTexture *> m_renderTargets;
        // Null when drawing goes to the window.
        DX8RenderTexture * m_currentTarget;

        std::map<unsigned int, VBInfo> m_vertexBuffers;
        // The last id given out. It is raised when a buffer is made and not lowered on release, so
        // a released id is not handed to the next buffer.
        unsigned int m_vertexBufferCounter;
        std::map<unsigned int, IBInfo> m_indexBuffers;
        unsigned int m_indexBufferCounter;
        // An id rather than a pointer, looked up again at each draw, so it stays good when the
        // buffer is recreated. 0 means none, and draws are then skipped.
        unsigned int m_currentIndexBuffer;
    };
}

// Creates a DX8RenderSystem; false only for a null `_system`.
bool initInterfaceSystem( Tovik::RenderSystemInterface ** _system );
// Destroys a system made by initInterfaceSystem (shut-down included); null does nothing.
void releaseInterfaceSystem( Tovik::RenderSystemInterface * _system );
