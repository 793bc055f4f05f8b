#pragma once

#include "resources/ResourceReference.h"
#include "resources/ResourceTileSet.h"

#include "mt/vec2f.h"

#include <string>
#include <vector>

namespace Tovik
{
    class DataStreamInterface;

    // A corner-based tile map: a text file of corner states, one line a row
    // of corners, one character ("0" to "9") a corner, all lines of one
    // length L. It becomes a grid of L - 1 tiles a row and one row fewer
    // than there are lines, each tile coded by its four corners (see
    // ResourceTileSet), and a collision point at every "1" of the file, at
    // (column, line) x tile size in pixels. The tile set is held while the
    // map is compiled; the grid and the points stay until the next compile.
    class ResourceTileMap
        : public ResourceReference
    {
    public:
        explicit ResourceTileMap( const ResourceFactoryParam & _params );
        ~ResourceTileMap() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // TileMap File (the map file, after the category) and
        // ResourceTileSet Name.
        void loader( XmlElement * _element ) override;

    public:
        // The grid in tiles; 0 before the first compile.
        unsigned int getWidth() const;
        unsigned int getHeight() const;
        // The tile set's tile size in pixels; 0 while not compiled.
        float getTileSize() const;
        // The block of the tile at column x, row y; an empty block (no
        // image) while not compiled or outside the grid.
        ImageBlock getTile( unsigned int _x, unsigned int _y ) const;

        // The collision points in pixels, in map order; empty before the
        // first compile.
        const std::vector<mt::vec2f> & _getPhysPos() const;
        // The edge of a collision box: the tile size at the last compile.
        float _getPhysWidth() const;

    public:
        // Category + TileMap File.
        void setTileMapPath( const std::string & _path );
        const std::string & getTileMapPath() const;
        const std::string & getTileSetName() const;

    protected:
        // Fails with one log line, holding nothing, when there is no tile
        // set of the name, the file cannot be opened, or a line is empty or
        // of another length than the first.
        bool _compile() override;
        void _release() override;

    private:
        // Reads the grid and the points from the open file.
        bool readMap_( DataStreamInterface * _stream );
        void addPoint_( unsigned int _column, unsigned int _line );
        void releaseTileSet_();

    private:
        typedef std::vector<int> TRow;
        // [row][column]
        std::vector<TRow> m_tiles;
        unsigned int m_width;
        unsigned int m_height;
        std::string m_tileMapPath;
        std::string m_tileSetName;
        // One counted reference while compiled.
        ResourceTileSet * m_tileSet;
        float m_physWidth;
        std::vector<mt::vec2f> m_physPos;
    };
}
