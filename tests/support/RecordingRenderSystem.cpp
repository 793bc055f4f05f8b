/*
 * Records what a renderer is asked to do without drawing anything: each call made through the
 * interface is appended to a log, and the state it sets is kept beside it. Buffers and images are
 * real memory, reached by handle or by name, so the calling code can lock and fill them.
 * drawIndexedPrimitive copies the current state into a draw record, so the order of setters and
 * draws matters. Images are shared by name and counted by reference, and beginScene resets the
 * render target for each frame.
 */
#include "tests/support/RecordingRenderSystem.h"

#include "interfaces/ImageCodecDataInfo.h"
#include "interfaces/ImageDecoderInterface.h"

#include <algorithm>
#include <sstream>

namespace TovikTest
{
    static const std::vector<float> s_identity = {
        1.f, 0.f, 0.f, 0.f,
        0.f, 1.f, 0.f, 0.f,
        0.f, 0.f, 1.f, 0.f,
        0.f, 0.f, 0.f, 1.f };

    // These formats take 4 bytes a pixel, which the pitch and the pixel store below rely on.
    // Images of other formats get no pixels and cannot be locked.
    static bool s_isLockable( Tovik::PixelFormat _format )
    {
        switch( _format )
        {
        case Tovik::PF_A8R8G8B8:
        case Tovik::PF_X8R8G8B8:
        case Tovik::PF_A8B8G8R8:
        case Tovik::PF_X8B8G8R8:
        case Tovik::PF_B8G8R8A8:
        case Tovik::PF_R8G8B8A8:
            return true;
        default:
            return false;
        }
    }

    static std::vector<double> s_floats( const float * _values, size_t _count )
    {
        return std::vector<double>( _values, _values + _count );
    }

    // The buffers' memory for writing; null for an unknown handle or while
    // locks are set to fail.
    template<class Buffers>
    static void * s_lockBuffer( Buffers & _buffers, unsigned int _handle, bool _fails )
    {
        // Vertex and index buffers share this code. A failed lock leaves the locked flag as it
        // was. The pointer goes straight into the buffer's own vector and lasts until that buffer
        // is released.
        auto found = _buffers.find( _handle );
        if( _fails == true || found == _buffers.end() )
        {
            return nullptr;
        }

        found->second.locked = true;

        return found->second.data.data();
    }

    template<class Buffers>
    static void s_unlockBuffer( Buffers & _buffers, unsigned int _handle )
    {
        auto found = _buffers.find( _handle );
        if( found != _buffers.end() )
        {
            found->second.locked = false;
        }
    }

    RecordingImage::RecordingImage( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format, bool _renderTarget )
        : m_name( _name )
        , m_width( _width )
        , m_height( _height )
        , m_format( _format )
        , m_renderTarget( _renderTarget )
    {
        if( s_isLockable( _format ) == true )
        {
            m_pitch = static_cast<int>( _width * 4 );
            m_pixels.assign( static_cast<size_t>( m_pitch ) * _height, 0 );
        }
    }

    unsigned int RecordingImage::getWidth()
    {
        return m_width;
    }

    unsigned int RecordingImage::getHeight()
    {
        return m_height;
    }

    const std::string & RecordingImage::getDescription()
    {
        return m_name;
    }

    // Gives direct access to the pixels. Only a lock that succeeds sets the flag, remembers the
    // read-only wish and raises the count, so failed attempts do not show in m_lockCount.
    // Read-only is recorded, not enforced. Step between rows by the pitch, as setPitch can make it
    // wider than width * 4.
    unsigned char * RecordingImage::lock( int * _pitch, bool _readOnly )
    {
        if( m_lockFails == true || s_isLockable( m_format ) == false || m_pixels.empty() == true )
        {
            return nullptr;
        }

        m_locked = true;
        m_lastLockReadOnly = _readOnly;
        ++m_lockCount;

        if( _pitch != nullptr )
        {
            *_pitch = m_pitch;
        }

        return m_pixels.data();
    }

