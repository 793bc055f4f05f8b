#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceTileMap.h"
#include "resources/ResourceTileSet.h"

#include <sstream>
#include <string>
#include <vector>

using Tovik::ResourceTileMap;

namespace
{
    // The tile set "Corners" of two states, its tiles 10 pixels wide as
    // "Data/tiles/t<code>.png", and tile maps over it declared in the pack
    // "Data/Maps.resource" with their files under "Data/maps/".
    class ResourceTileMapTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            for( unsigned int i = 0; i != 16; ++i )
            {
                this->addPng( "Data/tiles/t" + std::to_string( Tovik::ResourceTileSet::tileCode( i, 2 ) ) + ".png", 10, 10 );
            }
            this->loadPack( "Data/Maps.resource", "Maps", "<DataBlock>"
                "<Resource Name=\"Corners\" Type=\"ResourceTileSet\"><TileSet File=\"tiles/t\"/><Tiles Value=\"2\"/></Resource>"
                "<Resource Name=\"Yard\" Type=\"ResourceTileMap\"><TileMap File=\"maps/yard.txt\"/><ResourceTileSet Name=\"Corners\"/></Resource>"
                "<Resource Name=\"Lost\" Type=\"ResourceTileMap\"><TileMap File=\"maps/yard.txt\"/><ResourceTileSet Name=\"Nothing\"/></Resource>"
                "<Resource Name=\"Crossed\" Type=\"ResourceTileMap\"><TileMap File=\"maps/yard.txt\"/><ResourceTileSet Name=\"Yard\"/></Resource>"
                "<Resource Name=\"Gone\" Type=\"ResourceTileMap\"><TileMap File=\"maps/gone.txt\"/><ResourceTileSet Name=\"Corners\"/></Resource>"
                "</DataBlock>" );
            m_tileSet = dynamic_cast<Tovik::ResourceTileSet *>( m_manager->getResource( "Corners" ) );
            ASSERT_NE( m_tileSet, nullptr );
            m_manager->releaseResource( m_tileSet );
        }

        ResourceTileMap * compileMap( const std::string & _text )
        {
            m_files.addFile( "Data/maps/yard.txt", _text );
            m_log.clear();
            return m_manager->getResourceT<ResourceTileMap>( "Yard" );
        }

        // Each row of tile codes as the tile set's file names give them.
        std::string codes( const ResourceTileMap & _map ) const
        {
            std::ostringstream text;
            for( unsigned int y = 0; y != _map.getHeight(); ++y )
            {
                for( unsigned int x = 0; x != _map.getWidth(); ++x )
                {
                    Tovik::RenderImageInterface * image = _map.getTile( x, y ).image;
                    std::string name = image != nullptr ? image->getDescription() : "-";
                    if( name.compare( 0, 12, "Data/tiles/t" ) == 0 )
                    {
                        name = name.substr( 12, name.size() - 16 );
                    }
                    text << ( x != 0 ? " " : "" ) << name;
                }
                text << ";";
            }
            return text.str();
        }

        static std::string points( const ResourceTileMap & _map )
        {
            std::ostringstream text;
            for( const mt::vec2f & point : _map._getPhysPos() )
            {
                text << "(" << point.x << ", " << point.y << ")";
            }
            return text.str();
        }

        Tovik::ResourceTileSet * m_tileSet = nullptr;
    };

    TEST_F( ResourceTileMapTest, CornersMakeTileCodesAndEverySolidCornerACollisionPoint )
    {
        ResourceTileMap * map = compileMap( "0110\r\n 1111\t\n" );
        ASSERT_NE( map, nullptr );
        EXPECT_EQ( this->logLines(), std::vector<std::string>() );
        EXPECT_EQ( map->getTileMapPath(), "Data/maps/yard.txt" );
        EXPECT_EQ( map->getTileSetName(), "Corners" );

        // Upper-left, upper-right, lower-right, lower-left as the digits.
        EXPECT_EQ( map->getWidth(), 3u );
        EXPECT_EQ( map->getHeight(), 1u );
        EXPECT_EQ( codes( *map ), "111 1111 1011;" );
        EXPECT_EQ( points( *map ), "(10, 0)(20, 0)(0, 10)(10, 10)(20, 10)(30, 10)" );
        EXPECT_EQ( map->getTileSize(), 10.f );
        EXPECT_EQ( map->_getPhysWidth(), 10.f );
        // The tile set is held while the map is compiled.
        EXPECT_EQ( m_tileSet->countReference(), 1 );

        // The grid and the points stay after the release; the tiles do not.
        m_manager->releaseResource( map );
        EXPECT_EQ( m_tileSet->countReference(), 0 );
        EXPECT_EQ( map->getWidth(), 3u );
        EXPECT_EQ( map->getTile( 0, 0 ).image, nullptr );
        EXPECT_EQ( points( *map ), "(10, 0)(20, 0)(0, 10)(10, 10)(20, 10)(30, 10)" );
    }

    TEST_F( ResourceTileMapTest, MapsOfOneLineAndOfSeveralRowsReadInOrder )
    {
        struct Case
        {
            const char * text;
            unsigned int width;
            unsigned int height;
            const char * codes;
            const char * points;
        };
        const Case cases[] = {
            // One line: no rows, points on line 0 only.
            { "0101", 3u, 0u, "", "(10, 0)(30, 0)" },
            { "1\n1\n", 0u, 1u, ";", "(0, 0)(0, 10)" },
            { "000\n010\n111", 2u, 2u, "10 1;111 1011;", "(10, 10)(0, 20)(10, 20)(20, 20)" },
            // Other states are other digits: a set of two states has no
            // tile 2010.
            { "20\n01\n", 1u, 1u, "-;", "(10, 10)" },
        };
        for( const Case & c : cases )
        {
            ResourceTileMap * map = compileMap( c.text );
            ASSERT_NE( map, nullptr ) << c.text;
            EXPECT_EQ( map->getWidth(), c.width ) << c.text;
            EXPECT_EQ( map->getHeight(), c.height ) << c.text;
            EXPECT_EQ( codes( *map ), c.codes ) << c.text;
            EXPECT_EQ( points( *map ), c.points ) << c.text;
            m_manager->releaseResource( map );
        }
    }

    TEST_F( ResourceTileMapTest, EveryFailedCompileLogsOneLineAndGivesTheTileSetBack )
    {
        const std::string format = "ResourceTileMap::_compile -> Invalid TileMap format in \"Data/maps/yard.txt\"";
        struct Case
        {
            const char * name;
            const char * text;
            std::vector<std::string> lines;
        };
        const Case cases[] = {
            { "Yard", "0110\n111\n", { format } },
            // The rows before the ragged line stay in the grid.
            { "Yard", "0110\n1111\n11\n", { format } },
            // Two line feeds at the end: an empty last line.
            { "Yard", "0110\n1111\n\n", { format } },
            // An empty first line has no width.
            { "Yard", "\n0110\n", { format } },
            { "Yard", "", { format } },
            { "Yard", "   \r\n", { format } },
            { "Gone", "0110\n", { "ResourceTileMap::_compile -> can't open TileMap file \"Data/maps/gone.txt\"" } },
            { "Lost", "0110\n", { "Warning: resource named \"Nothing\" does not exist", "ResourceTileMap::_compile -> compiling resource failed \"Nothing\"" } },
            // A tile map is no tile set, and is given back as such.
            { "Crossed", "0110\n", { "ResourceTileMap::_compile -> compiling resource failed \"Yard\"" } },
        };
        for( const Case & c : cases )
        {
            m_files.addFile( "Data/maps/yard.txt", c.text );
            // Every retry fails alike and holds nothing afterwards.
            for( int attempt = 0; attempt != 2; ++attempt )
            {
                m_log.clear();
                EXPECT_EQ( m_manager->getResource( c.name ), nullptr ) << c.text;
                EXPECT_EQ( this->logLines(), c.lines ) << c.name << " " << c.text;
                EXPECT_EQ( m_tileSet->countReference(), 0 ) << c.text;
                EXPECT_FALSE( m_tileSet->isCompile() ) << c.text;
                EXPECT_EQ( this->holds( "Data/tiles/t0.png" ), 0 ) << c.text;
            }
        }

        // The grid of a failed compile keeps the rows read before the
        // ragged line; a later compile starts afresh.
        ResourceTileMap * map = compileMap( "0110\n1111\n" );
        ASSERT_NE( map, nullptr );
        m_manager->releaseResource( map );
        EXPECT_EQ( compileMap( "00000\n11111\n111\n" ), nullptr );
        EXPECT_EQ( map->getWidth(), 4u );
        EXPECT_EQ( map->getHeight(), 1u );
        EXPECT_EQ( points( *map ), "(0, 10)(10, 10)(20, 10)(30, 10)(40, 10)" );
        ASSERT_EQ( compileMap( "1\n" ), map );
        EXPECT_EQ( map->getWidth(), 0u );
        EXPECT_EQ( map->getHeight(), 0u );
        EXPECT_EQ( points( *map ), "(0, 0)" );
        EXPECT_EQ( m_tileSet->countReference(), 1 );
        m_manager->releaseResource( map );
        EXPECT_EQ( m_tileSet->countReference(), 0 );
    }
}
