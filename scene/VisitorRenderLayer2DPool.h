#pragma once

#include "scene/Layer2DAccumulator.h"
#include "scene/VisitorAdapter.h"

namespace Tovik
{
    class Camera2D;
    class RenderEngine;

    // The tile pass of an accumulating layer: each renderable node is drawn
    // once into every tile its bounding box overlaps (strictly), with the
    // render camera placed on the tile, and then its children the same way,
    // once. A node that is not renderable is skipped with its subtree.
    // Every kind, layers included, goes through the same rule.
    class VisitorRenderLayer2DPool
        : public VisitorAdapter<VisitorRenderLayer2DPool>
    {
    public:
        // A copy of the tiles, whose side is the grid size in pixels.
        VisitorRenderLayer2DPool( const Layer2DAccumulator::TVectorImageRect & _tiles, float _gridSize );

    public:
        void visit( Node * _node );

    private:
        // Makes the tile the target the next draws go into.
        void drawInto_( const Layer2DAccumulator::ImageRect & _tile );

    private:
        Layer2DAccumulator::TVectorImageRect m_tiles;
        float m_gridSize;
        RenderEngine * m_renderEngine;
        Camera2D * m_camera;
        // The tile the last draw went into; none before the first.
        const Layer2DAccumulator::ImageRect * m_current;
    };
}