    void RecordingImage::unlock()
    {
        m_locked = false;
        ++m_unlockCount;
    }

    // A width of 10 needs at least 40 bytes, so 39 is ignored and 64 leaves 24 unused bytes after
    // each row. The pixels are zeroed and may move, so call this before filling the image and not
    // while a pointer from lock is in use.
    void RecordingImage::setPitch( int _pitch )
    {
        if( s_isLockable( m_format ) == false || _pitch < static_cast<int>( m_width * 4 ) )
        {
            return;
        }

        m_pitch = _pitch;
        m_pixels.assign( static_cast<size_t>( m_pitch ) * m_height, 0 );
    }

    Tovik::PixelFormat RecordingImage::getPixelFormat()
    {
        return m_format;
    }

    // Builds text such as setRenderTarget("Window", 1): the quoted text first, then the numbers,
    // then the image. The separator stays empty until something has been written.
    std::string RecordingRenderSystem::Call::describe() const
    {
        std::ostringstream out;
        out << name << "(";

        const char * separator = "";
        if( text.empty() == false )
        {
            out << "\"" << text << "\"";
            separator = ", ";
        }

        for( double arg : args )
        {
            // The stream's default of six significant digits applies, so 4294967295 comes out as
            // 4.29497e+09. Compare args when exact values matter.
            out << separator << arg;
            separator = ", ";
        }

        if( image != nullptr )
        {
            // getDescription is not a const method, hence the cast. The image is read here, so a
            // logged pointer must still be alive.
            out << separator << "image \"" << const_cast<Tovik::RenderImageInterface *>( image )->getDescription() << "\"";
        }

        out << ")";

        return out.str();
    }

    RecordingRenderSystem::RecordingRenderSystem()
        : m_worldMatrix( s_identity )
        , m_viewMatrix( s_identity )
        , m_projectionMatrix( s_identity )
        , m_renderArea( 4, 0.f )
    {
    }

    RecordingRenderSystem::~RecordingRenderSystem()
    {
    }

    // The interface methods all log through here. The returned reference lets the caller attach an
    // image to the entry just added; use it before the next call is logged, because growing the
    // log can move its entries.
    RecordingRenderSystem::Call & RecordingRenderSystem::log_( const std::string & _name, std::vector<double> _args, const std::string & _text )
    {
        Call call;
        call.name = _name;
        call.args = std::move( _args );
        call.text = _text;

        m_calls.push_back( call );

        return m_calls.back();
    }

    std::vector<std::string> RecordingRenderSystem::callNames() const
    {
        std::vector<std::string> names;
        for( const Call & call : m_calls )
        {
            names.push_back( call.name );
        }

        return names;
    }

    // Starts at the first call of that name. If there is none the whole list comes back, not an
    // empty one.
    std::vector<std::string> RecordingRenderSystem::callNamesFrom( const std::string & _from ) const
    {
        std::vector<std::string> names = this->callNames();

        auto first = std::find( names.begin(), names.end(), _from );
        if( first == names.end() )
        {
            return names;
        }

        return std::vector<std::string>( first, names.end() );
    }

    // The entries are copies, so they outlive clearCalls, but releaseImage does not reset the
    // image pointers in them.
    std::vector<RecordingRenderSystem::Call> RecordingRenderSystem::callsNamed( const std::string & _name ) const
    {
        std::vector<Call> found;
        for( const Call & call : m_calls )
        {
            if( call.name == _name )
            {
                found.push_back( call );
            }
        }

        return found;
    }

    size_t RecordingRenderSystem::count( const std::string & _name ) const
    {
        return static_cast<size_t>( std::count_if( m_calls.begin(), m_calls.end()
            , [&_name]( const Call & _call ) { return _call.name == _name; } ) );
    }

    RecordingRenderSystem::Call RecordingRenderSystem::lastCall( const std::string & _name ) const
    {
        for( auto it = m_calls.rbegin(); it != m_calls.rend(); ++it )
        {
            if( it->name == _name )
            {
                return *it;
            }
        }

        // No match gives a default Call, so check its name before using its other fields.
        return Call();
    }

