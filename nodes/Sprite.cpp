/*
 * Turns one frame of an image into a textured quad and hands it to the render engine. Compile
 * takes the image and a render object; from then on updateSprite_() derives size, offset, texture
 * coordinates and blend whenever the frame, crop, mirroring or alignment changes, and marks the
 * corners stale. getVertices() moves the corners into world space only when drawing or the
 * bounding box asks for them, so a changed matrix costs little more than a flag. Colour and crop
 * changes over time advance in _update(), where an event or callback may destroy the sprite; code
 * that goes on after one asks a DeathWatch first.
 */
#include "nodes/Sprite.h"

#include "engine/HeldRenderObject.h"
#include "resources/HeldResource.h"

#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "script/ScriptEngine.h"

#include <cmath>
#include <utility>

namespace Tovik
{
    namespace
    {
        // A crop fraction moved to the nearest whole pixel of a side of that
        // size; a side without pixels keeps it.
        float s_snap( float _fraction, float _size )
        {
            // 0 / 0 below would give NaN, which updateSprite_() would store in m_percent and carry
            // into later frames.
            if( _size == 0.f )
            {
                return _fraction;
            }
            // On a side of 64 pixels, 0.33 covers 21.12 pixels; adding 0.5 and rounding down gives
            // 21, so the result is 21 / 64 = 0.328125.
            return std::floor( _size * _fraction + 0.5f ) / _size;
        }
    }

    // A crop of 0 on all sides with texture coordinates from 0 to 1 means the whole frame. The
    // corners start stale because m_vertices holds nothing computed yet, and no frame counts as
    // valid until updateSprite_() has checked it against an image.
    Sprite::Sprite()
        : m_renderObject( nullptr )
        , m_percentCallback( nullptr )
        , m_imageResource( nullptr )
        , m_currentImageIndex( 0 )
        , m_invalidateVertices( true )
        , m_frameValid( false )
        , m_size( 0.f, 0.f )
        , m_offset( 0.f, 0.f )
        , m_centerAlign( false )
        , m_flipX( false )
        , m_flipY( false )
        , m_alignOffset( 0.f, 0.f )
        , m_percent( 0.f, 0.f, 0.f, 0.f )
        , m_uv( 0.f, 0.f, 1.f, 1.f )
        , m_blendSrc( BF_SOURCE_ALPHA )
        , m_blendDst( BF_ONE_MINUS_SOURCE_ALPHA )
    {
    }

    Sprite::~Sprite()
    {
        // Runs again after _release() has done so, and does the work itself for a sprite destroyed
        // while it still holds its image.
        releaseImage_();

        PyObject * callback = m_percentCallback;
        // The slot is emptied before the reference goes back, since dropping the last one can run
        // script code. A crop change still pending here ends without its callback being called.
        m_percentCallback = nullptr;
        if( callback != nullptr )
        {
            pyshim::decref( callback );
        }
    }

    void * Sprite::genObject( void * _data )
    {
        (void)_data;
        Sprite * sprite = new Sprite();
        sprite->setType( "Sprite" );
        // The cast comes before the pointer loses its type: a void * can't be adjusted between
        // base classes later, so the receiver must turn it back into a Node *, not a Sprite *.
        return static_cast<Node *>( sprite );
    }

    void Sprite::setImageIndex( unsigned int _index )
    {
        // A refusal comes only while an image is held, so the log line may read the frame count
        // from it.
        if( selectImage_( _index ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Sprite %s: image index %u is out of range, resource '%s' has %u frames"
                , getName().c_str(), _index, m_imageResourceName.c_str(), m_imageResource->getCount() );
        }
    }

    bool Sprite::selectImage_( unsigned int _index )
    {
        // Without an image there is no count to check against, so any index is stored;
        // updateSprite_() checks it once an image is there.
        if( m_imageResource != nullptr && _index >= m_imageResource->getCount() )
        {
            return false;
        }
        m_currentImageIndex = _index;
        updateSprite_();
        return true;
    }

    unsigned int Sprite::getImageIndex() const
    {
        return m_currentImageIndex;
    }

