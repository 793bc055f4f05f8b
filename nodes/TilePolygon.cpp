/*
 * Turns an outline of corners into a textured fill, a physics shape and edge tiles, and keeps
 * world-space copies in step with the node's matrix. Compiling builds local data first (triangles,
 * convex pieces, edge quads), then sizes the world lists, then makes the batches that draw from
 * them, and places everything last. The batches and the companion hold addresses into the world
 * lists, so the lists may be rebuilt only after those holders have let go. A release, and a
 * compile that fails half way, undo the work through the same clearing routine, which therefore
 * has to cope with partly built state.
 */
#include "nodes/TilePolygon.h"

#include "resources/HeldResource.h"

#include "engine/HeldRenderObject.h"

#include "nodes/PolygonDecomposition.h"
#include "nodes/PolygonTriangulation.h"
#include "nodes/TilePolygonEdges.h"
#include "nodes/TileQuadBatch.h"

#include "scene/Layer2D.h"
#include "scene/Scene.h"
#include "scene/XmlAttributeValue.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"
#include "mt/mat3f.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTilePolygon.h"

#include <algorithm>

// The node's life, its fill and its companion; the edge tiles' geometry is
// in TilePolygonQuads.cpp.

namespace Tovik
{
    namespace
    {
        // Room reserved in the fill lists per outline corner.
        const std::size_t s_fillEntriesPerCorner = 5;
    }

    TilePolygon::TilePolygon()
        : m_resource( nullptr )
        , m_plugImage( nullptr )
        , m_edges( nullptr )
        , m_renderObject( nullptr )
    {
    }

    TilePolygon::~TilePolygon()
    {
        // Called directly because a virtual _release no longer reaches this class once the base
        // destructors run.
        clearCompiled_();
        // Its pointers into this node's lists must not outlive them.
        if( m_edges != nullptr )
        {
            // Both links are cut before destroy, so the companion's destructor finds no owner and
            // does not call edgesGone_ on a polygon that is itself being destroyed.
            TilePolygonEdges * edges = m_edges;
            m_edges = nullptr;
            edges->m_owner = nullptr;
            edges->destroy();
        }
    }

    void * TilePolygon::genObject( void * _data )
    {
        (void)_data;
        TilePolygon * polygon = new TilePolygon();
        polygon->setType( "TilePolygon" );
        // The upcast has to come before the conversion to void pointer: a receiver can only cast
        // back to the exact type that was converted, and a base part may sit at another address
        // than the whole object.
        return static_cast<Node *>( polygon );
    }

    void TilePolygon::loader( XmlElement * _element )
    {
        // The rigid body's elements are not read: the body keeps its
        // defaults, a static one.
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Resource" ) == true )
        {
            readAttributeValue( _element, "Value", m_resourceName );
        }
        else if( _element->compareTitle( "Vertex" ) == true )
        {
            // Starts at the origin, so an element whose value leaves it untouched still adds a
            // corner, at (0, 0).
            mt::vec2f vertex( 0.f, 0.f );
            readAttributeValue( _element, "Value", vertex );
            addVertex( vertex );
        }
        else if( _element->compareTitle( "Edge" ) == true )
        {
            readAttributeValue( _element, "Layer", m_edgeLayerName );
        }
    }

    void TilePolygon::addVertex( const mt::vec2f & _vertex )
    {
        // Call order is the outline: each corner joins the next and the last joins the first.
        // Nothing derived is rebuilt here, so a corner added to a compiled polygon takes effect at
        // the next compile.
        m_vertices.push_back( _vertex );
    }

    bool TilePolygon::_compile()
    {
        // Unfreezing runs the compile again on a compiled node.
        clearCompiled_();

        // A missing manager is handled like a missing resource: one log line and a failed compile.
        ResourceManager * resources = Holder<ResourceManager>::get();
        m_resource = resources != nullptr ? resources->getResourceT<ResourceTilePolygon>( m_resourceName ) : nullptr;
        if( m_resource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "TilePolygon compile error: can't get tile polygon resource \"%s\"", m_resourceName.c_str() );
            return false;
        }