    // Empties the call log and the draw records only. Buffers, images, matrices and the other
    // current state stay, so a test can set things up first and then look at just the calls that
    // follow.
    void RecordingRenderSystem::clearCalls()
    {
        m_calls.clear();
        m_draws.clear();
    }

    std::string RecordingRenderSystem::dump() const
    {
        std::string text;
        for( const Call & call : m_calls )
        {
            text += call.describe();
            text += "\n";
        }

        return text;
    }

    // Works out which vertices a draw used by adding baseVertex to each index. With baseVertex
    // 100, startIndex 6 and indices 0, 1, 2 stored from position 6, the result is 100, 101, 102.
    // It reads the index buffer as it is now, so indices rewritten after the draw show up, and a
    // released buffer gives an empty list.
    std::vector<unsigned int> RecordingRenderSystem::drawnVertexIndices( const Draw & _draw ) const
    {
        std::vector<unsigned int> indices;

        auto found = m_indexBuffers.find( _draw.indexBuffer );
        if( found == m_indexBuffers.end() )
        {
            return indices;
        }

        const std::vector<uint16_t> & data = found->second.data;
        // Stops at the end of the buffer: 8 stored indices with startIndex 6 and indexCount 6 give
        // 2 results.
        for( unsigned int i = 0; i != _draw.indexCount && _draw.startIndex + i < data.size(); ++i )
        {
            indices.push_back( _draw.baseVertex + data[_draw.startIndex + i] );
        }

        return indices;
    }

    bool RecordingRenderSystem::hasVertexBuffer( unsigned int _handle ) const
    {
        return m_vertexBuffers.count( _handle ) != 0;
    }

    bool RecordingRenderSystem::hasIndexBuffer( unsigned int _handle ) const
    {
        return m_indexBuffers.count( _handle ) != 0;
    }

    const std::vector<Tovik::_tVertex> & RecordingRenderSystem::vertexBuffer( unsigned int _handle ) const
    {
        // A reference needs an object to refer to, so unknown handles share one empty vector. A
        // reference to a real buffer ends with its release.
        static const std::vector<Tovik::_tVertex> s_none;

        auto found = m_vertexBuffers.find( _handle );
        return found != m_vertexBuffers.end() ? found->second.data : s_none;
    }

    const std::vector<uint16_t> & RecordingRenderSystem::indexBuffer( unsigned int _handle ) const
    {
        static const std::vector<uint16_t> s_none;

        auto found = m_indexBuffers.find( _handle );
        return found != m_indexBuffers.end() ? found->second.data : s_none;
    }

    bool RecordingRenderSystem::isVertexBufferLocked( unsigned int _handle ) const
    {
        auto found = m_vertexBuffers.find( _handle );
        return found != m_vertexBuffers.end() && found->second.locked;
    }

    bool RecordingRenderSystem::isIndexBufferLocked( unsigned int _handle ) const
    {
        auto found = m_indexBuffers.find( _handle );
        return found != m_indexBuffers.end() && found->second.locked;
    }

    // Unlike getImage this neither logs nor adds a reference, so the caller must not release what
    // it gets.
    RecordingImage * RecordingRenderSystem::findImage( const std::string & _name ) const
    {
        auto found = m_images.find( _name );
        return found != m_images.end() ? found->second.get() : nullptr;
    }

    bool RecordingRenderSystem::initialize( Tovik::LogSystemInterface * _logSystem )
    {
        this->log_( "initialize" );
        m_logSystem = _logSystem;

        return m_initializeResult;
    }

    bool RecordingRenderSystem::createRenderWindow( unsigned int _width, unsigned int _height, int _bits, bool _fullscreen, void * _window, int _fsaaType, int _fsaaQuality )
    {
        (void)_window;
        this->log_( "createRenderWindow", { double( _width ), double( _height ), double( _bits ), double( _fullscreen ), double( _fsaaType ), double( _fsaaQuality ) } );

        if( m_createWindowResult == false )
        {
            return false;
        }

        m_windowCreated = true;
        m_windowWidth = _width;
        m_windowHeight = _height;
        m_fullscreen = _fullscreen;
        m_renderTarget = "Window";

        return true;
    }

