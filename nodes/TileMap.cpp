/*
 * Draws a grid of tiles taken from a tile map resource and keeps one child node for the map's
 * collision. Compiling fetches the resource, rebuilds the collision child and sorts the tiles into
 * batches by texture, each with its own render object and finished indices. The vertices are
 * filled only at the next drawing, because they depend on the world matrix; a move of the node
 * just marks them stale. Releasing gives back the render objects first and the resource after
 * them.
 */
#include "nodes/TileMap.h"

#include "resources/HeldResource.h"

#include "nodes/TileMapBody.h"

#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "mt/mat3f.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTileMap.h"

#include <map>

namespace Tovik
{
    namespace
    {
        // A render object's indices are 16 bits: 4 vertices a tile.
        const std::size_t s_maxBatchTiles = 16384;
    }

    // Lets a render pass, which points to an image source and not to a texture, use a single
    // texture: the same image is returned for whatever frame is asked.
    TileMap::TileImage::TileImage( RenderImageInterface * _image )
        : m_image( _image )
    {
    }

    RenderImageInterface * TileMap::TileImage::getImage( unsigned int _frame ) const
    {
        (void)_frame;
        return m_image;
    }

    // The object stays null while tiles are being collected; makeBatches_ creates it once the
    // number of tiles is known.
    TileMap::TileBatch::TileBatch( RenderImageInterface * _image )
        : image( _image )
        , object( nullptr )
    {
    }

    TileMap::TileMap()
        : m_resourceTileMap( nullptr )
        , m_width( 0 )
        , m_height( 0 )
        , m_invalidTiles( true )
    {
    }

    // After a release the list is already empty and this does nothing.
    TileMap::~TileMap()
    {
        this->releaseBatches_();
    }

    void * TileMap::genObject( void * _data )
    {
        (void)_data;
        TileMap * tileMap = new TileMap();
        tileMap->setType( "TileMap" );
        // The void pointer forgets the type, so it has to carry the Node address for a caller that
        // casts it back to Node.
        return static_cast<Node *>( tileMap );
    }

    void TileMap::loader( XmlElement * _element )
    {
        Node::loader( _element );
        // The name is only stored here; the resource is looked up at the next compile.
        if( _element != nullptr && _element->compareTitle( "TileMap" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceName );
        }
    }

    const std::string & TileMap::getResourceName() const
    {
        return m_resourceName;
    }

    unsigned int TileMap::getWidth() const
    {
        return m_width;
    }

    unsigned int TileMap::getHeight() const
    {
        return m_height;
    }

