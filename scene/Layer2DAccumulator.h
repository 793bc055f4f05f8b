#pragma once

#include "scene/Layer2D.h"

#include "engine/RenderImageSource.h"

#include <vector>

namespace Tovik
{
    class RenderImageInterface;
    struct RenderObject;

    // A 2-D layer for static scenery that is costly to draw node by node.
    // Compiled, it covers its size with a grid of square render-target
    // images, the tiles. A render draws each of its nodes into every tile
    // the node overlaps and then lets go of the nodes; every frame then
    // draws only the tiles, which keep what was drawn into them. A node
    // added later is drawn into the tiles at the next render and let go in
    // the same way. The nodes let go of are destroyed once the frame that
    // drew them has been shown (at the layer's next update, deactivation
    // or release): nothing of them stays compiled, active or registered.
    class Layer2DAccumulator
        : public Layer2D
    {
    public:
        // One tile: its rectangle in layer coordinates and its image, which
        // the tile's quad samples.
        struct ImageRect final
            : public RenderImageSource
        {
            mt::vec2f minimum;
            mt::vec2f maximum;
            RenderImageInterface * image = nullptr;

            RenderImageInterface * getImage( unsigned int _frame ) const override;
        };

        typedef std::vector<ImageRect> TVectorImageRect;

    public:
        Layer2DAccumulator();
        // Destroys the nodes still waiting to go; the tiles were given back
        // by release.
        ~Layer2DAccumulator() override;

        static void * genObject( void * _data );

    public:
        void setGridSize( float _gridSize );
        float getGridSize() const;
        const TVectorImageRect & getTiles() const;
        // The tile's image name: the layer's prefix and the column and the
        // row, each written with as many digits as the larger count needs,
        // so that no two tiles of a grid share a name.
        std::string getTileName( int _column, int _row, int _digits ) const;

    public:
        void render( unsigned int _debugMask ) override;
        // The nodes drawn by the last render go first.
        void update( float _timing ) override;
        void loader( XmlElement * _element ) override;

    protected:
        // Builds the grid: empty tiles, cleared at the next render.
        bool _compile() override;
        void _release() override;
        void _deactivate() override;
        // The tiles' quads.
        void _render( unsigned int _debugMask ) override;

    private:
        // A finite, positive grid size.
        bool gridValid_() const;
        void buildTiles_();
        void releaseTiles_();
        // Destroys what the renders let go of; false when that destroyed
        // this layer too.
        bool destroyLetGo_();

    private:
        float m_gridSize;
        TVectorImageRect m_tiles;
        // One quad a tile, in the order of the tiles.
        std::vector<RenderObject *> m_tileObjects;
        // The tiles were made since the last render: the next one clears
        // them once, and no draw into them clears them again.
        bool m_tilesFresh;
        // Holds the nodes let go of until they are destroyed. It is in no
        // scene and not active, so what it holds is neither updated, drawn
        // nor picked; a node that a script destroys meanwhile leaves it.
        Node * m_letGo;
    };
}
