#pragma once

#include "interfaces/RenderImageInterface.h"
#include "interfaces/RenderSystemInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    class RecordingRenderSystem;

    // An image of the recording render system: a name, a size, a format and
    // its pixels in memory. Only 32-bit formats lock, as on the Direct3D 8
    // back-end; then the pitch is width x 4 bytes.
    class RecordingImage final
        : public Tovik::RenderImageInterface
    {
    public:
        RecordingImage( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format, bool _renderTarget );

    public:
        unsigned int getWidth() override;
        unsigned int getHeight() override;
        const std::string & getDescription() override;
        unsigned char * lock( int * _pitch, bool _readOnly ) override;
        void unlock() override;
        Tovik::PixelFormat getPixelFormat() override;

    public:
        const std::string & name() const { return m_name; }
        unsigned int width() const { return m_width; }
        unsigned int height() const { return m_height; }
        Tovik::PixelFormat format() const { return m_format; }
        bool isRenderTarget() const { return m_renderTarget; }

        // References held through create, load and getImage, less releases.
        int references() const { return m_references; }

        // width x 4 for lockable formats, else 0.
        int pitch() const { return m_pitch; }

        // The pixel memory, pitch x height bytes (empty for formats that do
        // not lock); tests read and write it directly.
        std::vector<unsigned char> & pixels() { return m_pixels; }

        bool isLocked() const { return m_locked; }
        int lockCount() const { return m_lockCount; }
        int unlockCount() const { return m_unlockCount; }
        bool lastLockReadOnly() const { return m_lastLockReadOnly; }

        // A wider row pitch in bytes (at least width x 4), as a padded texture
        // has; the pixels are reallocated and zeroed.
        void setPitch( int _pitch );

        // While set, lock answers null whatever the format.
        void setLockFails( bool _fails ) { m_lockFails = _fails; }

        // Times the image was cleared as a render target.
        int clearCount() const { return m_clearCount; }

    private:
        friend class RecordingRenderSystem;

        std::string m_name;
        unsigned int m_width;
        unsigned int m_height;
        Tovik::PixelFormat m_format;
        bool m_renderTarget;
        int m_references = 1;
        int m_pitch = 0;
        std::vector<unsigned char> m_pixels;
        bool m_locked = false;
        bool m_lockFails = false;
        bool m_lastLockReadOnly = false;
        int m_lockCount = 0;
        int m_unlockCount = 0;
        int m_clearCount = 0;
    };

    // An in-memory render system for tests. It keeps vertex and index
    // buffers as vectors, images by name with reference counts and lockable
    // pixels, the render states a draw would use, and a log of every call
    // with its arguments, so a test can compare call sequences, the state of
    // each draw and the bytes written into the buffers. Texel offsets are 0.5
    // as on the Direct3D 8 back-end. Handles of vertex and index buffers come
    // from one counter starting at 1.
    class RecordingRenderSystem final
        : public Tovik::RenderSystemInterface
    {
    public:
        // One logged call: the operation's name, its numeric arguments in
        // order (a matrix gives 16, a rectangle 4, an image or a pointer
        // nothing) and its text arguments (names). image is the image
        // argument of setTexture, screenshot, releaseImage and the result of
        // the image-making calls.
        struct Call
        {
            std::string name;
            std::vector<double> args;
            std::string text;
            const Tovik::RenderImageInterface * image = nullptr;

            // "setTexture(0, \"name\")"-like, for failure messages.
            std::string describe() const;
        };

        // The state a drawIndexedPrimitive was issued with.
        struct Draw
        {
            Tovik::EPrimitiveType type;
            unsigned int baseVertex;
            unsigned int startIndex;
            unsigned int verticesNum;
            unsigned int indexCount;

            unsigned int vertexBuffer;
            unsigned int indexBuffer;
            Tovik::RenderImageInterface * textures[8];
            unsigned int textureFactor;
            Tovik::EBlendFactor blendSrc;
            Tovik::EBlendFactor blendDst;
            std::vector<float> worldMatrix;
            std::vector<float> projectionMatrix;
            std::vector<float> renderArea;
            std::string renderTarget;
        };

    public:
        RecordingRenderSystem();
        ~RecordingRenderSystem();

        RecordingRenderSystem( const RecordingRenderSystem & ) = delete;
        RecordingRenderSystem & operator = ( const RecordingRenderSystem & ) = delete;

    public:
        // Settings.
        void setInitializeResult( bool _result ) { m_initializeResult = _result; }
        void setCreateWindowResult( bool _result ) { m_createWindowResult = _result; }
        void setTexelOffsets( float _x, float _y ) { m_texelOffsetX = _x; m_texelOffsetY = _y; }
        void setResolutionList( const std::vector<int> & _list ) { m_resolutionList = _list; }
        // While set, buffer locks answer null.
        void setBufferLocksFail( bool _fail ) { m_bufferLocksFail = _fail; }

        // The call log.
        const std::vector<Call> & calls() const { return m_calls; }
        std::vector<std::string> callNames() const;
        // Names of the calls from the first one named _from on (all when none).
        std::vector<std::string> callNamesFrom( const std::string & _from ) const;
        std::vector<Call> callsNamed( const std::string & _name ) const;
        size_t count( const std::string & _name ) const;
        // The last call of that name; a call with an empty name when none.
        Call lastCall( const std::string & _name ) const;
        // Forgets the calls and draws; buffers, images and states stay.
        void clearCalls();
        // Every call, one a line.
        std::string dump() const;

        // Draws since the last clearCalls.
        const std::vector<Draw> & draws() const { return m_draws; }
        // The indices of a draw, each added to its base vertex, read from
        // the index buffer it was issued with.
        std::vector<unsigned int> drawnVertexIndices( const Draw & _draw ) const;

        // Buffers.
        bool hasVertexBuffer( unsigned int _handle ) const;
        bool hasIndexBuffer( unsigned int _handle ) const;
        const std::vector<Tovik::_tVertex> & vertexBuffer( unsigned int _handle ) const;
        const std::vector<uint16_t> & indexBuffer( unsigned int _handle ) const;
        bool isVertexBufferLocked( unsigned int _handle ) const;
        bool isIndexBufferLocked( unsigned int _handle ) const;

        // Images.
        RecordingImage * findImage( const std::string & _name ) const;
        size_t imageCount() const { return m_images.size(); }
        // Names of images freed by their last release, in order.
        const std::vector<std::string> & freedImages() const { return m_freedImages; }

        // Current states.
        Tovik::LogSystemInterface * logSystem() const { return m_logSystem; }
        bool isWindowCreated() const { return m_windowCreated; }
        unsigned int windowWidth() const { return m_windowWidth; }
        unsigned int windowHeight() const { return m_windowHeight; }
        bool isFullscreen() const { return m_fullscreen; }
        unsigned int contentWidth() const { return m_contentWidth; }
        unsigned int contentHeight() const { return m_contentHeight; }
        bool inScene() const { return m_inScene; }
        const std::string & renderTarget() const { return m_renderTarget; }
        int unknownTargetWarnings() const { return m_unknownTargetWarnings; }
        unsigned int currentVertexBuffer() const { return m_vertexBuffer; }
        unsigned int currentIndexBuffer() const { return m_indexBuffer; }
        Tovik::RenderImageInterface * texture( unsigned int _stage ) const { return m_textures[_stage]; }
        Tovik::ETextureAddressMode addressU( unsigned int _stage ) const { return m_addressU[_stage]; }
        Tovik::ETextureAddressMode addressV( unsigned int _stage ) const { return m_addressV[_stage]; }
        unsigned int textureFactor() const { return m_textureFactor; }
        Tovik::EBlendFactor blendSrc() const { return m_blendSrc; }
        Tovik::EBlendFactor blendDst() const { return m_blendDst; }
        Tovik::ECullMode cullMode() const { return m_cullMode; }
        bool textureFiltering() const { return m_textureFiltering; }
        const std::vector<float> & worldMatrix() const { return m_worldMatrix; }
        const std::vector<float> & viewMatrix() const { return m_viewMatrix; }
        const std::vector<float> & projectionMatrix() const { return m_projectionMatrix; }
        const std::vector<float> & renderArea() const { return m_renderArea; }

    public:
        bool initialize( Tovik::LogSystemInterface * _logSystem ) override;
        bool createRenderWindow( unsigned int _width, unsigned int _height, int _bits, bool _fullscreen, void * _window, int _fsaaType, int _fsaaQuality ) override;
        const std::vector<int> & getResolutionList() override;
        float getTexelOffsetX() override;
        float getTexelOffsetY() override;
        void screenshot( Tovik::RenderImageInterface * _image, const float * _rect ) override;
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
        void drawIndexedPrimitive( Tovik::EPrimitiveType _type, unsigned int _baseVertexIndex, unsigned int _startIndex, unsigned int _verticesNum, unsigned int _indexCount ) override;
        void setTexture( unsigned int _stage, Tovik::RenderImageInterface * _image ) override;
        void setTextureAddressing( unsigned int _stage, Tovik::ETextureAddressMode _modeU, Tovik::ETextureAddressMode _modeV ) override;
        void setTextureFactor( unsigned int _colour ) override;
        void setBlendFactor( Tovik::EBlendFactor _source, Tovik::EBlendFactor _destination ) override;
        void setCullMode( Tovik::ECullMode _mode ) override;
        Tovik::RenderImageInterface * createImage( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format ) override;
        Tovik::RenderImageInterface * createRenderTargetImage( const std::string & _name, unsigned int _width, unsigned int _height ) override;
        Tovik::RenderImageInterface * loadImage( const std::string & _name, Tovik::ImageDecoderInterface * _decoder ) override;
        void releaseImage( Tovik::RenderImageInterface * _image ) override;
        Tovik::RenderImageInterface * getImage( const std::string & _name ) override;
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
        Tovik::LightInterface * createLight( const std::string & _name ) override;
        void releaseLight( Tovik::LightInterface * _light ) override;
        void setTextureFiltering( bool _filter ) override;
        void onWindowMovedOrResized() override;
        void onWindowClose() override;

    private:
        template<class T>
        struct Buffer
        {
            std::vector<T> data;
            bool locked = false;
        };

    private:
        Call & log_( const std::string & _name, std::vector<double> _args = {}, const std::string & _text = std::string() );
        RecordingImage * addImage_( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format, bool _renderTarget );

    private:
        std::vector<Call> m_calls;
        std::vector<Draw> m_draws;

        bool m_initializeResult = true;
        bool m_createWindowResult = true;
        float m_texelOffsetX = 0.5f;
        float m_texelOffsetY = 0.5f;
        std::vector<int> m_resolutionList;
        bool m_bufferLocksFail = false;

        Tovik::LogSystemInterface * m_logSystem = nullptr;
        bool m_windowCreated = false;
        unsigned int m_windowWidth = 0;
        unsigned int m_windowHeight = 0;
        bool m_fullscreen = false;
        unsigned int m_contentWidth = 0;
        unsigned int m_contentHeight = 0;
        bool m_inScene = false;

        unsigned int m_nextHandle = 1;
        std::map<unsigned int, Buffer<Tovik::_tVertex>> m_vertexBuffers;
        std::map<unsigned int, Buffer<uint16_t>> m_indexBuffers;
        unsigned int m_vertexBuffer = 0;
        unsigned int m_indexBuffer = 0;

        std::map<std::string, std::unique_ptr<RecordingImage>> m_images;
        std::vector<std::string> m_freedImages;
        std::vector<std::string> m_clearedThisFrame;

        std::string m_renderTarget = "Window";
        int m_unknownTargetWarnings = 0;

        Tovik::RenderImageInterface * m_textures[8] = {};
        Tovik::ETextureAddressMode m_addressU[8] = {};
        Tovik::ETextureAddressMode m_addressV[8] = {};
        unsigned int m_textureFactor = 0xFFFFFFFF;
        Tovik::EBlendFactor m_blendSrc = Tovik::BF_ONE;
        Tovik::EBlendFactor m_blendDst = Tovik::BF_ZERO;
        Tovik::ECullMode m_cullMode = Tovik::CM_CULL_NONE;
        bool m_textureFiltering = true;
        std::vector<float> m_worldMatrix;
        std::vector<float> m_viewMatrix;
        std::vector<float> m_projectionMatrix;
        std::vector<float> m_renderArea;
    };
}