    const std::vector<int> & RecordingRenderSystem::getResolutionList()
    {
        this->log_( "getResolutionList" );
        return m_resolutionList;
    }

    float RecordingRenderSystem::getTexelOffsetX()
    {
        this->log_( "getTexelOffsetX" );
        return m_texelOffsetX;
    }

    float RecordingRenderSystem::getTexelOffsetY()
    {
        this->log_( "getTexelOffsetY" );
        return m_texelOffsetY;
    }

    void RecordingRenderSystem::screenshot( Tovik::RenderImageInterface * _image, const float * _rect )
    {
        this->log_( "screenshot", s_floats( _rect, 4 ) ).image = _image;
    }

    void RecordingRenderSystem::render()
    {
        this->log_( "render" );
    }

    void RecordingRenderSystem::setContentResolution( const unsigned int * _resolution )
    {
        this->log_( "setContentResolution", { double( _resolution[0] ), double( _resolution[1] ) } );
        m_contentWidth = _resolution[0];
        m_contentHeight = _resolution[1];
    }

    void RecordingRenderSystem::setProjectionMatrix( const float * _matrix )
    {
        this->log_( "setProjectionMatrix", s_floats( _matrix, 16 ) );
        m_projectionMatrix.assign( _matrix, _matrix + 16 );
    }

    void RecordingRenderSystem::setViewMatrix( const float * _matrix )
    {
        this->log_( "setViewMatrix", s_floats( _matrix, 16 ) );
        m_viewMatrix.assign( _matrix, _matrix + 16 );
    }

    void RecordingRenderSystem::setWorldMatrix( const float * _matrix )
    {
        this->log_( "setWorldMatrix", s_floats( _matrix, 16 ) );
        m_worldMatrix.assign( _matrix, _matrix + 16 );
    }

    unsigned int RecordingRenderSystem::createVertexBuffer( unsigned int _count )
    {
        // Vertex and index buffers take their handles from one counter, so a number does not name
        // a buffer of each kind. The handle is logged as the second argument, after the count.
        unsigned int handle = m_nextHandle++;
        this->log_( "createVertexBuffer", { double( _count ), double( handle ) } );
        m_vertexBuffers[handle].data.resize( _count );

        return handle;
    }

    void RecordingRenderSystem::releaseVertexBuffer( unsigned int _handle )
    {
        this->log_( "releaseVertexBuffer", { double( _handle ) } );
        m_vertexBuffers.erase( _handle );
    }

    void * RecordingRenderSystem::lockVertexBuffer( unsigned int _handle )
    {
        this->log_( "lockVertexBuffer", { double( _handle ) } );
        // The call is logged before the outcome is known, so a lock that is set to fail still
        // appears in the log.
        return s_lockBuffer( m_vertexBuffers, _handle, m_bufferLocksFail );
    }

    void RecordingRenderSystem::unlockVertexBuffer( unsigned int _handle )
    {
        this->log_( "unlockVertexBuffer", { double( _handle ) } );
        s_unlockBuffer( m_vertexBuffers, _handle );
    }

    void RecordingRenderSystem::setVertexBuffer( unsigned int _handle )
    {
        this->log_( "setVertexBuffer", { double( _handle ) } );

        // Handle 0 is logged but the earlier buffer stays bound: setting 5 and then 0 leaves 5.
        // setIndexBuffer differs, as it stores the 0 and so turns off later draws.
        if( _handle != 0 )
        {
            m_vertexBuffer = _handle;
        }
    }

    unsigned int RecordingRenderSystem::createIndexBuffer( unsigned int _count )
    {
        unsigned int handle = m_nextHandle++;
        this->log_( "createIndexBuffer", { double( _count ), double( handle ) } );
        m_indexBuffers[handle].data.resize( _count );

        return handle;
    }

