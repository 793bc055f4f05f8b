#pragma once

#include "resources/ResourceReference.h"

#include "mt/vec4f.h"

#include <map>
#include <string>

namespace Tovik
{
    class RenderImageInterface;

    // One tile to draw: the whole of one tile texture.
    struct ImageBlock
    {
        // Left u, top v, right u, bottom v: always (0, 0, 1, 1).
        mt::vec4f uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
        // Not owned; null when the set has no tile for the code.
        RenderImageInterface * image = nullptr;
    };

    // A set of square tile textures addressed by corner code: the states of
    // a tile's four corners as the decimal digits upper-left, upper-right,
    // lower-right, lower-left (leading zeros not written). With N states a
    // corner the set loads all N^4 files prefix + code + ".png" on its first
    // reference and gives them back on its last.
    class ResourceTileSet
        : public ResourceReference
    {
    public:
        // A corner state is one decimal digit.
        static const unsigned int MAX_TILE_STATES = 10;

    public:
        explicit ResourceTileSet( const ResourceFactoryParam & _params );
        // The textures go back only through release.
        ~ResourceTileSet() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // TileSet File (the prefix, after the category) and Tiles Value (N).
        void loader( XmlElement * _element ) override;

    public:
        // The width in pixels of the tile textures; 0 until a compile has
        // loaded one, kept after a release.
        float getTileSize() const;
        // The texture of that code; a code the set has none for gives a
        // null image.
        ImageBlock getImageBlock( int _code ) const;

        // The code of tile number i: i written in base N, read as decimal.
        static int tileCode( unsigned int _index, unsigned int _states );

    public:
        // Category + TileSet File.
        void setFilePath( const std::string & _path );
        const std::string & getFilePath() const;
        unsigned int getTileStates() const;

    protected:
        // Fails, with one log line and every texture given back, when a tile
        // file cannot be loaded or the set has more states than a digit holds.
        bool _compile() override;
        void _release() override;

    private:
        void releaseImages_();

    private:
        std::string m_filePath;
        unsigned int m_tileStates;
        typedef std::map<int, RenderImageInterface *> TMapTileImages;
        // Never holds a null texture.
        TMapTileImages m_tileImages;
        float m_tileSize;
    };
}