    bool TileMap::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        // A resource of another kind under that name is given back at once.
        m_resourceTileMap = resources != nullptr ? resources->getResourceT<ResourceTileMap>( m_resourceName ) : nullptr;
        if( m_resourceTileMap == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "TileMap::_compile -> compiling resource \"%s\" failed", m_resourceName.c_str() );
            // The node's compile has just made the collision of an earlier
            // compile again, at the node's place: it holds nothing now.
            if( TileMapBody * body = this->findBody_() )
            {
                body->release();
            }
            return false;
        }

        // Copies, which a release does not reset: the size can still be asked for afterwards, and
        // a failed compile leaves the earlier values.
        m_width = m_resourceTileMap->getWidth();
        m_height = m_resourceTileMap->getHeight();

        this->compileBody_();
        this->makeBatches_();
        return true;
    }

    // Type and name must both match, so a child of another kind that happens to have this name is
    // not taken for the collision.
    TileMapBody * TileMap::findBody_() const
    {
        for( Node * child : m_children )
        {
            TileMapBody * body = dynamic_cast<TileMapBody *>( child );
            if( body != nullptr && body->getName() == "WorldPhysObject" )
            {
                return body;
            }
        }
        return nullptr;
    }

    void TileMap::compileBody_()
    {
        // One child for the node's whole life: a second one would report
        // every contact once more after each compile.
        TileMapBody * body = this->findBody_();
        if( body != nullptr )
        {
            // The node's compile has just compiled it under the node, at the
            // node's place; its body is made again where a new child's is.
            removeChildren( body );
            body->release();
        }
        else
        {
            body = new TileMapBody();
        }

        body->setBoxes( m_resourceTileMap->_getPhysPos(), m_resourceTileMap->_getPhysWidth() );
        // Without a parent its body is made at its own origin, so the boxes
        // lie at the map's positions.
        body->compile();
        // Attached only after its compile; with the parent set earlier, the body would be made at
        // the node's place and not at its own origin.
        addChildren( body );
    }

    // Works in two passes, since a render object's vertex count is known only when all tiles are
    // sorted. The list of batches must be empty on entry, as releaseBatches_ leaves it, because
    // the second pass creates an object for every batch in it. Without a render engine there are
    // no batches, but the compile still succeeds.
    void TileMap::makeBatches_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return;
        }

        // The batch still filling for each texture.
        std::map<RenderImageInterface *, TileBatch *> filling;
        for( unsigned int y = 0; y != m_height; ++y )
        {
            for( unsigned int x = 0; x != m_width; ++x )
            {
                RenderImageInterface * image = m_resourceTileMap->getTile( x, y ).image;
                if( image == nullptr )
                {
                    continue;
                }

                // A reference into the map, null for a texture not met before, so the assignment
                // below also replaces a full batch. With 20000 tiles of one texture the first
                // batch takes 16384 and a second one 3616.
                TileBatch *& batch = filling[image];
                if( batch == nullptr || batch->tiles.size() == s_maxBatchTiles )
                {
                    // This address is kept in the map, and the pass later points to the batch's
                    // image, so the container must not move its elements when it grows.
                    batch = &*m_batches.emplace( m_batches.end(), image );
                }
                batch->tiles.push_back( std::make_pair( x, y ) );
            }
        }

        for( TileBatch & batch : m_batches )
        {
            batch.object = renderEngine->createRenderObject();
            batch.object->vertices.resize( batch.tiles.size() * 4 );

            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            pass.blendSrc = BF_SOURCE_ALPHA;
            pass.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            pass.textureStage[0].image = &batch.image;
            for( std::size_t tile = 0; tile != batch.tiles.size(); ++tile )
            {
                // Stays within 16 bits: the last tile of a full batch is 16383, its first vertex
                // 65532 and its last 65535.
                const uint16_t first = static_cast<uint16_t>( tile * 4 );
                // Two triangles over corners numbered from the top left by way of the top right,
                // the order in which placeTiles_ writes them.
                for( uint16_t corner : { 0, 3, 1, 1, 3, 2 } )
                {
                    pass.indices.push_back( static_cast<uint16_t>( first + corner ) );
                }
            }
            batch.object->passes.push_back( pass );
        }

        // The new vertices have a size but no positions yet.
        m_invalidTiles = true;
    }

    void TileMap::placeTiles_()
    {
        const mt::mat3f & world = getWorldMatrix();
        const float size = m_resourceTileMap != nullptr ? m_resourceTileMap->getTileSize() : 0.f;

        for( TileBatch & batch : m_batches )
        {
            for( std::size_t tile = 0; tile != batch.tiles.size(); ++tile )
            {
                // Tile 3, 2 with a size of 32 spans 96 to 128 across and 64 to 96 down before the
                // world matrix is applied.
                const float left = static_cast<float>( batch.tiles[tile].first ) * size;
                const float top = static_cast<float>( batch.tiles[tile].second ) * size;
                const mt::vec4f uv = m_resourceTileMap->getTile( batch.tiles[tile].first, batch.tiles[tile].second ).uv;

                const float corners[4][4] = {
                    { left, top, uv.x, uv.y },
                    { left + size, top, uv.z, uv.y },
                    { left + size, top + size, uv.z, uv.w },
                    { left, top + size, uv.x, uv.w } };
                for( int i = 0; i != 4; ++i )
                {
                    const mt::vec2f at = mt::mul_v2_m3( mt::vec2f( corners[i][0], corners[i][1] ), world );
                    // The same numbering as the indices in makeBatches_: tile 5 owns vertices 20
                    // to 23.
                    _tVertex & vertex = batch.object->vertices[tile * 4 + i];
                    vertex.pos[0] = at.x;
                    vertex.pos[1] = at.y;
                    vertex.uv[0] = corners[i][2];
                    vertex.uv[1] = corners[i][3];
                }
            }
        }

        m_invalidTiles = false;
    }

    void TileMap::_release()
    {
        Node::_release();
        // Before the resource goes, since placeTiles_ reads the tiles' texture coordinates from it
        // for every batch still listed.
        this->releaseBatches_();

        releaseHeldResource( m_resourceTileMap );
    }

    void TileMap::releaseBatches_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        for( TileBatch & batch : m_batches )
        {
            if( renderEngine != nullptr )
            {
                // Given back while the batch still exists, because the object's pass points to the
                // image inside it.
                renderEngine->releaseRenderObject( batch.object );
            }
        }
        m_batches.clear();
    }

    void TileMap::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();
        // Only a mark, so several moves between two drawings cost one placement.
        m_invalidTiles = true;
    }

    void TileMap::_render( unsigned int _debugMask )
    {
        // Not even the base's outline: the collision child draws its own.
        (void)_debugMask;

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr || m_batches.empty() == true )
        {
            return;
        }

        if( m_invalidTiles == true )
        {
            this->placeTiles_();
        }

        const ColourValue & color = getWorldColor();
        for( TileBatch & batch : m_batches )
        {
            // Set at every drawing: the colour belongs to the pass and not to the vertices, so a
            // change of colour needs no new placement.
            batch.object->passes[0].color = color;
            renderEngine->renderObject( batch.object );
        }
    }

    void TileMap::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );

        // A map of 20 by 10 tiles of size 32 adds the point 640, 320, taken through the world
        // matrix. Without a resource the size is 0 and the point is the node's own origin.
        const float size = m_resourceTileMap != nullptr ? m_resourceTileMap->getTileSize() : 0.f;
        const mt::vec2f corner( static_cast<float>( m_width ) * size, static_cast<float>( m_height ) * size );
        mt::add_internal_point( _box, mt::mul_v2_m3( corner, getWorldMatrix() ) );
    }
}