    void RecordingRenderSystem::releaseIndexBuffer( unsigned int _handle )
    {
        this->log_( "releaseIndexBuffer", { double( _handle ) } );
        m_indexBuffers.erase( _handle );
    }

    void * RecordingRenderSystem::lockIndexBuffer( unsigned int _handle )
    {
        this->log_( "lockIndexBuffer", { double( _handle ) } );
        return s_lockBuffer( m_indexBuffers, _handle, m_bufferLocksFail );
    }

    void RecordingRenderSystem::unlockIndexBuffer( unsigned int _handle )
    {
        this->log_( "unlockIndexBuffer", { double( _handle ) } );
        s_unlockBuffer( m_indexBuffers, _handle );
    }

    void RecordingRenderSystem::setIndexBuffer( unsigned int _handle )
    {
        this->log_( "setIndexBuffer", { double( _handle ) } );
        m_indexBuffer = _handle;
    }

    // Logs the call and then takes a snapshot of the state it ran under. The log can hold more
    // draw calls than m_draws has entries, because a call without an index buffer stops before the
    // snapshot.
    void RecordingRenderSystem::drawIndexedPrimitive( Tovik::EPrimitiveType _type, unsigned int _baseVertexIndex, unsigned int _startIndex, unsigned int _verticesNum, unsigned int _indexCount )
    {
        this->log_( "drawIndexedPrimitive", { double( _type ), double( _baseVertexIndex ), double( _startIndex ), double( _verticesNum ), double( _indexCount ) } );

        // With index buffer 0 set, draws do nothing.
        if( m_indexBuffer == 0 )
        {
            return;
        }

        Draw draw;
        draw.type = _type;
        draw.baseVertex = _baseVertexIndex;
        draw.startIndex = _startIndex;
        draw.verticesNum = _verticesNum;
        draw.indexCount = _indexCount;
        // The state is copied, so setters called later do not alter this record. Buffers are kept
        // by handle, so their contents are not frozen.
        draw.vertexBuffer = m_vertexBuffer;
        draw.indexBuffer = m_indexBuffer;
        std::copy( m_textures, m_textures + 8, draw.textures );
        draw.textureFactor = m_textureFactor;
        draw.blendSrc = m_blendSrc;
        draw.blendDst = m_blendDst;
        draw.worldMatrix = m_worldMatrix;
        draw.projectionMatrix = m_projectionMatrix;
        draw.renderArea = m_renderArea;
        draw.renderTarget = m_renderTarget;

        m_draws.push_back( draw );
    }

    void RecordingRenderSystem::setTexture( unsigned int _stage, Tovik::RenderImageInterface * _image )
    {
        this->log_( "setTexture", { double( _stage ) } ).image = _image;

        // Eight stages are tracked. A call for stage 8 or above is logged but must not touch the
        // array.
        if( _stage < 8 )
        {
            m_textures[_stage] = _image;
        }
    }

    void RecordingRenderSystem::setTextureAddressing( unsigned int _stage, Tovik::ETextureAddressMode _modeU, Tovik::ETextureAddressMode _modeV )
    {
        this->log_( "setTextureAddressing", { double( _stage ), double( _modeU ), double( _modeV ) } );

        if( _stage < 8 )
        {
            m_addressU[_stage] = _modeU;
            m_addressV[_stage] = _modeV;
        }
    }

    void RecordingRenderSystem::setTextureFactor( unsigned int _colour )
    {
        this->log_( "setTextureFactor", { double( _colour ) } );
        m_textureFactor = _colour;
    }

    void RecordingRenderSystem::setBlendFactor( Tovik::EBlendFactor _source, Tovik::EBlendFactor _destination )
    {
        this->log_( "setBlendFactor", { double( _source ), double( _destination ) } );
        m_blendSrc = _source;
        m_blendDst = _destination;
    }

