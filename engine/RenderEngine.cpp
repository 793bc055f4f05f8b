/*
 * Stands between the engine and the render system: it opens the window, fits the content into it,
 * creates and loads images within a memory budget and turns state changes into queued objects. The
 * content resolution has to be set before the window is created, because the render area, the view
 * transform and the 2-D projection are all computed from it. A change of window mode repeats the
 * fitting and restores the device defaults. Changes of target, area and matrices don't go to the
 * render system directly but are filled into a temporary object from the queue and passed to
 * renderObject.
 */
#include "engine/RenderEngine.h"

#include "engine/RenderEngineHost.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "foundation/LoggerOperator.h"
#include "interfaces/ImageCodecDataInfo.h"
#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"
#include "interfaces/RenderImageInterface.h"
#include "interfaces/RenderSystemInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Tovik
{
    // The target name that stands for the window itself. setRenderArea compares the current target
    // with it to decide whether an area has to be scaled from content pixels to window pixels.
    static const char * s_windowTarget = "Window";

    // Below this an extent of a render area counts as zero.
    static const float s_areaEpsilon = 0.00001f;

    // Bytes that all images together may claim.
    static const unsigned long long s_imageMemoryLimit = 512ull << 20;

    // Room reserved up front in the object list and the frame queue.
    static const size_t s_reservedObjects = 1000;

    // Rounds to the nearest whole pixel with halves going up, so 99.5 gives 100 and 0.4 gives 0.
    // The range tests come before the cast because converting a float that the integer type cannot
    // hold is undefined.
    static unsigned int s_roundToPixels( float _value )
    {
        float rounded = std::floor( _value + 0.5f );

        // Negative and NaN sizes ask for nothing rather than wrapping around;
        // sizes past the type's range (infinity too) ask for the most it
        // holds, which the render system refuses as larger than any texture.
        if( !( rounded > 0.f ) )
        {
            return 0;
        }
        // This is 2 to the power 32, the first value past a 32-bit range. The largest value inside
        // the range, one less, has no exact float and would round up to this one.
        if( rounded >= 4294967296.f )
        {
            return std::numeric_limits<unsigned int>::max();
        }

        return static_cast<unsigned int>( rounded );
    }

    RenderEngine::RenderEngine( RenderSystemInterface * _interface )
        : m_interface( _interface )
        , m_host( nullptr )
        , m_windowCreated( false )
        , m_fullscreen( false )
        , m_renderFactor( 1.f )
        , m_barHeight( 0.f )
        , m_projection2D( mt::mat4f::identity() )
        , m_currentProjection( mt::mat4f::identity() )
        , m_areaProjection( mt::mat4f::identity() )
        , m_worldMatrix( mt::mat4f::identity() )
        , m_viewTransform( mt::mat4f::identity() )
        , m_currentDepth( 1.f )
        , m_layer3D( false )
        , m_worldMatrixQueued( false )
        , m_stateCache( _interface )
        , m_imageBudget( s_imageMemoryLimit )
        , m_numDIP( 0 )
    {
    }

    RenderEngine::~RenderEngine()
    {
    }

    // The host is optional. Without one, setFullscreenMode keeps the last window size and
    // onDeviceRestored does nothing.
    void RenderEngine::setHost( RenderEngineHost * _host )
    {
        m_host = _host;
    }

    bool RenderEngine::initialize()
    {
        m_queue.reserve( s_reservedObjects );

        LogEngine * logEngine = Holder<LogEngine>::get();
        // Without a log engine the render system is initialized with a null log system.
        LogSystemInterface * logSystem = logEngine != nullptr ? logEngine->getInterface() : nullptr;

        return m_interface->initialize( logSystem );
    }

    // Stores the size and passes it on, but recomputes nothing: the render area and view transform
    // follow at the next recalcRenderArea_, the 2-D projection when the window is created.
    void RenderEngine::setContentResolution( const Resolution & _resolution )
    {
        m_contentResolution = _resolution;

        unsigned int size[2] = { _resolution.getWidth(), _resolution.getHeight() };
        m_interface->setContentResolution( size );
    }

    bool RenderEngine::createRenderWindow( const Resolution & _resolution, int _bits, bool _fullscreen, void * _window, int _fsaaType, int _fsaaQuality )
    {
        m_fullscreen = _fullscreen;

        m_windowCreated = m_interface->createRenderWindow( _resolution.getWidth(), _resolution.getHeight()
            , _bits, _fullscreen, _window, _fsaaType, _fsaaQuality );

        // Buffers and defaults need a device, so a failed creation stops here with no render area
        // computed and no current target set.
        if( m_windowCreated == false )
        {
            return false;
        }

        this->recalcRenderArea_( _resolution );

        m_currentRenderTarget = s_windowTarget;

        // The 2-D and the 3-D pair each get buffers of their own, all created with the same
        // BUFFER_SIZE.
        m_pair2D.vertexBuffer = m_interface->createVertexBuffer( BUFFER_SIZE );
        m_pair2D.indexBuffer = m_interface->createIndexBuffer( BUFFER_SIZE );
        m_pair3D.vertexBuffer = m_interface->createVertexBuffer( BUFFER_SIZE );
        m_pair3D.indexBuffer = m_interface->createIndexBuffer( BUFFER_SIZE );

        float cw = static_cast<float>( m_contentResolution.getWidth() );
        float ch = static_cast<float>( m_contentResolution.getHeight() );
        // The projection spans the content size and not the window size, so 2-D drawing uses
        // content pixels whatever the window measures.
        this->setProjectionMatrix2D_( 0.f, cw, 0.f, ch, 0.f, 1.f );
        m_areaProjection = mt::mat4f::identity();

        // Has to follow the projection, which it copies into m_currentProjection and sends to the
        // device.
        this->setRenderSystemDefaults_();

        return true;
    }

    bool RenderEngine::isWindowCreated() const
    {
        return m_windowCreated;
    }

    bool RenderEngine::getFullscreenMode() const
    {
        return m_fullscreen;
    }

    void RenderEngine::setFullscreenMode( bool _fullscreen )
    {
        if( m_fullscreen == _fullscreen )
        {
            return;
        }

        m_fullscreen = _fullscreen;

        // With a host, full screen takes the desktop's size and windowed mode the host's window
        // size. Without one, the size last fitted is kept.
        Resolution resolution = m_windowResolution;
        if( m_host != nullptr )
        {
            resolution = _fullscreen ? m_host->getDesktopResolution() : m_host->getWindowResolution();
        }

        // Before the window exists there is no device to switch, so only the flag and the layout
        // below change.
        if( m_windowCreated == true )
        {
            m_interface->setFullscreenMode( resolution.getWidth(), resolution.getHeight(), _fullscreen );

            if( m_host != nullptr )
            {
                m_host->notifyWindowModeChanged( resolution.getWidth(), resolution.getHeight(), _fullscreen );
            }

            // The switch resets the device, so nothing the cache remembers of
            // it can be trusted.
            m_stateCache.forget();
            // Runs after forget, because it notes the texture addressing it sets and forgetting
            // later would throw that away.
            this->setRenderSystemDefaults_();
        }

        this->recalcRenderArea_( resolution );
    }

    const mt::vec4f & RenderEngine::getRenderArea() const
    {
        return m_renderArea;
    }

    const mt::mat4f & RenderEngine::getViewTransform() const
    {
        return m_viewTransform;
    }

    const Resolution & RenderEngine::getWindowResolution() const
    {
        return m_windowResolution;
    }

    // Centres the content in the window, first at its own size and shrunk only if it doesn't fit,
    // then lets setRenderFactor enlarge it into the bars. Content of 1024 x 768 in a 1920 x 1080
    // window starts as the area (448, 156, 1472, 924), with bars 448 wide and 156 high.
    void RenderEngine::recalcRenderArea_( const Resolution & _resolution )
    {
        float W = static_cast<float>( _resolution.getWidth() );
        float H = static_cast<float>( _resolution.getHeight() );
        float cw = static_cast<float>( m_contentResolution.getWidth() );
        float ch = static_cast<float>( m_contentResolution.getHeight() );

        m_renderArea = mt::vec4f( 0.f, 0.f, W, H );
        m_windowResolution = _resolution;

        // Each of these sizes is used as a divisor further on, directly or through the aspect.
        if( W == 0.f || H == 0.f || cw == 0.f || ch == 0.f )
        {
            // Nothing to fit: the whole window, no bars, the view left alone.
            m_barHeight = 0.f;
            return;
        }

        // rx and ry are the shares of the window's width and height that the content takes. In the
        // 1920 x 1080 example they are about 0.533 and 0.711.
        float rx = cw / W;
        float aspect = cw / ch;
        float yExtent = ch;

        // The content is wider than the window, so it takes the full width and its height follows
        // from the aspect: 1024 x 768 in a window 800 wide becomes 800 x 600.
        if( rx > 1.f )
        {
            yExtent = W / aspect;
            rx = 1.f;
        }

        float ry = yExtent / H;

        // Still too high after the width was settled, so the height rules instead. In an 800 x 400
        // window the 600 rows don't fit, rx becomes 400 * 1.333 / 800, about 0.667, and bars of
        // about 133 remain at the sides.
        if( ry > 1.f )
        {
            rx = H * aspect / W;
            ry = 1.f;
        }

        float barX = ( W - W * rx ) * 0.5f;
        float barY = ( H - H * ry ) * 0.5f;

        m_renderArea = mt::vec4f( barX, barY, W * rx + barX, H * ry + barY );
        m_barHeight = barY;

        // Compares the side bars, scaled by the window's aspect, with the top and bottom bars. In
        // the 1920 x 1080 example this is 252 / 156, about 1.6, which setRenderFactor cuts to 1.
        // Without bars above and below, the factor is 0 and the division is avoided.
        float factor = barY > 0.f ? ( barX / ( W / H ) ) / barY : 0.f;

        this->setRenderFactor( factor );
    }

    // The factor is the share of the top and bottom bars that the content may grow into: 0 leaves
    // the area as fitted, 1 uses the full height. The view transform is rebuilt in either case,
    // which is why recalcRenderArea_ ends with this call.
    void RenderEngine::setRenderFactor( float _factor )
    {
        m_renderFactor = _factor;

        if( m_renderFactor < 0.f )
        {
            LoggerOperator( __FILE__, 2 )( "Warning: RenderFactor Value < 0. Setting to 0" );
            m_renderFactor = 0.f;
        }
        else if( m_renderFactor > 1.f )
        {
            LoggerOperator( __FILE__, 2 )( "Warning: RenderFactor Value > 1. Setting to 1" );
            m_renderFactor = 1.f;
        }

        float cw = static_cast<float>( m_contentResolution.getWidth() );
        float ch = static_cast<float>( m_contentResolution.getHeight() );

        // Without a content size there is nothing to scale from, and the divisions below would
        // fail. The clamped factor is kept all the same.
        if( cw == 0.f || ch == 0.f )
        {
            return;
        }

        float W = static_cast<float>( m_windowResolution.getWidth() );
        float H = static_cast<float>( m_windowResolution.getHeight() );

        float aw = m_renderArea.z - m_renderArea.x;
        float ah = m_renderArea.w - m_renderArea.y;

        if( m_barHeight > 0.f )
        {
            // The height grows by the chosen share of both bars and the width follows the
            // content's aspect. With factor 1 the example goes from 768 to 768 + 2 * 156 = 1080
            // high and to 1440 wide.
            float h = ah + 2.f * ( m_barHeight * m_renderFactor );
            float w = cw * h / ch;

            if( w > W )
            {
                w = W;
            }

            float offX = ( W - w ) * 0.5f;
            float offY = ( H - h ) * 0.5f;

            // The edges are rounded to whole pixels, and the extents are then taken again from the
            // rounded edges so that the view transform matches the area exactly. The example ends
            // as (240, 0, 1680, 1080).
            m_renderArea = mt::vec4f( std::floor( offX + 0.5f ), std::floor( offY + 0.5f )
                , std::floor( w + offX + 0.5f ), std::floor( h + offY + 0.5f ) );

            aw = m_renderArea.z - m_renderArea.x;
            ah = m_renderArea.w - m_renderArea.y;
        }

        // Maps content pixels to window pixels by a scale and then an offset. In the example the
        // scale is 1440 / 1024 = 1.40625, so the content's middle column 512 lands on 512 *
        // 1.40625 + 240 = 960, the middle of the window. The constructor's identity supplies the
        // other entries.
        m_viewTransform[0][0] = aw / cw;
        m_viewTransform[1][1] = ah / ch;
        m_viewTransform[3][0] = m_renderArea.x;
        m_viewTransform[3][1] = m_renderArea.y;
    }

    // Only stores the matrix; it reaches the device when setRenderSystemDefaults_ makes it the
    // current projection.
    void RenderEngine::setProjectionMatrix2D_( float _left, float _right, float _bottom, float _top, float _near, float _far )
    {
        m_projection2D = this->makeProjection2D_( _left, _right, _bottom, _top, _near, _far );
    }

    // Builds the matrix from content pixels to clip space, shifted by the render system's texel
    // offset. Left and right must differ, as must bottom and top, and near and far, since each
    // difference is a divisor.
    mt::mat4f RenderEngine::makeProjection2D_( float _left, float _right, float _bottom, float _top, float _near, float _far ) const
    {
        float tx = m_interface->getTexelOffsetX();
        float ty = m_interface->getTexelOffsetY();

        // y runs down in content pixels and up in clip space.
        mt::mat4f flip = mt::mat4f::identity();
        flip[1][1] = -1.f;

        mt::mat4f shift = mt::mat4f::identity();
        shift[3][0] = -tx;
        // After the flip, y runs from 0 down to -_top, and adding _top brings it back into the
        // range that the projection covers.
        shift[3][1] = _top + ty;

        // The left-handed off-centre orthographic projection.
        mt::mat4f ortho;
        ortho[0][0] = 2.f / ( _right - _left );
        ortho[1][1] = 2.f / ( _top - _bottom );
        ortho[2][2] = 1.f / ( _far - _near );
        ortho[3][0] = ( _left + _right ) / ( _left - _right );
        ortho[3][1] = ( _top + _bottom ) / ( _bottom - _top );
        ortho[3][2] = _near / ( _near - _far );
        ortho[3][3] = 1.f;

        // The translation sits in the fourth row, so points multiply from the left and the flip
        // acts first. With a height of 768 and no texel offset, y = 0 becomes 768 and then 1, the
        // upper edge of clip space, while y = 768 becomes 0 and then -1.
        return flip * shift * ortho;
    }

    // For drawing to a surface of the given size instead of the content size. It changes no state,
    // and neither component may be zero.
    mt::mat4f RenderEngine::getProjection2D( const mt::vec2f & _size ) const
    {
        return this->makeProjection2D_( 0.f, _size.x, 0.f, _size.y, 0.f, 1.f );
    }

    void RenderEngine::setRenderSystemDefaults_()
    {
        m_interface->setVertexBuffer( m_currentPair.vertexBuffer );
        m_interface->setIndexBuffer( m_currentPair.indexBuffer );

        // Drops whatever projection was current and returns to the 2-D one.
        m_currentProjection = m_projection2D;
        m_interface->setProjectionMatrix( m_currentProjection.buff() );

        m_interface->setCullMode( CM_CULL_CW );
        m_interface->setTextureAddressing( 0, TAM_CLAMP, TAM_CLAMP );

        // The addressing was set on the render system directly, past the cache, so the cache has
        // to be told or it would go on from an outdated state.
        m_stateCache.noteTextureAddressing( 0, TAM_CLAMP, TAM_CLAMP );
    }

    RenderImageInterface * RenderEngine::createImage( const std::string & _name, float _width, float _height, PixelFormat _format )
    {
        const unsigned int width = s_roundToPixels( _width ), height = s_roundToPixels( _height );
        // The budget is asked before anything is allocated, and a refusal answers null without
        // reaching the render system. The same rounded size is used for the question, the creation
        // and the booking, so the three can't drift apart.
        if( m_imageBudget.admits( _name, width, height ) == false )
        {
            return nullptr;
        }
        RenderImageInterface * image = m_interface->createImage( _name, width, height, _format );
        m_imageBudget.take( image, width, height );
        return image;
    }

    RenderImageInterface * RenderEngine::createRenderTargetImage( const std::string & _name, const mt::vec2f & _size )
    {
        const unsigned int width = s_roundToPixels( _size.x ), height = s_roundToPixels( _size.y );
        // The same sequence as in createImage: render targets count against the same budget as
        // other images.
        if( m_imageBudget.admits( _name, width, height ) == false )
        {
            return nullptr;
        }
        RenderImageInterface * image = m_interface->createRenderTargetImage( _name, width, height );
        m_imageBudget.take( image, width, height );
        return image;
    }

    // Answers an image the render system already has under this name, or else decodes the file.
    // Null means that there was no decoder, the format was unknown, the budget refused or the
    // render system failed to load it.
    RenderImageInterface * RenderEngine::loadImage( const std::string & _name )
    {
        RenderImageInterface * image = m_interface->getImage( _name );
        if( image != nullptr )
        {
            // take is called here as well as after a fresh load, just as every releaseImage calls
            // give.
            m_imageBudget.take( image, image->getWidth(), image->getHeight() );
            return image;
        }

        DecoderManager * decoderManager = Holder<DecoderManager>::get();

        ImageDecoderInterface * decoder = decoderManager != nullptr
            ? decoderManager->createDecoderT<ImageDecoderInterface>( _name, "Image" )
            : nullptr;

        if( decoder == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Image decoder for file \"%s\" was not found", _name.c_str() );
            return nullptr;
        }

        // The cast relies on the decoder having been requested as an \"Image\" one. The info comes
        // from the decoder, so it is read only while the decoder is held.
        const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( decoder->getCodecDataInfo() );

        if( info->format == PF_UNKNOWN )
        {
            LoggerOperator( __FILE__, 0 )( "Error: Invalid image format \"%s\"", _name.c_str() );
            decoderManager->releaseDecoder( decoder );
            return nullptr;
        }

        // The dimensions are known before the pixels are loaded, so an image that is too large is
        // turned away without that work. From here on, each way out has to release the decoder.
        if( m_imageBudget.admits( _name, info->width, info->height ) == false )
        {
            decoderManager->releaseDecoder( decoder );
            return nullptr;
        }

        image = m_interface->loadImage( _name, decoder );
        // Has to come before releaseDecoder, because the width and height are still read through
        // the decoder's info.
        m_imageBudget.take( image, info->width, info->height );

        decoderManager->releaseDecoder( decoder );

        return image;
    }

    bool RenderEngine::saveImage( RenderImageInterface * _image, const std::string & _name )
    {
        if( _image == nullptr )
        {
            // Nothing to encode; the file is left untouched.
            LoggerOperator( __FILE__, 0 )( "RenderEngine::saveImage : Error while encoding image data" );
            return false;
        }

        EncoderManager * encoderManager = Holder<EncoderManager>::get();

        // The encoder is created before the image is locked, so a name without an encoder leaves
        // the image untouched.
        ImageEncoderInterface * encoder = encoderManager != nullptr
            ? encoderManager->createEncoderT<ImageEncoderInterface>( _name, "Image" )
            : nullptr;

        if( encoder == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "RenderEngine::saveImage : can't create encoder for filename \"%s\"", _name.c_str() );
            return false;
        }

        // Describes a single flat picture without mipmaps, with the size and format taken from the
        // image itself.
        ImageCodecDataInfo info;
        info.size = 0;
        info.height = _image->getHeight();
        info.width = _image->getWidth();
        info.depth = 1;
        info.mipmaps = 0;
        info.flags = 0;
        info.format = _image->getPixelFormat();

        int pitch = 0;
        unsigned char * pixels = _image->lock( &pitch, true );

        if( pixels == nullptr )
        {
            // Only some formats can be locked; there is nothing to read.
            LoggerOperator( __FILE__, 0 )( "RenderEngine::saveImage : Error while encoding image data" );
            encoderManager->releaseEncoder( encoder );
            return false;
        }

        // Rows in the locked memory may be padded, so the encoder is given their real distance in
        // bytes in the upper 16 bits of the options. A pitch of 4096 is passed as 4096 * 65536,
        // combined with the flag.
        encoder->setOptions( ( static_cast<unsigned int>( pitch ) << 16 ) | DF_CUSTOM_PITCH );

        unsigned int bytes = encoder->encode( pixels, &info );

        // The encoder reads straight from the locked memory, so the unlock has to wait until
        // encode has returned.
        _image->unlock();
        encoderManager->releaseEncoder( encoder );

        // The encoder reports the bytes it wrote, and zero counts as failure. Image and encoder
        // are already given back by now, so this exit has nothing left to clean up.
        if( bytes == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "RenderEngine::saveImage : Error while encoding image data" );
            return false;
        }

        return true;
    }

    void RenderEngine::releaseImage( RenderImageInterface * _image )
    {
        // The budget is told first, while the pointer still refers to a live image.
        m_imageBudget.give( _image );
        m_interface->releaseImage( _image );
    }

    void RenderEngine::screenshot( RenderImageInterface * _image, const mt::vec4f & _rect )
    {
        float rect[4] = { _rect.x, _rect.y, _rect.z, _rect.w };
        m_interface->screenshot( _image, rect );
    }

    void RenderEngine::swapBuffers()
    {
        m_interface->swapBuffers();
    }

    void RenderEngine::setTextureFiltering( bool _filter )
    {
        m_interface->setTextureFiltering( _filter );
    }

    void RenderEngine::onWindowClose()
    {
        if( m_windowCreated == true )
        {
            m_interface->onWindowClose();
        }
    }

    void RenderEngine::onWindowMovedOrResized()
    {
    }

    void RenderEngine::render()
    {
        m_interface->render();
    }

    void RenderEngine::frameStarted()
    {
        m_interface->render();
    }

    LightInterface * RenderEngine::createLight( const std::string & _name )
    {
        return m_interface->createLight( _name );
    }

    void RenderEngine::releaseLight( LightInterface * _light )
    {
        m_interface->releaseLight( _light );
    }

    // Finds the lowest listed display mode of the wanted aspect that is at least as high as the
    // resolution and wide enough for it. The answer is 0 x 0 when no mode qualifies, so callers
    // have to test for that.
    Resolution RenderEngine::getBestDisplayResolution( const Resolution & _resolution, float _aspect )
    {
        const std::vector<int> & modes = m_interface->getResolutionList();

        // Heights ascending, each with its widths in list order.
        std::map<int, std::vector<int>> widthsByHeight;

        // The list is flat, with each width followed by its height. The i + 1 test keeps an
        // unpaired last number from being read as a mode.
        for( size_t i = 0; i + 1 < modes.size(); i += 2 )
        {
            int width = modes[i];
            int height = modes[i + 1];

            if( height == 0 )
            {
                continue;
            }

            float aspect = static_cast<float>( width ) / static_cast<float>( height );

            // Listed modes rarely hit an aspect exactly: 1366 / 768 is about 1.7786 and still
            // counts as 16:9, which is about 1.7778.
            if( std::fabs( aspect - _aspect ) < 0.01f )
            {
                widthsByHeight[height].push_back( width );
            }
        }

        // For a height of 768 at 16:9 this is 1365.33, cut to 1365, so a mode of 1366 x 768 is
        // wide enough. Had that mode not been listed, 1920 x 1080 would be the next candidate.
        int neededWidth = static_cast<int>( static_cast<float>( _resolution.getHeight() ) * _aspect );

        // The map is sorted by height, so the walk starts at the first height that is sufficient
        // and the first match is also the lowest.
        for( auto it = widthsByHeight.lower_bound( static_cast<int>( _resolution.getHeight() ) ); it != widthsByHeight.end(); ++it )
        {
            for( int width : it->second )
            {
                if( width >= neededWidth )
                {
                    return Resolution( static_cast<uint32_t>( width ), static_cast<uint32_t>( it->first ) );
                }
            }
        }

        return Resolution( 0, 0 );
    }

    void RenderEngine::onDeviceRestored()
    {
        if( m_host == nullptr )
        {
            return;
        }

        Resolution resolution = m_host->getWindowResolution();
        // The mode itself hasn't changed, so the stored fullscreen flag is reported as it is.
        m_host->notifyWindowModeChanged( resolution.getWidth(), resolution.getHeight(), m_fullscreen );
    }

    void RenderEngine::setRenderTarget( const std::string & _name, bool _clear )
    {
        // Naming the current target again queues nothing, so _clear has no effect in that case.
        if( _name == m_currentRenderTarget )
        {
            return;
        }

        // The name changes at once although the switch itself is passed on as an object, so that a
        // setRenderArea called right after this already judges by the new target.
        m_currentRenderTarget = _name;

        RenderObject * object = m_queue.getTempRenderObject();
        object->setRenderTarget = true;
        object->renderTargetName = _name;
        object->renderTargetClear = _clear;
        this->renderObject( object );
    }

    // Limits drawing to a rectangle, given in content pixels while the window is the target. An
    // area with neither width nor height means a reset: on the window it selects the fitted render
    // area, on another target it is passed on as given.
    void RenderEngine::setRenderArea( const mt::vec4f & _area )
    {
        float width = std::fabs( _area.z - _area.x );
        float height = std::fabs( _area.w - _area.y );

        bool empty = width < s_areaEpsilon && height < s_areaEpsilon;

        if( empty == false && ( width < s_areaEpsilon || height < s_areaEpsilon ) )
        {
            // Its projection would divide by zero.
            LoggerOperator( __FILE__, 0 )( "Warning: RenderEngine::setRenderArea : area (%f, %f, %f, %f) has no width or no height"
                , _area.x, _area.y, _area.z, _area.w );
            return;
        }

        float cw = static_cast<float>( m_contentResolution.getWidth() );
        float ch = static_cast<float>( m_contentResolution.getHeight() );

        mt::vec4f rect = _area;

        if( m_currentRenderTarget == s_windowTarget )
        {
            if( empty == true )
            {
                rect = m_renderArea;
            }
            else
            {
                // Scales by the whole window and not by the fitted area. With content of 1024 x
                // 768 in a 1920 x 1080 window the factors are 1.875 and 1.40625, so (512, 0, 1024,
                // 768) becomes (960, 0, 1920, 1080).
                float sx = static_cast<float>( m_windowResolution.getWidth() ) / cw;
                float sy = static_cast<float>( m_windowResolution.getHeight() ) / ch;

                rect.x *= sx;
                rect.z *= sx;
                rect.y *= sy;
                rect.w *= sy;
            }
        }

        m_areaProjection = mt::mat4f::identity();

        if( empty == false )
        {
            float rw = rect.z - rect.x;
            float rh = rect.w - rect.y;

            // Stretches the rectangle over the full content range, because the projection maps
            // that range onto whatever area is set. For (960, 0, 1920, 1080) the x scale is 1024 /
            // 960 and the offset -1024, so x = 960 goes to 0 and x = 1920 to 1024.
            m_areaProjection[0][0] = cw / rw;
            m_areaProjection[1][1] = ch / rh;
            m_areaProjection[3][0] = -rect.x * cw / rw;
            m_areaProjection[3][1] = -rect.y * ch / rh;
        }

        RenderObject * object = m_queue.getTempRenderObject();
        object->setRenderArea = true;
        object->renderArea = rect;
        object->setProjTransform = true;
        // The area's matrix stands on the left and so acts before the projection. Area and
        // projection travel in one object, since either without the other would draw in the wrong
        // place.
        object->projTransform = m_areaProjection * m_currentProjection;
        this->renderObject( object );
    }

    void RenderEngine::setWorldMatrix( const mt::mat4f & _matrix )
    {
        // The object carries only state: the flag marks which of its fields is meant, and the
        // matrix is copied in, so the caller's may change afterwards.
        RenderObject * object = m_queue.getTempRenderObject();
        object->setWorldTransform = true;
        object->worldTransform = _matrix;
        this->renderObject( object );
    }

    void RenderEngine::setViewMatrix( const mt::mat4f & _matrix )
    {
        RenderObject * object = m_queue.getTempRenderObject();
        object->setViewTransform = true;
        object->viewTransform = _matrix;
        this->renderObject( object );
    }

    void RenderEngine::setProjectionMatrix( const mt::mat4f & _matrix )
    {
        // Passes the matrix as given. Unlike setRenderArea, this method does not multiply in
        // m_areaProjection, so a caller that has limited the area must allow for that in its own
        // matrix.
        RenderObject * object = m_queue.getTempRenderObject();
        object->setProjTransform = true;
        object->projTransform = _matrix;
        this->renderObject( object );
    }
}