        // A simple outline of n corners splits into n - 2 triangles of three entries each. Six
        // corners give 12 entries, well inside the 30 reserved here.
        m_triangles.reserve( m_vertices.size() * s_fillEntriesPerCorner );
        m_uvs.reserve( m_vertices.size() * s_fillEntriesPerCorner );
        // The corner count is tested first, so the triangulation is never asked about a point or a
        // single line.
        if( m_vertices.size() < 3 || mt::triangulate( m_vertices, m_triangles ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "can't triangulate polygon" );
            clearCompiled_();
            return false;
        }

        m_plugImage = m_resource->getPlugImage();
        ResourceImage * fill = m_resource->getImage();
        const mt::vec2f size = fill != nullptr ? fill->getSize( 0 ) : mt::vec2f( 0.f, 0.f );
        // Both sizes are divisors below. A null fill image was given size zero above, so it ends
        // here too.
        if( size.x <= 0.f || size.y <= 0.f )
        {
            LoggerOperator( __FILE__, 0 )( "TilePolygon compile error: resource \"%s\" has no fill image to draw", m_resourceName.c_str() );
            clearCompiled_();
            return false;
        }
        const float invWidth = 1.f / size.x;
        const float invHeight = 1.f / size.y;
        for( const mt::vec2f & corner : m_triangles )
        {
            // Taken from local coordinates, so the picture stays fixed to the node when it moves.
            // With a 64 x 64 image the corner (96, 32) gets (1.5, 0.5), and the wrapping pass
            // turns the part above 1 into a repeat.
            m_uvs.push_back( mt::vec2f( corner.x * invWidth, corner.y * invHeight ) );
        }

        // Fills the shape list inherited from the rigid body, so it has to come before the body's
        // own compile.
        if( mt::decompose_concave( m_vertices, m_shapeList ) == -1 )
        {
            LoggerOperator( __FILE__, 0 )( "can't divide into polygons" );
            clearCompiled_();
            return false;
        }

        if( RigidBody2D::_compile() == false )
        {
            clearCompiled_();
            return false;
        }

        for( const TileDecl & decl : m_resource->getTileDecls() )
        {
            // One pair for each declaration, kept even when an image is null, so the pairs stay in
            // step with the declaration list.
            m_imagePairs.push_back( std::make_pair( decl.image, decl.imageBack ) );
            if( decl.image != nullptr )
            {
                // Indexing alone creates an empty list. An image that no edge ends up using still
                // has an entry for the world maps and batches to refer to.
                m_tileQuads[decl.image];
            }
            if( decl.juncImage != nullptr )
            {
                m_juncQuads[decl.juncImage];
            }
        }

        // The order matters. The local quads must exist before the world lists are sized from
        // them, the companion before it is handed those lists, and the lists before batches take
        // their addresses. The placement comes last because it writes through all of them.
        makeFillRenderObject_();
        proccessEdges_();
        prepareLayerEdges_();
        prepareTransformed_();
        makeEdgeBatches_();
        updatePoints_();

