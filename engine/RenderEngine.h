#pragma once

#include "engine/ImageMemoryBudget.h"
#include "engine/RenderObject.h"
#include "engine/RenderQueue.h"
#include "engine/RenderStateCache.h"

#include "foundation/Resolution.h"
#include "mt/mat4f.h"
#include "mt/vec2f.h"
#include "mt/vec4f.h"
#include "interfaces/PixelFormat.h"
#include "interfaces/RenderSystemListener.h"

#include <string>

namespace Tovik
{
    class LightInterface;
    class RenderEngineHost;
    class RenderImageInterface;
    class RenderSystemInterface;

    // The one door through which everything drawn reaches the render system.
    // Nodes queue render objects during a frame; the engine merges
    // consecutive compatible objects into one draw, records every state
    // change (target, area, matrices) in the queue, and at endScene copies all
    // vertices and indices into two buffer pairs (2-D and 3-D) and replays the
    // queue, setting each render state only when it changes. It also owns the
    // letterboxed render area that fits the content resolution into the
    // window, and creates, loads and saves images. Reached through
    // Holder<RenderEngine>.
    class RenderEngine final
        : public RenderSystemListener
    {
    public:
        // Entries of each of the four buffers; at most MAX_BUFFER_USE of them
        // are filled a frame.
        static constexpr unsigned int BUFFER_SIZE = 50000;
        static constexpr unsigned int MAX_BUFFER_USE = RenderQueue::MAX_BUFFER_USE;

    public:
        // The render system is not owned and outlives the engine.
        explicit RenderEngine( RenderSystemInterface * _interface );
        ~RenderEngine();

        RenderEngine( const RenderEngine & ) = delete;
        RenderEngine & operator = ( const RenderEngine & ) = delete;

    public:
        // The shell that gives mode switches their sizes and follows them with
        // its window; not owned, may be null.
        void setHost( RenderEngineHost * _host );

        // Calls the render system's initialize with the log system.
        bool initialize();

        // The resolution the game's coordinates are in; set before the window.
        void setContentResolution( const Resolution & _resolution );

        // False when the render system makes no device; only the full-screen
        // flag is then changed.
        bool createRenderWindow( const Resolution & _resolution, int _bits, bool _fullscreen, void * _window, int _fsaaType, int _fsaaQuality );

        bool isWindowCreated() const;
        bool getFullscreenMode() const;
        void setFullscreenMode( bool _fullscreen );

        // Left, top, right, bottom in window pixels where content is shown.
        const mt::vec4f & getRenderArea() const;

        // The current view matrix; the render area computation writes its
        // scale and offset.
        const mt::mat4f & getViewTransform() const;

        // The size of the window's client area or of the full screen; 0 x 0
        // before the window.
        const Resolution & getWindowResolution() const;

        // The projection that maps pixels of a target of that size onto it
        // one to one, y down, as the 2-D projection does the content onto
        // the window: for drawing into a render target of its own size.
        mt::mat4f getProjection2D( const mt::vec2f & _size ) const;

        // 0 to 1: how far the content grows into the horizontal letterbox bars.
        void setRenderFactor( float _factor );

        // Images. Sizes are rounded to the nearest whole pixel. All images
        // together may claim 512 MB (four bytes a pixel): one that would
        // pass it is not made (null and one log line).
        RenderImageInterface * createImage( const std::string & _name, float _width, float _height, PixelFormat _format );
        RenderImageInterface * createRenderTargetImage( const std::string & _name, const mt::vec2f & _size );

        // The render system's image of that name, or one decoded from the
        // file of that name; null (and one log line) when it cannot be read.
        RenderImageInterface * loadImage( const std::string & _name );

        // Encodes the image into the file through the encoder registered for
        // its extension; false (and one log line) on failure.
        bool saveImage( RenderImageInterface * _image, const std::string & _name );

        void releaseImage( RenderImageInterface * _image );

        // Copies the rectangle (window pixels) of the back buffer into the image.
        void screenshot( RenderImageInterface * _image, const mt::vec4f & _rect );

        void swapBuffers();
        void setTextureFiltering( bool _filter );
        void onWindowClose();
        void onWindowMovedOrResized();
        void render();
        void frameStarted();

        LightInterface * createLight( const std::string & _name );
        void releaseLight( LightInterface * _light );

        // The smallest display mode of the aspect (within 0.01) that holds the
        // resolution; 0 x 0 when there is none.
        Resolution getBestDisplayResolution( const Resolution & _resolution, float _aspect );

        void onDeviceRestored() override;

    public:
        // A new empty object that the caller keeps and hands to renderObject
        // every frame.
        RenderObject * createRenderObject();

        // Removes the object from the engine and deletes it; null does nothing.
        void releaseRenderObject( RenderObject * _object );

        // Queues the object for this frame; it must stay alive and unchanged
        // until endScene.
        void renderObject( RenderObject * _object );

        // Starts the frame's queue; the render system is not called.
        void beginScene();

        // Fills the buffers and replays the queue through the render system.
        void endScene();

        void beginLayer2D();
        void endLayer2D();

        // Following objects go to the 3-D buffers until the next beginLayer2D.
        void beginLayer3D();

        // Queued state changes. A render target switched to with the clear
        // flag is cleared at its first such use in a frame (by the render
        // system); without it, it keeps what was drawn into it before.
        void setRenderTarget( const std::string & _name, bool _clear );
        void setRenderArea( const mt::vec4f & _area );
        void setWorldMatrix( const mt::mat4f & _matrix );
        void setViewMatrix( const mt::mat4f & _matrix );
        void setProjectionMatrix( const mt::mat4f & _matrix );

        // Indexed draws issued by the last endScene.
        unsigned int getNumDIP() const;

    private:
        struct BufferPair
        {
            unsigned int vertexBuffer = 0;
            unsigned int indexBuffer = 0;
        };

    private:
        void recalcRenderArea_( const Resolution & _resolution );
        void setProjectionMatrix2D_( float _left, float _right, float _bottom, float _top, float _near, float _far );
        mt::mat4f makeProjection2D_( float _left, float _right, float _bottom, float _top, float _near, float _far ) const;
        void setRenderSystemDefaults_();

        void renderPass_( RenderPass & _pass, unsigned int _baseVertex, unsigned int _verticesNum );

    private:
        RenderSystemInterface * m_interface;
        RenderEngineHost * m_host;

        bool m_windowCreated;
        bool m_fullscreen;
        float m_renderFactor;
        Resolution m_contentResolution;
        Resolution m_windowResolution;
        mt::vec4f m_renderArea;
        float m_barHeight;

        mt::mat4f m_projection2D;
        mt::mat4f m_currentProjection;
        mt::mat4f m_areaProjection;
        mt::mat4f m_worldMatrix;
        mt::mat4f m_viewTransform;

        RenderQueue m_queue;
        float m_currentDepth;

        BufferPair m_pair2D;
        BufferPair m_pair3D;
        // The pair last set in the render system.
        BufferPair m_currentPair;
        bool m_layer3D;

        // Set while the queue holds a world matrix that a following 2-D layer
        // must not be drawn through.
        bool m_worldMatrixQueued;

        std::string m_currentRenderTarget;

        RenderStateCache m_stateCache;
        ImageMemoryBudget m_imageBudget;

        unsigned int m_numDIP;
    };
}
