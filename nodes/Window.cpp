/*
 * Lays out and draws nine textured quads as a frame around a client area. Compiling fetches the
 * frame resource, takes the picture sizes from it, creates a render object per piece and builds
 * the quads. After that, size setters and world matrix changes only raise a dirty flag, and the
 * next draw or bounding box update rebuilds corners and texture coordinates. The corners are kept
 * on the node as well as in the render objects, so the box does not depend on a render engine.
 */
#include "nodes/Window.h"

#include "engine/HeldRenderObject.h"

#include "resources/HeldResource.h"

#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "mt/mat3f.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceWindow.h"

#include <cmath>

namespace Tovik
{
    namespace
    {
        // Each piece's texture addressing, u then v: the background repeats
        // both ways, the edges along their side, the corners not at all.
        const ETextureAddressMode s_addressing[Window::PIECE_COUNT][2] = {
            { TAM_WRAP, TAM_WRAP },
            { TAM_CLAMP, TAM_CLAMP },
            { TAM_WRAP, TAM_CLAMP },
            { TAM_CLAMP, TAM_CLAMP },
            { TAM_CLAMP, TAM_WRAP },
            { TAM_CLAMP, TAM_CLAMP },
            { TAM_WRAP, TAM_CLAMP },
            { TAM_CLAMP, TAM_CLAMP },
            { TAM_CLAMP, TAM_WRAP },
        };

        // Corners first, then top, bottom, right, left, and the background
        // last.
        const int s_drawOrder[Window::PIECE_COUNT] = { 1, 3, 5, 7, 2, 6, 4, 8, 0 };

        // How often a picture of that length fits along the side; a piece
        // without a picture is drawn untextured, so once.
        float s_repeat( float _side, float _picture )
        {
            // A 100 pixel side with a 32 pixel picture gives 3.125, so the last repeat is cut off
            // and the picture is not stretched.
            return _picture != 0.f ? _side / _picture : 1.f;
        }
    }

    // Starts with zero tile sizes and null render objects, so that size queries and buildQuads_()
    // find defined values on a node that has not been compiled.
    Window::Window()
        : m_resource( nullptr )
        , m_invalidQuads( true )
        , m_quadsBuilt( false )
        , m_clientSize( 100.f, 100.f )
    {
        for( int piece = 0; piece != PIECE_COUNT; ++piece )
        {
            m_tileSizes[piece] = mt::vec2f( 0.f, 0.f );
            m_uvScales[piece] = mt::vec2f( 1.f, 1.f );
            for( mt::vec2f & corner : m_quads[piece] )
            {
                corner = mt::vec2f( 0.f, 0.f );
            }
            m_renderObjects[piece] = nullptr;
        }
    }

    Window::~Window()
    {
        this->releaseRenderObjects_();
    }

    // The pointer is converted to Node before it becomes void, so whoever receives it has to cast
    // back to Node and not to Window.
    void * Window::genObject( void * _data )
    {
        (void)_data;
        Window * window = new Window();
        window->setType( "Window" );
        return static_cast<Node *>( window );
    }