    void RecordingRenderSystem::setCullMode( Tovik::ECullMode _mode )
    {
        this->log_( "setCullMode", { double( _mode ) } );
        m_cullMode = _mode;
    }

    // Adds an image or shares the one already there. For a known name the requested size, format
    // and target flag are ignored: asking for 128 x 128 under a name held as 64 x 64 returns the
    // 64 x 64 image. The map owns the image, so callers get a plain pointer that lasts until the
    // last reference is released.
    RecordingImage * RecordingRenderSystem::addImage_( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format, bool _renderTarget )
    {
        RecordingImage * existing = this->findImage( _name );
        if( existing != nullptr )
        {
            // A name already held gives the same image with one more reference.
            ++existing->m_references;
            return existing;
        }

        std::unique_ptr<RecordingImage> image( new RecordingImage( _name, _width, _height, _format, _renderTarget ) );
        RecordingImage * raw = image.get();
        m_images[_name] = std::move( image );

        return raw;
    }

    Tovik::RenderImageInterface * RecordingRenderSystem::createImage( const std::string & _name, unsigned int _width, unsigned int _height, Tovik::PixelFormat _format )
    {
        Call & call = this->log_( "createImage", { double( _width ), double( _height ), double( _format ) }, _name );

        RecordingImage * image = this->addImage_( _name, _width, _height, _format, false );
        call.image = image;

        return image;
    }

    Tovik::RenderImageInterface * RecordingRenderSystem::createRenderTargetImage( const std::string & _name, unsigned int _width, unsigned int _height )
    {
        Call & call = this->log_( "createRenderTargetImage", { double( _width ), double( _height ) }, _name );

        RecordingImage * image = this->addImage_( _name, _width, _height, Tovik::PF_A8R8G8B8, true );
        call.image = image;

        return image;
    }

    Tovik::RenderImageInterface * RecordingRenderSystem::loadImage( const std::string & _name, Tovik::ImageDecoderInterface * _decoder )
    {
        Call & call = this->log_( "loadImage", {}, _name );

        const Tovik::ImageCodecDataInfo * info = _decoder != nullptr
            ? static_cast<const Tovik::ImageCodecDataInfo *>( _decoder->getCodecDataInfo() )
            : nullptr;

        // Without a decoder or its info the size is unknown, so the call fails and no image or
        // reference is added.
        if( info == nullptr )
        {
            return nullptr;
        }

        RecordingImage * image = this->addImage_( _name, info->width, info->height, info->format, false );

        // Images of formats without a pixel store are registered by size only, and the decoder is
        // not asked for data. Otherwise it writes straight into the image, over the old pixels if
        // the name was already held.
        if( image->m_pixels.empty() == false )
        {
            image->m_pixels.resize( static_cast<size_t>( image->m_pitch ) * image->m_height );
            _decoder->decode( image->m_pixels.data(), static_cast<unsigned int>( image->m_pixels.size() ) );
        }

        call.image = image;

        return image;
    }

    // Drops one reference and frees the image when none is left. Creating or loading under a name
    // already held, or finding it with getImage, added a reference, so each of those needs its own
    // release. The pointer is read for its name, so it must not be one that was already freed.
    void RecordingRenderSystem::releaseImage( Tovik::RenderImageInterface * _image )
    {
        this->log_( "releaseImage" ).image = _image;

        if( _image == nullptr )
        {
            return;
        }

        auto found = m_images.find( _image->getDescription() );
        // The name must be known and belong to this very object, otherwise a different image with
        // the same name would lower the wrong count.
        if( found == m_images.end() || found->second.get() != _image )
        {
            return;
        }

        if( --found->second->m_references > 0 )
        {
            return;
        }

        // The log must not point at freed memory.
        for( Call & call : m_calls )
        {
            // This also covers the releaseImage entry made above, so the release that frees an
            // image is logged with no image.
            if( call.image == _image )
            {
                call.image = nullptr;
            }
        }

        m_freedImages.push_back( found->first );
        m_images.erase( found );
    }