        // Run for its side effect of passing the box on to the companion; the result is dropped.
        // The invalidation after it makes the node work out its own box afresh.
        mt::box2f scratch;
        this->_updateBoundingBox( scratch );
        invalidateBoundingBox();
        return true;
    }

    void TilePolygon::makeFillRenderObject_()
    {
        // Without a render engine the compile still succeeds, and _render then draws nothing
        // because the fill object stays null.
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return;
        }
        m_renderObject = renderEngine->createRenderObject();
        // Opaque, the image repeating.
        RenderPass pass = TileQuadBatch::texturedPass( m_resource->getImage(), BF_ONE, BF_ZERO, TAM_WRAP );
        // The triangles turn counterclockwise in these axes; the renderer
        // draws the other winding.
        for( std::size_t i = 0; i + 2 < m_triangles.size(); i += 3 )
        {
            // The last two corners of each triangle are swapped: entries 3, 4, 5 are indexed as 3,
            // 5, 4.
            pass.indices.push_back( static_cast<uint16_t>( i ) );
            pass.indices.push_back( static_cast<uint16_t>( i + 2 ) );
            pass.indices.push_back( static_cast<uint16_t>( i + 1 ) );
        }
        m_renderObject->passes.push_back( pass );
        // One vertex for each triangle entry, none shared, so vertex k matches m_triangles[k] and
        // m_uvs[k]. updatePoints_ writes the positions and texture coordinates.
        m_renderObject->vertices.resize( m_triangles.size() );
    }

    void TilePolygon::prepareLayerEdges_()
    {
        if( m_edgeLayerName.empty() == true )
        {
            return;
        }
        // A later compile, or one after unfreezing, finds it still there.
        if( m_edges != nullptr )
        {
            m_edges->setImages( &m_imagePairs );
            return;
        }

        // Outside a 2-D layer of a scene there is no layer to look in.
        Layer2D * layer = getLayer();
        Scene * scene = layer != nullptr ? layer->getScene() : nullptr;
        Node * edgeLayer = scene != nullptr ? scene->getChildren( m_edgeLayerName, false ) : nullptr;
        // A missing layer is logged but does not fail the compile: the polygon goes on without a
        // companion, and its back images are not drawn.
        if( edgeLayer == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "TilePolygon compile error: Layer \"%s\" does not exist", m_edgeLayerName.c_str() );
            return;
        }

        TilePolygonEdges * edges = new TilePolygonEdges( this );
        // The layer becomes the owner only when it accepts the node; until then the companion must
        // be deleted here. m_edges is set afterwards, so it never refers to a refused companion.
        if( edgeLayer->addChildren( edges ) == false )
        {
            delete edges;
            return;
        }
        m_edges = edges;
        m_edges->setImages( &m_imagePairs );
        // Compiled again by unfreezing while active: activation has passed.
        if( isActivate() == true )
        {
            m_edges->activate();
        }
    }

    void TilePolygon::prepareTransformed_()
    {
        // Clearing frees the old lists, which is allowed because clearCompiled_ has already
        // dropped the batches that pointed at them. After this the map entries stay where they
        // are, since a std::map does not move its values when others are inserted.
        m_worldTileQuads.clear();
        m_worldJuncQuads.clear();
        for( const TQuadMap::value_type & entry : m_tileQuads )
        {
            m_worldTileQuads[entry.first].resize( entry.second.size() );
        }
        for( const TQuadMap::value_type & entry : m_juncQuads )
        {
            m_worldJuncQuads[entry.first].resize( entry.second.size() );
        }
        m_worldPlugQuads.assign( m_plugQuads.size(), TQuad() );
        m_worldTriangles.assign( m_triangles.size(), mt::vec2f( 0.f, 0.f ) );
        if( m_edges != nullptr )
        {
            m_edges->setQuads( &m_worldTileQuads );
        }
    }

    void TilePolygon::makeEdgeBatches_()
    {
        // In declaration order, so that overlapping tiles of different
        // images always draw alike.
        std::vector<ResourceImage *> tiles;
        std::vector<ResourceImage *> junctions;
        for( const TileDecl & decl : m_resource->getTileDecls() )
        {
            // Declarations sharing an image also share one quad list, so a second batch would draw
            // the same tiles twice. Images A, B, A give one batch for A and one for B, in that
            // order.
            if( decl.image != nullptr && std::find( tiles.begin(), tiles.end(), decl.image ) == tiles.end() )
            {
                tiles.push_back( decl.image );
                m_edgeBatches.emplace_back( new TileQuadBatch( decl.image, &m_worldTileQuads[decl.image], true ) );
            }
            if( decl.juncImage != nullptr && std::find( junctions.begin(), junctions.end(), decl.juncImage ) == junctions.end() )
            {
                junctions.push_back( decl.juncImage );
            }
        }
        // Batches are drawn in list order, so junctions added after the tiles cover the tile ends
        // meeting under them, and plugs come last.
        for( ResourceImage * junction : junctions )
        {
            m_edgeBatches.emplace_back( new TileQuadBatch( junction, &m_worldJuncQuads[junction], false ) );
        }
        if( m_plugImage != nullptr )
        {
            m_edgeBatches.emplace_back( new TileQuadBatch( m_plugImage, &m_worldPlugQuads, false ) );
        }
    }

    // Runs at the end of a compile and again whenever the world matrix changes, even on a node
    // that is not compiled, where the local lists are empty. It overwrites the existing lists in
    // place and does not replace them, because batches and companion keep their addresses.
    void TilePolygon::updatePoints_()
    {
        const mt::mat3f & world = getWorldMatrix();
        auto transform = [&world]( const TQuad & _local, TQuad & _world ) {
            _world.p0 = mt::mul_v2_m3( _local.p0, world );
            _world.p1 = mt::mul_v2_m3( _local.p1, world );
            _world.p2 = mt::mul_v2_m3( _local.p2, world );
            _world.p3 = mt::mul_v2_m3( _local.p3, world );
            // Copied unscaled: a scaled node stretches its tiles and does not fit in more of them.
            _world.repeatU = _local.repeatU;
            _world.repeatV = _local.repeatV;
        };
        auto transformMap = [&transform]( const TQuadMap & _local, TQuadMap & _world ) {
            for( const TQuadMap::value_type & entry : _local )
            {
                // Finds the entry made by prepareTransformed_, already of the right length, so the
                // resize normally changes nothing.
                TQuadList & placed = _world[entry.first];
                placed.resize( entry.second.size() );
                for( std::size_t i = 0; i != entry.second.size(); ++i )
                {
                    transform( entry.second[i], placed[i] );
                }
            }
        };
        transformMap( m_tileQuads, m_worldTileQuads );
        transformMap( m_juncQuads, m_worldJuncQuads );
        m_worldPlugQuads.resize( m_plugQuads.size() );
        for( std::size_t i = 0; i != m_plugQuads.size(); ++i )
        {
            transform( m_plugQuads[i], m_worldPlugQuads[i] );
        }

        m_worldTriangles.resize( m_triangles.size() );
        for( std::size_t k = 0; k != m_triangles.size(); ++k )
        {
            const mt::vec2f placed = mt::mul_v2_m3( m_triangles[k], world );
            m_worldTriangles[k] = placed;
            // The render object is absent before the fill is made and without a render engine.
            // Where it exists, m_uvs is already complete, so index k is valid in it.
            if( m_renderObject != nullptr && k < m_renderObject->vertices.size() )
            {
                _tVertex & vertex = m_renderObject->vertices[k];
                vertex.pos[0] = placed.x;
                vertex.pos[1] = placed.y;
                vertex.uv[0] = m_uvs[k].x;
                vertex.uv[1] = m_uvs[k].y;
            }
        }

        for( const std::unique_ptr<TileQuadBatch> & batch : m_edgeBatches )
        {
            // Has to follow the loops above, since each batch builds its vertices from the world
            // quads they just wrote.
            batch->place();
        }
    }

    void TilePolygon::_invalidateWorldMatrix()
    {
        // The base goes first, so that updatePoints_ reads the new matrix and not the old one.
        Node::_invalidateWorldMatrix();
        invalidateBoundingBox();
        updatePoints_();
    }

    void TilePolygon::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );
        // Before a compile there are no corners to add, and the box stays as the base class made
        // it.
        if( m_triangles.empty() == true )
        {
            return;
        }
        for( const mt::vec2f & corner : m_worldTriangles )
        {
            mt::add_internal_point( _box, corner );
        }
        if( m_edges != nullptr )
        {
            // The companion sits under another parent and cannot see this node's box change, so it
            // is given the new box and told to recompute its own.
            m_edges->setBBox( _box );
            m_edges->invalidateBoundingBox();
        }
    }

    void TilePolygon::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // A frozen polygon gave its fill back.
        if( m_renderObject == nullptr || renderEngine == nullptr )
        {
            return;
        }
        // The colour is fetched for each frame and shared by the fill and all edge batches. The
        // fill is drawn first, so the edge tiles lie over its rim.
        const ColourValue & color = getWorldColor();
        m_renderObject->passes[0].color = color;
        renderEngine->renderObject( m_renderObject );
        for( const std::unique_ptr<TileQuadBatch> & batch : m_edgeBatches )
        {
            batch->draw( color );
        }
    }

    bool TilePolygon::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }
        // The companion is a child of the edge layer, so this node's activation does not reach it
        // by itself. It follows only when the node's own activation succeeded.
        if( m_edges != nullptr )
        {
            m_edges->activate();
        }
        return true;
    }

    void TilePolygon::_deactivate()
    {
        Node::_deactivate();
        if( m_edges != nullptr )
        {
            m_edges->deactivate();
        }
    }

    void TilePolygon::_update( float _timing )
    {
        // Only the body has work here; the quads follow the matrix in _invalidateWorldMatrix.
        RigidBody2D::_update( _timing );
    }

    void TilePolygon::_release()
    {
        clearCompiled_();
    }

    // Also runs at the start of each compile, so it must work on a node that holds nothing yet.
    // The outline, the resource name and the layer name come from loading and are kept for the
    // next compile.
    void TilePolygon::clearCompiled_()
    {
        // The companion draws nothing until the next compile hands it the
        // lists again.
        if( m_edges != nullptr )
        {
            m_edges->setImages( nullptr );
            m_edges->setQuads( nullptr );
        }
        // The batches hold images of the resource, so they go before it is given back.
        m_edgeBatches.clear();

        releaseHeldRenderObject( m_renderObject );
        releaseHeldResource( m_resource );
        m_plugImage = nullptr;

        m_uvs.clear();
        m_triangles.clear();
        m_plugQuads.clear();
        m_juncQuads.clear();
        m_tileQuads.clear();
        m_imagePairs.clear();
        // The next compile decomposes the outline again.
        m_shapeList.clear();
        // Reached even when the body was never compiled, as on the first compile or after a failed
        // triangulation.
        RigidBody2D::_release();
    }

    void TilePolygon::edgesGone_()
    {
        // Only forgets the pointer, because the companion is already being destroyed. The next
        // compile finds null and makes a new one.
        m_edges = nullptr;
    }

    const std::vector<mt::vec2f> & TilePolygon::getVertices() const
    {
        return m_vertices;
    }

    const std::vector<mt::vec2f> & TilePolygon::getTriangles() const
    {
        return m_triangles;
    }

    // Runs parallel to the triangle list: entry k belongs to triangle corner k.
    const std::vector<mt::vec2f> & TilePolygon::getUVs() const
    {
        return m_uvs;
    }

    const std::vector<mt::vec2f> & TilePolygon::getWorldTriangles() const
    {
        return m_worldTriangles;
    }

    const TilePolygon::TQuadMap & TilePolygon::getTileQuads() const
    {
        return m_tileQuads;
    }

    const TilePolygon::TQuadMap & TilePolygon::getJuncQuads() const
    {
        return m_juncQuads;
    }

    const TilePolygon::TQuadList & TilePolygon::getPlugQuads() const
    {
        return m_plugQuads;
    }

    const TilePolygon::TQuadMap & TilePolygon::getWorldTileQuads() const
    {
        return m_worldTileQuads;
    }

    const TilePolygon::TQuadMap & TilePolygon::getWorldJuncQuads() const
    {
        return m_worldJuncQuads;
    }

    const TilePolygon::TQuadList & TilePolygon::getWorldPlugQuads() const
    {
        return m_worldPlugQuads;
    }

    const TilePolygon::TImagePairs & TilePolygon::getImagePairs() const
    {
        return m_imagePairs;
    }

    TilePolygon::TilePolygonEdges * TilePolygon::getEdges() const
    {
        return m_edges;
    }

    const RenderObject * TilePolygon::getRenderObject() const
    {
        return m_renderObject;
    }
}