    void Sprite::setImageResource( const std::string & _name )
    {
        if( _name == m_imageResourceName )
        {
            // The same image starts again at its first frame, drawn at once,
            // without a recompile.
            m_currentImageIndex = 0;
            updateSprite_();
            return;
        }
        // Both fields must be set before recompile(), because _compile() builds the quad from
        // them. An index of 7 left from the old image would leave a new image of 3 frames undrawn.
        m_currentImageIndex = 0;
        m_imageResourceName = _name;
        recompile();
    }

    mt::vec2f Sprite::getImageSize()
    {
        if( m_imageResource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Sprite %s: Can't get image size, because resource is NULL '%s'"
                , getName().c_str(), m_imageResourceName.c_str() );
            return mt::vec2f( 0.f, 0.f );
        }
        // An index stored before compile or read by the loader is not checked when it is set, so
        // it can still lie outside the image here.
        if( m_currentImageIndex >= m_imageResource->getCount() )
        {
            return mt::vec2f( 0.f, 0.f );
        }
        return m_imageResource->getMaxSize( m_currentImageIndex );
    }

    bool Sprite::getCenterAlign() const
    {
        return m_centerAlign;
    }

    const std::string & Sprite::getImageResource() const
    {
        return m_imageResourceName;
    }

    void Sprite::flip( bool _x )
    {
        if( _x == true )
        {
            m_flipX = !m_flipX;
        }
        else
        {
            m_flipY = !m_flipY;
        }
        // Mirroring swaps texture coordinates and also moves the frame within its maximum size, so
        // the whole quad is derived again.
        updateSprite_();
    }

    void Sprite::setPercentVisibility( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom )
    {
        // With an image held, updateSprite_() replaces these fractions by their snapped values;
        // without one they wait unsnapped. A timed change in progress is not stopped and
        // overwrites them at its next update.
        m_percent = mt::vec4f( _leftTop, _rightBottom );
        updateSprite_();
    }

    unsigned int Sprite::getImageCount()
    {
        if( m_imageResource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Sprite %s: Can't get image count, because resource is NULL '%s'"
                , getName().c_str(), m_imageResourceName.c_str() );
            return 0;
        }
        return m_imageResource->getCount();
    }

    void Sprite::setCenterAlign( bool _centerAlign )
    {
        m_centerAlign = _centerAlign;
        updateSprite_();
    }

    void Sprite::setPercentVisibilityToCb( float _time, const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom, PyObject * _callback )
    {
        // The callable waiting before is replaced uncalled, and its
        // reference goes back.
        if( _callback != nullptr )
        {
            // The new reference is taken before the old one is given back: when the same callable
            // is passed again, the other order could free it in between.
            pyshim::incref( _callback );
        }
        PyObject * previous = m_percentCallback;
        m_percentCallback = _callback;
        if( previous != nullptr )
        {
            pyshim::decref( previous );
        }

        // A change too short or too small applies and calls back at the
        // next update.
        m_percentTween.reset( m_percent, mt::vec4f( _leftTop, _rightBottom ) );
        // The change starts from the crop as it is now. If no run begins, m_percentTween.running
        // stays false, and _update() reads that as already at the target.
        m_percentTween.beginTimedWithDistance( _time );
    }

    void Sprite::setPercentVisibilityToStop()
    {
        if( m_percentCallback == nullptr )
        {
            return;
        }
        // Emptying the callback slot is what ends the change; the crop stays where the last update
        // put it.
        finishPercentCallback_( false );
    }

    void Sprite::finishPercentCallback_( bool _reached )
    {
        PyObject * callback = m_percentCallback;
        // Emptied before the call, so that a callback which starts another crop change finds the
        // slot free and its new callable is not wiped out afterwards.
        m_percentCallback = nullptr;
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        if( engine != nullptr )
        {
            PyObject * object = takeScriptObject_();
            // The callback may destroy the sprite, so from here on only local variables are used.
            // The flag arrives in the script as the integer 1 or 0.
            engine->callFunction( callback, "(Ob)", object, _reached == true ? 1 : 0 );
            engine->decref( object );
        }
        // Given back even when there is no script engine and the callback was never called.
        pyshim::decref( callback );
    }

    void Sprite::setColor( const ColourValue & _color )
    {
        m_color = _color;
    }

    const ColourValue & Sprite::getColor() const
    {
        return m_color;
    }

    const mt::vec2f * Sprite::getVertices()
    {
        if( m_invalidateVertices == false )
        {
            return m_vertices;
        }

        const mt::mat3f & m = getWorldMatrix();
        // a and b are the quad's top and left edges as world vectors, turned and scaled but not
        // moved. With a size of 100 by 50 and a matrix that only moves, they are (100, 0) and (0,
        // 50).
        const mt::vec2f a( m_size.x * m.v0.x, m_size.x * m.v0.y );
        const mt::vec2f b( m_size.y * m.v1.x, m_size.y * m.v1.y );
        // Only this corner needs the full transform; the others are sums. The order is left top,
        // right top, right bottom, left bottom, and both the indices set in _compile() and the
        // texture corners in updateSprite_() depend on it.
        m_vertices[0] = mt::mul_v2_m3( m_offset, m );
        m_vertices[1] = m_vertices[0] + a;
        m_vertices[2] = m_vertices[0] + a + b;
        m_vertices[3] = m_vertices[0] + b;

        // The render object gets its positions here and nowhere else. One made at a later compile
        // is filled because updateSprite_() marks the corners stale again.
        if( m_renderObject != nullptr )
        {
            for( int i = 0; i != 4; ++i )
            {
                m_renderObject->vertices[i].pos[0] = m_vertices[i].x;
                m_renderObject->vertices[i].pos[1] = m_vertices[i].y;
            }
        }

        m_invalidateVertices = false;
        return m_vertices;
    }

    void Sprite::invalidateVertices()
    {
        m_invalidateVertices = true;
    }

    bool Sprite::isInvalidateVertices() const
    {
        return m_invalidateVertices;
    }

    void Sprite::colorTo( const ColourValue & _color, float _time )
    {
        fadeOwnColor_( m_colorTween, m_color, _color, _time );
    }

    void Sprite::setAlpha( float _alpha )
    {
        // A fade in progress writes the whole colour at its next update, and this alpha is lost
        // then.
        m_color.setA( _alpha );
    }

    void Sprite::alphaTo( float _alpha, float _time )
    {
        // The node's fade can raise events, and a script answering one may destroy the sprite
        // before its own fade starts.
        DeathWatch watch( this );
        Node::alphaTo( _alpha, _time );
        if( watch.dead() == true )
        {
            return;
        }
        ColourValue color = m_color;
        color.setA( _alpha );
        // The target keeps the present red, green and blue, so only alpha changes. The qualified
        // name selects this class's fade even if a derived class overrides colorTo().
        Sprite::colorTo( color, _time );
    }

    void Sprite::colorToStop()
    {
        m_colorTween.stop();
        // Raised whether or not a fade was running, and last, because its handler may destroy the
        // node. The colour stays as the last update left it.
        raiseNodeEvent_( EVENT_COLOR_STOP );
    }

    void Sprite::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "ImageMap" ) == true )
        {
            readAttributeValue( _element, "Name", m_imageResourceName );
        }
        else if( _element->compareTitle( "ImageIndex" ) == true )
        {
            // Stored unchecked, since the image is only taken at compile, where updateSprite_()
            // compares the index with the frame count.
            readAttributeValue( _element, "Value", m_currentImageIndex );
        }
        else if( _element->compareTitle( "CenterAlign" ) == true )
        {
            readAttributeValue( _element, "Value", m_centerAlign );
        }
        else if( _element->compareTitle( "BlendSource" ) == true )
        {
            // The number is read into an int that starts at the present factor, so the factor
            // stays if nothing is read. It has to be a value of EBlendFactor, as the cast does not
            // check it.
            int factor = m_blendSrc;
            readAttributeValue( _element, "Value", factor );
            m_blendSrc = static_cast<EBlendFactor>( factor );
        }
        else if( _element->compareTitle( "BlendDest" ) == true )
        {
            int factor = m_blendDst;
            readAttributeValue( _element, "Value", factor );
            m_blendDst = static_cast<EBlendFactor>( factor );
        }
        else if( _element->compareTitle( "Color" ) == true )
        {
            // The node's loader has put the value into the local colour as
            // well, so the sprite draws with it twice.
            readAttributeValue( _element, "Value", m_color );
        }
    }

    bool Sprite::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            // Made before the image is looked up, so each failure below has to go through
            // releaseImage_() to give it back.
            m_renderObject = renderEngine->createRenderObject();
            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            // Two triangles, 0-3-1 and 1-3-2, share the diagonal from right top to left bottom and
            // together cover the quad.
            pass.indices = { 0, 3, 1, 1, 3, 2 };
            pass.textureStages = 1;
            // A render object held by the sprite has this one pass and four vertices from here on;
            // updateSprite_() and _render() index them without checking.
            m_renderObject->passes.push_back( pass );
            m_renderObject->vertices.resize( 4 );
        }

        if( m_imageResourceName.empty() == true )
        {
            releaseImage_();
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        m_imageResource = resources != nullptr ? resources->getResourceT<ResourceImage>( m_imageResourceName ) : nullptr;
        if( m_imageResource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Image resource not found \"%s\"", m_imageResourceName.c_str() );
            releaseImage_();
            return false;
        }

        // Must come after both the image and the render object are in place, as it writes the
        // image, blend and texture coordinates into the pass and vertices.
        updateSprite_();
        if( m_frameValid == false )
        {
            // Drawn only once a frame of the image is chosen.
            LoggerOperator( __FILE__, 0 )( "Sprite %s: image index %u is out of range, resource '%s' has %u frames"
                , getName().c_str(), m_currentImageIndex, m_imageResourceName.c_str(), m_imageResource->getCount() );
        }
        // A wrong index does not fail the compile: the image stays held, and a later
        // setImageIndex() can choose a frame that exists.
        return true;
    }

    void Sprite::_release()
    {
        Node::_release();
        releaseImage_();
    }

    void Sprite::releaseImage_()
    {
        releaseHeldResource( m_imageResource );
        releaseHeldRenderObject( m_renderObject );
        // updateSprite_() returns early without an image and would leave the flag as it was, so it
        // is cleared here.
        m_frameValid = false;
    }

    bool Sprite::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }
        updateSprite_();
        return true;
    }

    void Sprite::_deactivate()
    {
        Node::_deactivate();
    }

    void Sprite::_update( float _timing )
    {
        // A sprite that changes nothing over time calls no script here, and
        // most sprites of a scene are such.
        if( hasTimedChanges_() == false && m_colorTween.running == false && m_percentCallback == nullptr )
        {
            // The node's own update is skipped too, so hasTimedChanges_() has to be true whenever
            // Node::_update() has something to advance.
            return;
        }
        // Every event and callback may destroy the node.
        DeathWatch watch( this );
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        if( m_colorTween.running == true )
        {
            if( m_colorTween.advance( _timing, m_color ) == true )
            {
                // The colour already has its final value when the event is raised. A fade started
                // by the handler takes its first step at the next update.
                raiseNodeEvent_( EVENT_COLOR_END );
                if( watch.dead() == true )
                {
                    return;
                }
            }
        }

        // The callback slot doubles as the sign that a crop change is in progress; while it is
        // empty, nothing here moves the crop.
        if( m_percentCallback == nullptr )
        {
            return;
        }
        // Starting from the target with finished set covers a change that never began to run: it
        // is applied and reported in this one pass.
        mt::vec4f percent = m_percentTween.target;
        bool finished = true;
        if( m_percentTween.running == true )
        {
            finished = m_percentTween.advance( _timing, percent );
        }
        // The tween works on its own values, not on the snapped m_percent. On a 100 pixel side, a
        // step of 0.001 is a tenth of a pixel; fed back through the snapping, each such step would
        // be rounded away and the crop would never move.
        setPercentVisibility( mt::vec2f( percent.x, percent.y ), mt::vec2f( percent.z, percent.w ) );
        if( finished == true )
        {
            finishPercentCallback_( true );
        }
    }

    void Sprite::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( m_renderObject == nullptr || m_imageResource == nullptr || m_frameValid == false || renderEngine == nullptr )
        {
            return;
        }

        RenderPass & pass = m_renderObject->passes[0];
        pass.textureStage[0].frame = m_currentImageIndex;
        // Called for its effect, not its result: if the corners are stale, it recomputes them and
        // copies them into the render object.
        getVertices();
        pass.color = multiplyColours( getWorldColor(), m_color );
        renderEngine->renderObject( m_renderObject );
    }

    void Sprite::_prefetchRender( unsigned int _step ) const
    {
        // The render object, then its pass and vertices, then the pass's
        // indices: what _render and the render queue read of it.
        const RenderObject * object = m_renderObject;
        if( object == nullptr )
        {
            return;
        }
        // The steps count down: 2 asks for the render object itself, 1 for its pass and vertices,
        // and the last for the indices. Each step reads memory the one before asked for, so the
        // order matters.
        if( _step == 2 )
        {
            const char * bytes = reinterpret_cast<const char *>( object );
            __builtin_prefetch( bytes );
            __builtin_prefetch( bytes + 64 );
            return;
        }
        if( object->passes.empty() == true )
        {
            return;
        }
        const RenderPass & pass = object->passes.front();
        if( _step == 1 )
        {
            // The pass's fields up to its first texture stage.
            const char * bytes = reinterpret_cast<const char *>( &pass );
            __builtin_prefetch( bytes );
            __builtin_prefetch( bytes + 64 );
            // One byte before the second stage is the last byte of the first, so this reaches the
            // end of the only stage the sprite uses.
            __builtin_prefetch( reinterpret_cast<const char *>( &pass.textureStage[1] ) - 1 );
            if( object->vertices.empty() == false )
            {
                const char * vertices = reinterpret_cast<const char *>( object->vertices.data() );
                __builtin_prefetch( vertices );
                __builtin_prefetch( vertices + object->vertices.size() * sizeof( _tVertex ) - 1 );
            }
            return;
        }
        if( pass.indices.empty() == false )
        {
            __builtin_prefetch( pass.indices.data() );
        }
        if( pass.batchIndices.empty() == false )
        {
            __builtin_prefetch( pass.batchIndices.data() );
        }
    }

    void Sprite::_invalidateWorldMatrix()
    {
        // The node's own part flags this box and its ancestors' stale.
        Node::_invalidateWorldMatrix();
        // Size, offset and texture coordinates do not depend on the matrix, so marking the corners
        // is enough.
        m_invalidateVertices = true;
    }

    void Sprite::_updateBoundingBox( mt::box2f & _box )
    {
        // The box starts at the first corner and grows by the other three, so it also encloses a
        // turned quad. Before any image was held, size and offset are 0 and the box is the single
        // point of the node's position.
        const mt::vec2f * vertices = getVertices();
        mt::reset_box2f( _box, vertices[0] );
        for( int i = 1; i != 4; ++i )
        {
            mt::add_internal_point( _box, vertices[i] );
        }
    }

    void Sprite::_setListener()
    {
        Node::_setListener();
    }

    void Sprite::updateSprite_()
    {
        // Setters called without an image only store their values; _compile() comes back here to
        // apply them.
        if( m_imageResource == nullptr )
        {
            return;
        }

        const unsigned int f = m_currentImageIndex;
        m_frameValid = f < m_imageResource->getCount();
        if( m_frameValid == false )
        {
            return;
        }

        // An opaque frame drawn with the default blend needs no blending;
        // the sprite keeps the cheaper pair from then on.
        if( m_blendSrc == BF_SOURCE_ALPHA && m_blendDst == BF_ONE_MINUS_SOURCE_ALPHA && m_imageResource->isAlpha( f ) == false )
        {
            m_blendSrc = BF_ONE;
            m_blendDst = BF_ZERO;
        }

        const mt::vec2f & size = m_imageResource->getSize( f );
        const mt::vec2f & maxSize = m_imageResource->getMaxSize( f );
        const float sx = size.x;
        const float sy = size.y;

        // Written back into m_percent, so a later frame of another size snaps the already snapped
        // value again. Left and right use the width, top and bottom the height.
        m_percent.x = s_snap( m_percent.x, sx );
        m_percent.z = s_snap( m_percent.z, sx );
        m_percent.y = s_snap( m_percent.y, sy );
        m_percent.w = s_snap( m_percent.w, sy );
        const float px = m_percent.x;
        const float py = m_percent.y;
        const float pz = m_percent.z;
        const float pw = m_percent.w;

        // The factors multiply because the right crop is a share of what the left one leaves: 100
        // pixels with 0.2 from the left and 0.5 from the right give 100 * 0.8 * 0.5 = 40.
        m_size = mt::vec2f( sx * ( 1.f - px ) * ( 1.f - pz ), sy * ( 1.f - py ) * ( 1.f - pw ) );

        m_alignOffset = mt::vec2f( 0.f, 0.f );
        if( m_centerAlign == true )
        {
            // Taken from the maximum size, so frames trimmed differently keep a common centre. The
            // rounding keeps the quad on whole pixels: widths of 100 and 101 both give -50.
            m_alignOffset = mt::vec2f( std::floor( -0.5f * maxSize.x + 0.5f ), std::floor( -0.5f * maxSize.y + 0.5f ) );
        }

        mt::vec2f offset = m_imageResource->getOffset( f );
        if( m_flipX == true )
        {
            // Mirrors the frame's place inside its maximum size: a frame 60 wide at offset 10 of
            // 100 moves to 100 - 70 = 30, so the gap of 30 on its right is now on its left.
            offset.x = maxSize.x - ( offset.x + sx );
        }
        if( m_flipY == true )
        {
            offset.y = maxSize.y - ( offset.y + sy );
        }
        // Cropping from the left or top moves the quad's origin by the pixels cut: a width of 60
        // with 0.25 cut starts 15 pixels further right.
        m_offset = mt::vec2f( offset.x + m_alignOffset.x + sx * px, offset.y + m_alignOffset.y + sy * py );

        // The right and bottom edges move towards the left and top edges
        // already moved.
        const mt::vec4f & uv = m_imageResource->getUV( f );
        // With u from 0.2 to 0.6, 0.25 cut from the left and 0.5 from the right, left becomes 0.3
        // and right 0.45. That is 0.375 of the range, the same share as 0.75 * 0.5 in the size.
        const float left = uv.x * ( 1.f - px ) + uv.z * px;
        const float top = uv.y * ( 1.f - py ) + uv.w * py;
        const float right = uv.z * ( 1.f - pz ) + left * pz;
        const float bottom = uv.w * ( 1.f - pw ) + top * pw;
        m_uv = mt::vec4f( left, top, right, bottom );
        if( m_flipX == true )
        {
            // Swapping the coordinates mirrors the picture while the corners keep their order and
            // places. It follows the crop, which expects left and right unswapped.
            std::swap( m_uv.x, m_uv.z );
        }
        if( m_flipY == true )
        {
            std::swap( m_uv.y, m_uv.w );
        }

        if( m_renderObject != nullptr )
        {
            RenderPass & pass = m_renderObject->passes[0];
            pass.textureStage[0].image = m_imageResource;
            pass.blendSrc = m_blendSrc;
            pass.blendDst = m_blendDst;

            // In the corner order of getVertices(), so each texture corner meets its own position.
            const float corners[4][2] = {
                { m_uv.x, m_uv.y }, { m_uv.z, m_uv.y }, { m_uv.z, m_uv.w }, { m_uv.x, m_uv.w } };
            for( int i = 0; i != 4; ++i )
            {
                m_renderObject->vertices[i].uv[0] = corners[i][0];
                m_renderObject->vertices[i].uv[1] = corners[i][1];
            }
        }

        // Size and offset may have changed, so box and corners are computed anew when next asked
        // for; until then the render object keeps its old positions.
        invalidateBoundingBox();
        m_invalidateVertices = true;
    }
}
