#pragma once

#include "nodes/TilePolygon.h"

#include "mt/box2f.h"

#include <memory>
#include <vector>

namespace Tovik
{
    // The companion of a tile polygon in its edge layer: it draws the back
    // images of the polygon's edge tiles there, over the polygon's world
    // tile quads, and carries the polygon's bounding box. It belongs to the
    // layer; the polygon and the companion tell each other when one goes,
    // and a released polygon detaches it (it then draws nothing).
    class TilePolygon::TilePolygonEdges
        : public Node
    {
    public:
        explicit TilePolygonEdges( TilePolygon * _owner );
        ~TilePolygonEdges() override;

    public:
        // Neither is owned; null detaches.
        void setImages( const TImagePairs * _images );
        void setQuads( const TQuadMap * _quads );
        void setBBox( const mt::box2f & _box );

        // The polygon it draws for; null once that is gone.
        TilePolygon * getOwner() const;

    protected:
        // The back images, tinted by this node's world colour; no debug
        // outline.
        void _render( unsigned int _debugMask ) override;
        // Its own world position, grown by the polygon's box.
        void _updateBoundingBox( mt::box2f & _box ) override;

    private:
        friend class TilePolygon;

        void rebuildBatches_();

    private:
        TilePolygon * m_owner;
        const TImagePairs * m_images;
        const TQuadMap * m_quads;
        mt::box2f m_bbox;
        bool m_batchesStale;
        std::vector<std::unique_ptr<TileQuadBatch>> m_batches;
    };
}
