#pragma once

#include "nodes/TilePolygon.h"

#include "engine/RenderPass.h"

namespace Tovik
{
    class ColourValue;
    class ResourceImage;
    struct RenderObject;

    // The drawing of one image's edge quads: one render object, alpha
    // blended, whose vertices follow the quads each time they are placed.
    // A tiled batch repeats its image along and across each quad by the
    // quad's repeat counts; an untiled one stretches it over the quad once.
    class TileQuadBatch
    {
    public:
        // The quads are read at each place, not copied.
        TileQuadBatch( const ResourceImage * _image, const TilePolygon::TQuadList * _quads, bool _tiled );
        // Gives the render object back.
        ~TileQuadBatch();

        TileQuadBatch( const TileQuadBatch & ) = delete;
        TileQuadBatch & operator = ( const TileQuadBatch & ) = delete;

    public:
        // Vertices and indices from the quads as they are now; each quad's
        // two triangles face the screen whichever way it turns.
        void place();
        // Queues the object for this frame; nothing without quads.
        void draw( const ColourValue & _color );

        const RenderObject * getRenderObject() const;

        // A triangle-list pass of the image's frame 0 with the blend and the
        // addressing in both axes, white; the tile polygon's fill uses it too.
        static RenderPass texturedPass( const ResourceImage * _image, EBlendFactor _source, EBlendFactor _destination, ETextureAddressMode _address );

    private:
        const TilePolygon::TQuadList * m_quads;
        bool m_tiled;
        RenderObject * m_renderObject;
    };
}