    // A hit adds a reference that the caller has to give back with releaseImage. A miss is logged
    // and returns null.
    Tovik::RenderImageInterface * RecordingRenderSystem::getImage( const std::string & _name )
    {
        Call & call = this->log_( "getImage", {}, _name );

        RecordingImage * image = this->findImage( _name );
        if( image != nullptr )
        {
            ++image->m_references;
        }

        call.image = image;

        return image;
    }

    void RecordingRenderSystem::beginScene()
    {
        this->log_( "beginScene" );
        m_inScene = true;
        // Every scene starts on the window, and forgetting the cleared names lets each target be
        // cleared once more.
        m_renderTarget = "Window";
        m_clearedThisFrame.clear();
    }

    void RecordingRenderSystem::endScene()
    {
        this->log_( "endScene" );
        m_inScene = false;
    }

    void RecordingRenderSystem::swapBuffers()
    {
        this->log_( "swapBuffers" );
    }

    // The layer calls change no state, so their pairing and nesting show only in the order of the
    // log.
    void RecordingRenderSystem::beginLayer2D()
    {
        this->log_( "beginLayer2D" );
    }

    void RecordingRenderSystem::endLayer2D()
    {
        this->log_( "endLayer2D" );
    }

    void RecordingRenderSystem::beginLayer3D()
    {
        this->log_( "beginLayer3D" );
    }

    void RecordingRenderSystem::endLayer3D()
    {
        this->log_( "endLayer3D" );
    }

    void RecordingRenderSystem::setRenderArea( const float * _area )
    {
        this->log_( "setRenderArea", s_floats( _area, 4 ) );
        m_renderArea.assign( _area, _area + 4 );
    }

    void RecordingRenderSystem::setFullscreenMode( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        this->log_( "setFullscreenMode", { double( _width ), double( _height ), double( _fullscreen ) } );
        m_windowWidth = _width;
        m_windowHeight = _height;
        m_fullscreen = _fullscreen;
    }

    // Selects the target that later draws record. "Window" is handled before the image lookup, so
    // it needs no image and its clear flag is only logged. A name that is not a render target
    // image leaves the current target as it was, counts a warning and reports it when initialize
    // was given a log system.
    void RecordingRenderSystem::setRenderTarget( const std::string & _name, bool _clear )
    {
        this->log_( "setRenderTarget", { double( _clear ) }, _name );

        if( _name == "Window" )
        {
            m_renderTarget = _name;
            return;
        }

        RecordingImage * image = this->findImage( _name );
        if( image == nullptr || image->isRenderTarget() == false )
        {
            ++m_unknownTargetWarnings;

            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "Warning: render target \"" + _name + "\" does not exist\n", 0 );
            }

            return;
        }

        m_renderTarget = _name;

        // A target is cleared at most once between two beginScene calls: a second call with _clear
        // true keeps what is there. A call with _clear false does not use up that one clear.
        if( _clear == true && std::find( m_clearedThisFrame.begin(), m_clearedThisFrame.end(), _name ) == m_clearedThisFrame.end() )
        {
            m_clearedThisFrame.push_back( _name );
            std::fill( image->m_pixels.begin(), image->m_pixels.end(), 0 );
            ++image->m_clearCount;
        }
    }

    Tovik::LightInterface * RecordingRenderSystem::createLight( const std::string & _name )
    {
        this->log_( "createLight", {}, _name );
        // No light is ever made, so callers have to cope with null.
        return nullptr;
    }

    void RecordingRenderSystem::releaseLight( Tovik::LightInterface * _light )
    {
        (void)_light;
        this->log_( "releaseLight" );
    }

    void RecordingRenderSystem::setTextureFiltering( bool _filter )
    {
        this->log_( "setTextureFiltering", { double( _filter ) } );
        m_textureFiltering = _filter;
    }

    void RecordingRenderSystem::onWindowMovedOrResized()
    {
        this->log_( "onWindowMovedOrResized" );
    }

    void RecordingRenderSystem::onWindowClose()
    {
        this->log_( "onWindowClose" );
    }
}
