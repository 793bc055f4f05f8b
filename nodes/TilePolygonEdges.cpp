/*
 * Draws back images over quads that another node owns and moves. The polygon passes its image
 * pairs and world quads by address; each hand-over drops the batches, and the next render rebuilds
 * them once both are present. Either node may go first: this destructor clears the polygon's
 * pointer, while the polygon clears m_owner before destroying its companion.
 */
#include "nodes/TilePolygonEdges.h"

#include "nodes/TileQuadBatch.h"

namespace Tovik
{
    TilePolygon::TilePolygonEdges::TilePolygonEdges( TilePolygon * _owner )
        : m_owner( _owner )
        , m_images( nullptr )
        , m_quads( nullptr )
        , m_batchesStale( true )
    {
    }

    TilePolygon::TilePolygonEdges::~TilePolygonEdges()
    {
        // Gone with its layer first: the polygon must not reach it again.
        if( m_owner != nullptr )
        {
            m_owner->edgesGone_();
            m_owner = nullptr;
        }
    }

    void TilePolygon::TilePolygonEdges::setImages( const TImagePairs * _images )
    {
        m_images = _images;
        // Dropped at once and not at the next render, since the old batches may point into lists
        // about to be freed.
        m_batches.clear();
        m_batchesStale = true;
    }

    void TilePolygon::TilePolygonEdges::setQuads( const TQuadMap * _quads )
    {
        m_quads = _quads;
        m_batches.clear();
        m_batchesStale = true;
    }

    void TilePolygon::TilePolygonEdges::setBBox( const mt::box2f & _box )
    {
        m_bbox = _box;
    }

    TilePolygon * TilePolygon::TilePolygonEdges::getOwner() const
    {
        return m_owner;
    }

    void TilePolygon::TilePolygonEdges::rebuildBatches_()
    {
        m_batches.clear();
        m_batchesStale = false;
        for( const std::pair<ResourceImage *, ResourceImage *> & pair : *m_images )
        {
            if( pair.second == nullptr )
            {
                continue;
            }
            // Quads are looked up by the front image but drawn with the back one. Declarations
            // sharing a front image therefore each draw over the same full list.
            const TQuadMap::const_iterator quads = m_quads->find( pair.first );
            if( quads != m_quads->end() )
            {
                m_batches.emplace_back( new TileQuadBatch( pair.second, &quads->second, true ) );
            }
        }
    }

    void TilePolygon::TilePolygonEdges::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
        if( m_images == nullptr || m_quads == nullptr )
        {
            return;
        }
        if( m_batchesStale == true )
        {
            rebuildBatches_();
        }
        // The polygon may have moved since the last frame.
        const ColourValue & color = getWorldColor();
        for( const std::unique_ptr<TileQuadBatch> & batch : m_batches )
        {
            batch->place();
            batch->draw( color );
        }
    }

    void TilePolygon::TilePolygonEdges::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );
        // Two opposite corners are enough to take in the whole box.
        mt::add_internal_point( _box, m_bbox.minimum );
        mt::add_internal_point( _box, m_bbox.maximum );
    }
}