    void Window::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "WindowResource" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceName );
        }
        else if( _element->compareTitle( "ClientSize" ) == true )
        {
            mt::vec2f size = m_clientSize;
            readAttributeValue( _element, "Value", size );
            this->setClientSize( size );
        }
        else if( _element->compareTitle( "ClientSizeInTiles" ) == true )
        {
            mt::vec2f tiles( 0.f, 0.f );
            readAttributeValue( _element, "Value", tiles );
            this->setClientSizeInTiles( tiles );
        }
    }

    // Nothing is laid out here, so several size changes between two frames cost one rebuild.
    void Window::setClientSize( const mt::vec2f & _size )
    {
        m_clientSize = _size;
        this->invalidateQuads();
    }

    const mt::vec2f & Window::getClientSize() const
    {
        return m_clientSize;
    }

    void Window::setClientSizeInTiles( const mt::vec2f & _tiles )
    {
        if( isCompile() == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: invalid call \"Window::getClientSizeInTiles\". Node not compiled." );
        }

        // With a 32 by 16 background, 3.7 by 2.2 tiles become 3 by 2 and the client size 96 by 32.
        // A background size of zero, as before the first compile, gives a client size of zero.
        const mt::vec2f & background = m_tileSizes[0];
        // The counts are truncated toward zero.
        const float across = std::trunc( _tiles.x );
        const float down = std::trunc( _tiles.y );
        this->setClientSize( mt::vec2f( across * background.x, down * background.y ) );
    }

    mt::vec2f Window::getWindowSize() const
    {
        if( isCompile() == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: invalid call \"Window::getWindowSize\". Node not compiled. ClientSize will be returned" );
        }

        // A client of 100 by 100 with a left-top picture of 8 by 20 and a right-bottom picture of
        // 8 by 8 gives 116 by 128.
        return m_clientSize + m_tileSizes[1] + m_tileSizes[5];
    }

    const mt::vec2f & Window::getTileSize( int _piece ) const
    {
        if( _piece < 0 || _piece >= PIECE_COUNT )
        {
            LoggerOperator( __FILE__, 0 )( "Error: \"Window::getTileSize\" invalid tile argument \"%d\"", _piece );
            return mt::vec2f::zero_v2;
        }

        return m_tileSizes[_piece];
    }

    void Window::invalidateQuads()
    {
        m_invalidQuads = true;
        // The outer corners move with the quads.
        invalidateBoundingBox();
    }

    // The order matters: buildQuads_() reads the tile sizes and writes into the render objects'
    // vertices, so both have to be in place before the last step.
    bool Window::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        // A resource of another kind under that name is given back at once.
        m_resource = resources != nullptr ? resources->getResourceT<ResourceWindow>( m_resourceName ) : nullptr;
        if( m_resource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Window: Error while compiling resources. Resource \"%s\" does not exist", m_resourceName.c_str() );
            return false;
        }

        for( int piece = 0; piece != PIECE_COUNT; ++piece )
        {
            // A piece without image keeps its earlier size.
            if( ResourceImageDefault * image = m_resource->getImage( piece ) )
            {
                m_tileSizes[piece] = image->getSize( 0 );
            }
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // Without a render engine no objects are made and compiling still succeeds; the corners
        // then serve the bounding box alone and _render() returns early.
        for( int piece = 0; piece != PIECE_COUNT && renderEngine != nullptr; ++piece )
        {
            RenderObject * object = renderEngine->createRenderObject();
            object->vertices.resize( 4 );

            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            // Two triangles with the same winding, split along the diagonal from top-right (1) to
            // bottom-left (3).
            pass.indices = { 0, 3, 1, 1, 3, 2 };
            pass.blendSrc = BF_SOURCE_ALPHA;
            pass.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            // A piece without image draws untextured.
            pass.textureStage[0].image = m_resource->getImage( piece );
            pass.textureStage[0].frame = 0;
            pass.textureStage[0].addressU = s_addressing[piece][0];
            pass.textureStage[0].addressV = s_addressing[piece][1];
            object->passes.push_back( pass );

            m_renderObjects[piece] = object;
        }

        this->buildQuads_();
        return true;
    }

    // The passes of the render objects point at images taken from the resource, so the objects are
    // let go before the reference to the resource.
    void Window::_release()
    {
        Node::_release();
        this->releaseRenderObjects_();

        releaseHeldResource( m_resource );
    }

    void Window::releaseRenderObjects_()
    {
        for( RenderObject *& object : m_renderObjects )
        {
            releaseHeldRenderObject( object );
        }
    }

    // The corners are stored in world space, so moving, rotating or scaling the node outdates them
    // even when no size has changed.
    void Window::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();
        m_invalidQuads = true;
    }

    // Lays the pieces out in local space from two picture sizes and the client size, then
    // transforms each corner by the world matrix. The other corner and edge pictures do not affect
    // the layout; they are stretched or repeated to fill the rectangle they get.
    void Window::buildQuads_()
    {
        const float l = m_tileSizes[1].x;
        const float t = m_tileSizes[1].y;
        const float r = m_tileSizes[5].x;
        const float b = m_tileSizes[5].y;
        const float w = m_clientSize.x;
        const float h = m_clientSize.y;

        // Left, top, right, bottom of each piece from the outer top-left corner.
        const float rectangles[PIECE_COUNT][4] = {
            { l, t, l + w, t + h },
            { 0.f, 0.f, l, t },
            { l, 0.f, l + w, t },
            { l + w, 0.f, l + w + r, t },
            { l + w, t, l + w + r, t + h },
            { l + w, t + h, l + w + r, t + h + b },
            { l, t + h, l + w, t + h + b },
            { 0.f, t + h, l, t + h + b },
            { 0.f, t, l, t + h },
        };

        // Edges repeat along the client side and keep 1 across it, which agrees with the clamped
        // axis in s_addressing. The corner pieces keep the factor of 1 from the constructor.
        m_uvScales[0] = mt::vec2f( s_repeat( w, m_tileSizes[0].x ), s_repeat( h, m_tileSizes[0].y ) );
        m_uvScales[2] = mt::vec2f( s_repeat( w, m_tileSizes[2].x ), 1.f );
        m_uvScales[4] = mt::vec2f( 1.f, s_repeat( h, m_tileSizes[4].y ) );
        m_uvScales[6] = mt::vec2f( s_repeat( w, m_tileSizes[6].x ), 1.f );
        m_uvScales[8] = mt::vec2f( 1.f, s_repeat( h, m_tileSizes[8].y ) );

        const mt::mat3f & world = getWorldMatrix();
        for( int piece = 0; piece != PIECE_COUNT; ++piece )
        {
            // With a 100 by 100 client, an 8 by 20 left-top and an 8 by 8 right-bottom picture,
            // piece 5 spans (108, 120) to (116, 128) before the transform.
            const float * rect = rectangles[piece];
            mt::vec2f * quad = m_quads[piece];
            quad[0] = mt::mul_v2_m3( mt::vec2f( rect[0], rect[1] ), world );
            quad[1] = mt::mul_v2_m3( mt::vec2f( rect[2], rect[1] ), world );
            quad[2] = mt::mul_v2_m3( mt::vec2f( rect[2], rect[3] ), world );
            quad[3] = mt::mul_v2_m3( mt::vec2f( rect[0], rect[3] ), world );

            RenderObject * object = m_renderObjects[piece];
            // The corners above are stored even without a render object, because
            // _updateBoundingBox() reads them.
            if( object == nullptr )
            {
                continue;
            }

            const mt::vec2f & scale = m_uvScales[piece];
            // Listed in the corner order of the quad. A factor above 1 runs past the picture's
            // edge and relies on wrapped addressing to repeat it.
            const float uv[4][2] = { { 0.f, 0.f }, { scale.x, 0.f }, { scale.x, scale.y }, { 0.f, scale.y } };
            for( int i = 0; i != 4; ++i )
            {
                _tVertex & vertex = object->vertices[i];
                vertex.pos[0] = quad[i].x;
                vertex.pos[1] = quad[i].y;
                vertex.uv[0] = uv[i][0];
                vertex.uv[1] = uv[i][1];
            }
        }

        m_invalidQuads = false;
        m_quadsBuilt = true;
    }

    void Window::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // _compile() creates the nine objects in one loop, so the first one stands for all of
        // them.
        if( renderEngine == nullptr || m_renderObjects[0] == nullptr )
        {
            return;
        }

        if( m_invalidQuads == true )
        {
            this->buildQuads_();
        }

        const ColourValue & color = getWorldColor();
        for( int piece : s_drawOrder )
        {
            RenderObject * object = m_renderObjects[piece];
            // The colour goes into the pass and not into the vertices, so a colour change needs no
            // rebuild of the quads.
            object->passes[0].color = color;
            renderEngine->renderObject( object );
        }
    }

    void Window::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );

        // The camera tests the box before the quads of a moved or resized
        // frame would be rebuilt for drawing.
        if( m_invalidQuads == true && isCompile() == true )
        {
            this->buildQuads_();
        }

        // Until then the stored corners are all (0, 0) and would pull the box to the world origin.
        if( m_quadsBuilt == false )
        {
            return;
        }

        // The outermost point of each corner piece, clockwise from the top-left. All four are
        // needed, since under rotation any of them can be the extreme one on an axis.
        mt::add_internal_point( _box, m_quads[1][0] );
        mt::add_internal_point( _box, m_quads[3][1] );
        mt::add_internal_point( _box, m_quads[5][2] );
        mt::add_internal_point( _box, m_quads[7][3] );
    }
}
