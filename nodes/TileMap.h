#pragma once

#include "scene/Node.h"

#include "engine/RenderImageSource.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Tovik
{
    class ResourceTileMap;
    class TileMapBody;
    struct RenderObject;

    // A tile map resource in a scene: its tiles drawn from the node's
    // origin, tile (x, y) at (x, y) x tile size, and its collision as a
    // child rigid body named "WorldPhysObject" with one square box a
    // collision point. The child's body is made where the map's points are,
    // at the child's own origin, whatever the tile map node's place: moving
    // the node moves the picture, never the collision. The child is made at
    // the first compile and given new boxes at every later one.
    class TileMap
        : public Node
    {
    public:
        TileMap();
        ~TileMap() override;

        static void * genObject( void * _data );

    public:
        // The node's elements, then TileMap Name.
        void loader( XmlElement * _element ) override;

        const std::string & getResourceName() const;
        // The map's size in tiles at the last compile; 0 before.
        unsigned int getWidth() const;
        unsigned int getHeight() const;

    protected:
        // False, with one log line and no child made, without a tile map
        // resource of the name.
        bool _compile() override;
        // The child stays: it is released with the node's other children.
        void _release() override;
        void _invalidateWorldMatrix() override;
        // The tiles; no debug outline of its own.
        void _render( unsigned int _debugMask ) override;
        // The node's position and the map's far corner.
        void _updateBoundingBox( mt::box2f & _box ) override;

    private:
        // What the render engine samples for the tiles of one texture.
        class TileImage
            : public RenderImageSource
        {
        public:
            explicit TileImage( RenderImageInterface * _image );
            RenderImageInterface * getImage( unsigned int _frame ) const override;

        private:
            RenderImageInterface * m_image;
        };

        // The tiles of one texture, drawn as one render object.
        struct TileBatch
        {
            explicit TileBatch( RenderImageInterface * _image );

            TileImage image;
            // (column, row) of each tile, in the order of the quads.
            std::vector<std::pair<unsigned int, unsigned int>> tiles;
            RenderObject * object;
        };

        // The child that compiled bodies of an earlier compile, if any.
        TileMapBody * findBody_() const;
        void compileBody_();
        void makeBatches_();
        // The quads of every batch in world space.
        void placeTiles_();
        void releaseBatches_();

    private:
        std::string m_resourceName;
        // One counted reference while compiled.
        ResourceTileMap * m_resourceTileMap;
        unsigned int m_width;
        unsigned int m_height;
        // Each batch's image is sampled by address: a list keeps them in place.
        std::list<TileBatch> m_batches;
        bool m_invalidTiles;
    };
}
