/*
 * Bakes child nodes into a grid of render target tiles and from then on draws only the tiles, so
 * the picture stays while the nodes go. Compiling creates the tiles and one quad for each. Every
 * render draws the present children into the tiles, returns to the scene's target, draws the quads
 * and moves the children under m_letGo. They are destroyed at the next update, deactivation or
 * release, not during the render, because the frame may still use their render objects.
 */
#include "scene/Layer2DAccumulator.h"

#include "scene/Camera2D.h"
#include "scene/Scene.h"
#include "scene/VisitorRenderLayer2DPool.h"
#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "interfaces/RenderImageInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tovik
{
    namespace
    {

        // The side of a tile until the description gives one, in pixels.
        const float s_defaultGridSize = 512.f;

        // A grid beyond these is refused: every tile is a render target
        // with a depth surface of its own, and a description that asks for
        // millions of them would take the machine's memory, or its time.
        const float s_mostTiles = 4096.f;
        // At the default side of 512 a tile has 262144 pixels, so this limit allows 256 tiles; the
        // limit on the count is the tighter one only for sides below 128.
        const float s_mostTilePixels = 8192.f * 8192.f;

        // Counts decimal digits: 9 gives 1, 10 gives 2, 127 gives 3, and zero still gives 1.
        int s_digits( int _value )
        {
            int digits = 1;
            for( ; _value >= 10; _value /= 10 )
            {
                ++digits;
            }
            return digits;
        }
    }

    // A tile is a single still picture, so the frame number makes no difference.
    RenderImageInterface * Layer2DAccumulator::ImageRect::getImage( unsigned int _frame ) const
    {
        (void)_frame;
        return image;
    }

    Layer2DAccumulator::Layer2DAccumulator()
        : m_gridSize( s_defaultGridSize )
        , m_tilesFresh( false )
        , m_letGo( new Node() )
    {
    }

    Layer2DAccumulator::~Layer2DAccumulator()
    {
        // A layer deleted without its release still owns these.
        Node * letGo = m_letGo;
        m_letGo = nullptr;
        // destroy must take the node out of this list, since the loop has no other way to end.
        while( letGo->getChildrenList().empty() == false )
        {
            letGo->getChildrenList().front()->destroy();
        }
        delete letGo;
    }

    void * Layer2DAccumulator::genObject( void * _data )
    {
        (void)_data;
        Layer2DAccumulator * layer = new Layer2DAccumulator();
        layer->setType( "Layer2DAccumulator" );
        return static_cast<Node *>( layer );
    }

    // Set this before the layer is compiled: existing tiles keep their size, while render hands
    // the current value to the visitor.
    void Layer2DAccumulator::setGridSize( float _gridSize )
    {
        m_gridSize = _gridSize;
    }

    float Layer2DAccumulator::getGridSize() const
    {
        return m_gridSize;
    }

    const Layer2DAccumulator::TVectorImageRect & Layer2DAccumulator::getTiles() const
    {
        return m_tiles;
    }

    std::string Layer2DAccumulator::getTileName( int _column, int _row, int _digits ) const
    {
        char suffix[32];
        // Zero padding keeps the names distinct: without it column 1, row 11 and column 11, row 1
        // would both end in 111, while with two digits they end in 0111 and 1101. The limit on
        // tiles keeps each number to four digits, so the buffer is ample.
        std::snprintf( suffix, sizeof( suffix ), "%0*d%0*d", _digits, _column, _digits, _row );
        return "Layer2DAccumulator_" + getName() + "_image_" + suffix;
    }

    bool Layer2DAccumulator::gridValid_() const
    {
        return std::isfinite( m_gridSize ) == true && m_gridSize > 0.f;
    }

    void Layer2DAccumulator::loader( XmlElement * _element )
    {
        Layer2D::loader( _element );
        if( _element == nullptr )
        {
            if( gridValid_() == false )
            {
                // Its tile counts would be meaningless, or endless.
                LoggerOperator( __FILE__, 0 )( "Layer2DAccumulator \"%s\": grid size %f is not positive, the layer has no tiles"
                    , getName().c_str(), static_cast<double>( m_gridSize ) );
            }
            return;
        }
        if( _element->compareTitle( "GridSize" ) == true )
        {
            readAttributeValue( _element, "Value", m_gridSize );
        }
    }

    bool Layer2DAccumulator::_compile()
    {
        buildTiles_();
        // Having no tiles is not a failure: the layer still compiles and merely has no quads to
        // draw.
        return true;
    }

    void Layer2DAccumulator::buildTiles_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // Existing tiles make a repeated call do nothing; a new grid size or layer size takes
        // effect only after releaseTiles_.
        if( renderEngine == nullptr || gridValid_() == false || m_tiles.empty() == false )
        {
            return;
        }

        const float g = m_gridSize;
        // Rounded up so that the grid covers the whole size: 1000 x 600 at a side of 512 needs 2 x
        // 2 tiles. The counts stay floats until the limits are checked, because converting one too
        // large for an int is undefined.
        const float columnsWanted = std::ceil( m_size.x / g );
        const float rowsWanted = std::ceil( m_size.y / g );
        if( std::isfinite( columnsWanted ) == false || std::isfinite( rowsWanted ) == false
            || columnsWanted <= 0.f || rowsWanted <= 0.f )
        {
            // No size: no tiles.
            return;
        }
        if( columnsWanted * rowsWanted > s_mostTiles || columnsWanted * rowsWanted * g * g > s_mostTilePixels )
        {
            LoggerOperator( __FILE__, 0 )( "Layer2DAccumulator \"%s\": %.0f x %.0f tiles of %f pixels are too many, the layer has no tiles"
                , getName().c_str(), static_cast<double>( columnsWanted ), static_cast<double>( rowsWanted ), static_cast<double>( g ) );
            return;
        }

        const int columns = static_cast<int>( columnsWanted );
        const int rows = static_cast<int>( rowsWanted );
        // The largest index decides the width, not the count: 10 columns run from 0 to 9 and need
        // one digit.
        const int digits = s_digits( std::max( columns, rows ) - 1 );

        // Column by column; the last column and row may reach past the size.
        for( int i = 0; i != columns; ++i )
        {
            for( int j = 0; j != rows; ++j )
            {
                RenderImageInterface * image = renderEngine->createRenderTargetImage( getTileName( i, j, digits ), mt::vec2f( g, g ) );
                if( image == nullptr )
                {
                    // The render system has said why; the tile is neither
                    // drawn into nor drawn.
                    continue;
                }
                ImageRect tile;
                tile.minimum = mt::vec2f( static_cast<float>( i ) * g, static_cast<float>( j ) * g );
                tile.maximum = mt::vec2f( static_cast<float>( i + 1 ) * g, static_cast<float>( j + 1 ) * g );
                tile.image = image;
                // A failed image leaves no entry, so a tile's place in the list cannot be worked
                // out from its column and row; its bounds tell where it lies.
                m_tiles.push_back( tile );
            }
        }

        // The quads point at their tiles: made once the list stands.
        for( const ImageRect & tile : m_tiles )
        {
            RenderObject * quad = renderEngine->createRenderObject();
            quad->vertices.resize( 4 );
            const float corners[4][2] = {
                { tile.minimum.x, tile.minimum.y }, { tile.minimum.x + g, tile.minimum.y },
                { tile.minimum.x + g, tile.minimum.y + g }, { tile.minimum.x, tile.minimum.y + g } };
            const float uv[4][2] = { { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f }, { 0.f, 1.f } };
            for( int k = 0; k != 4; ++k )
            {
                quad->vertices[k].pos[0] = corners[k][0];
                quad->vertices[k].pos[1] = corners[k][1];
                quad->vertices[k].uv[0] = uv[k][0];
                quad->vertices[k].uv[1] = uv[k][1];
            }

            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            // The corners run clockwise on the screen from the top left; the two triangles share
            // the edge between corners 1 and 3 and wind the same way.
            pass.indices = { 0, 3, 1, 1, 3, 2 };
            // Tiles are opaque; the layer's colour tints them and its alpha
            // fades them.
            pass.blendSrc = BF_SOURCE_ALPHA;
            pass.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            // Points into m_tiles, so that vector must not grow or be reordered while the quads
            // exist: a reallocation would leave the pointer dangling.
            pass.textureStage[0].image = &tile;
            quad->passes.push_back( pass );

            m_tileObjects.push_back( quad );
        }

        m_tilesFresh = true;
    }

    void Layer2DAccumulator::releaseTiles_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            // The quads go before the tiles, as their passes point at the entries of m_tiles.
            for( RenderObject * quad : m_tileObjects )
            {
                renderEngine->releaseRenderObject( quad );
            }
            for( ImageRect & tile : m_tiles )
            {
                renderEngine->releaseImage( tile.image );
            }
        }
        m_tileObjects.clear();
        m_tiles.clear();
        m_tilesFresh = false;
    }

    // Returns false when this layer died on the way. The caller must then return at once, touching
    // no member and calling no base method.
    bool Layer2DAccumulator::destroyLetGo_()
    {
        // Their deactivation may run scripts, which may destroy this layer.
        DeathWatch watch( this );
        while( m_letGo->getChildrenList().empty() == false )
        {
            m_letGo->getChildrenList().front()->destroy();
            if( watch.dead() == true )
            {
                return false;
            }
        }
        return true;
    }

    void Layer2DAccumulator::_release()
    {
        if( destroyLetGo_() == false )
        {
            return;
        }
        // Reached only with the layer still alive and its former children gone; the base release
        // comes last.
        releaseTiles_();
        Layer2D::_release();
    }

    void Layer2DAccumulator::_deactivate()
    {
        if( destroyLetGo_() == false )
        {
            return;
        }
        Layer2D::_deactivate();
    }

    void Layer2DAccumulator::update( float _timing )
    {
        // The frame that drew them has been shown: their render objects may go.
        if( destroyLetGo_() == false )
        {
            return;
        }
        Layer2D::update( _timing );
    }

    void Layer2DAccumulator::render( unsigned int _debugMask )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        Camera2D * camera = renderCamera();
        // Leaves before beginLayer2D, so the begin and end calls stay paired, and the children
        // remain in place to be drawn into the tiles by a later render.
        if( renderEngine == nullptr || camera == nullptr )
        {
            return;
        }

        renderEngine->beginLayer2D();

        // The position and the viewport are copied before the camera is moved, so the parallax
        // below starts from the real scroll position.
        const mt::vec2f saved = camera->getLocalPosition();
        const Viewport viewport = camera->getViewport();

        if( m_tilesFresh == true )
        {
            // Once, so that what is drawn into them later stays.
            m_tilesFresh = false;
            for( const ImageRect & tile : m_tiles )
            {
                renderEngine->setRenderTarget( tile.image->getDescription(), true );
            }
        }

        VisitorRenderLayer2DPool pool( m_tiles, m_gridSize );
        visitChildren( &pool );

        // Drawing into the tiles can leave one of them as the target, so the scene's own target is
        // selected again before the quads are drawn.
        const std::string target = m_scene != nullptr ? m_scene->getRenderTarget() : std::string( "Window" );
        renderEngine->setRenderTarget( target, true );

        // The layer's parallax moves the camera, whose own stays as it is.
        const mt::vec2f size = viewport.end - viewport.begin;
        // The camera's position is the centre of its view, hence the half size. With begin.x =
        // 200, a width of 1024 and a factor of 0.5 it is 100 + 512 = 612. The view matrix must be
        // read after this.
        camera->setLocalPosition( mt::vec2f( viewport.begin.x * m_factor.x + size.x * 0.5f
            , viewport.begin.y * m_factor.y + size.y * 0.5f ) );
        renderEngine->setViewMatrix( camera->getViewMatrix() );

        // The base version, called by name, only sets the render area; the virtual call after it
        // draws the quads inside that area.
        Layer::_render( _debugMask );
        this->_render( _debugMask );

        // Drawn or not (hidden, inactive), every child goes.
        while( m_children.empty() == false )
        {
            // addChildren has to take the node out of m_children, which is why the loop reads the
            // front anew each time instead of iterating.
            m_letGo->addChildren( m_children.front() );
        }

        renderEngine->endLayer2D();
        // Otherwise the next frame would scale an already scaled position, and the view would
        // drift.
        camera->setLocalPosition( saved );
    }

    void Layer2DAccumulator::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return;
        }
        const ColourValue & color = getWorldColor();
        for( RenderObject * quad : m_tileObjects )
        {
            // Refreshed at every draw, so a change of the layer's colour or alpha shows without
            // rebuilding the quads. buildTiles_ gives each quad exactly one pass.
            quad->passes[0].color = color;
            renderEngine->renderObject( quad );
        }
    }
}
