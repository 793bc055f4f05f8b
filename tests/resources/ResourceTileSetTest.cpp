/*
 * Checks a tile set resource that loads one texture per combination of four corner states, each
 * from a path made of a prefix, a numeric code and ".png". addTiles puts the files in place,
 * declare registers the set, and the first getResource or getResourceT call compiles it, so files
 * must be added before that call. heldTiles then asks the render system which textures are in use,
 * which shows both what a compile loaded and whether a release or a failed compile gave it all
 * back.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceTileSet.h"

#include <algorithm>
#include <string>
#include <vector>

using Tovik::ResourceTileSet;

namespace
{
    // Tile sets declared in the pack "Data/Tiles.resource" (category
    // "Data/"), their tiles as PNG files "Data/tiles/t<code>.png".
    class ResourceTileSetTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void declare( const std::string & _name, unsigned int _states )
        {
            // The pack lies in "Data/", so the prefix "tiles/t" becomes "Data/tiles/t" in the
            // compiled set. Nothing is loaded yet.
            this->loadPack( "Data/" + _name + ".resource", _name, "<DataBlock><Resource Name=\"" + _name + "\" Type=\"ResourceTileSet\">"
                "<TileSet File=\"tiles/t\"/><Tiles Value=\"" + std::to_string( _states ) + "\"/></Resource></DataBlock>" );
        }

        // The tiles of every code of N states, each _size wide (the last
        // one _lastSize wide), but for the codes left out.
        void addTiles( unsigned int _states, unsigned int _size, unsigned int _lastSize, const std::vector<int> & _leftOut = {} )
        {
            // Four corners with N states each give N to the fourth power tiles: 16 for 2 states,
            // 81 for 3, none for 0.
            const unsigned int count = _states * _states * _states * _states;
            for( unsigned int i = 0; i != count; ++i )
            {
                // File names carry the code without leading zeros. With 3 states, index 5 is 12 in
                // base 3 and becomes "t12.png", and index 0 becomes "t0.png".
                const int code = ResourceTileSet::tileCode( i, _states );
                if( std::find( _leftOut.begin(), _leftOut.end(), code ) == _leftOut.end() )
                {
                    // Just the width of the last tile differs; its height stays _size.
                    this->addPng( "Data/tiles/t" + std::to_string( code ) + ".png", i + 1 == count ? _lastSize : _size, _size );
                }
            }
        }

        // The codes of the tile textures the render system holds, in order.
        std::vector<int> heldTiles() const
        {
            std::vector<int> codes;
            // Four decimal digits end at 9999, so this range covers the codes of up to ten states.
            for( int code = 0; code != 10000; ++code )
            {
                if( this->holds( "Data/tiles/t" + std::to_string( code ) + ".png" ) > 0 )
                {
                    codes.push_back( code );
                }
            }
            return codes;
        }
    };

    TEST_F( ResourceTileSetTest, TileCodesAreTheIndexInBaseNReadAsDecimal )
    {
        struct Case
        {
            unsigned int index;
            unsigned int states;
            int code;
        };
        // 13 is 8 + 4 + 1, hence 1101 in base 2, and 80 is 2222 in base 3. With one state each
        // digit is 0, and zero states must also answer 0 rather than divide by zero.
        const Case cases[] = {
            { 0, 2, 0 }, { 1, 2, 1 }, { 2, 2, 10 }, { 3, 2, 11 }, { 4, 2, 100 }, { 13, 2, 1101 }, { 15, 2, 1111 },
            { 5, 3, 12 }, { 9, 3, 100 }, { 80, 3, 2222 },
            { 0, 1, 0 }, { 3, 1, 0 }, { 7, 0, 0 }, { 9999, 10, 9999 },
        };
        for( const Case & c : cases )
        {
            EXPECT_EQ( ResourceTileSet::tileCode( c.index, c.states ), c.code ) << c.index << " in base " << c.states;
        }
    }

    TEST_F( ResourceTileSetTest, CompilingLoadsEveryTileOfTheStatesAndTheLastOneGivesTheSize )
    {
        // Fifteen tiles are 16 wide and the last is 20, so a size of 20 below can come from no
        // tile but the last.
        this->addTiles( 2, 16, 20 );
        this->declare( "Two", 2 );
        ResourceTileSet * set = m_manager->getResourceT<ResourceTileSet>( "Two" );
        ASSERT_NE( set, nullptr );
        EXPECT_EQ( set->getFilePath(), "Data/tiles/t" );
        EXPECT_EQ( this->logLines(), std::vector<std::string>() );

        EXPECT_EQ( heldTiles(), ( std::vector<int>{ 0, 1, 10, 11, 100, 101, 110, 111, 1000, 1001, 1010, 1011, 1100, 1101, 1110, 1111 } ) );
        // 1111 is loaded last.
        EXPECT_EQ( set->getTileSize(), 20.f );

        Tovik::ImageBlock block = set->getImageBlock( 1011 );
        EXPECT_EQ( block.image, this->image( "Data/tiles/t1011.png" ) );
        EXPECT_EQ( block.uv, mt::vec4f( 0.f, 0.f, 1.f, 1.f ) );
        // A code the set lacks has no texture, and asking does not add one.
        EXPECT_EQ( set->getImageBlock( 2 ).image, nullptr );
        EXPECT_EQ( set->getImageBlock( 2 ).uv, mt::vec4f( 0.f, 0.f, 1.f, 1.f ) );

        // The release gives every texture back, without meeting a null;
        // the size stays.
        m_manager->releaseResource( set );
        EXPECT_EQ( heldTiles(), std::vector<int>() );
        EXPECT_EQ( set->getImageBlock( 1011 ).image, nullptr );
        EXPECT_EQ( set->getTileSize(), 20.f );
    }

    TEST_F( ResourceTileSetTest, ThreeStatesLoadEightyOneTilesAndNoneLoadNothing )
    {
        this->addTiles( 3, 8, 8 );
        this->declare( "Three", 3 );
        ResourceTileSet * three = m_manager->getResourceT<ResourceTileSet>( "Three" );
        ASSERT_NE( three, nullptr );
        EXPECT_EQ( heldTiles().size(), 81u );
        // 12 is index 5 and 2222 is index 80, the last one. A digit 3 cannot occur with three
        // states, so code 3 has no texture.
        EXPECT_NE( three->getImageBlock( 12 ).image, nullptr );
        EXPECT_NE( three->getImageBlock( 2222 ).image, nullptr );
        EXPECT_EQ( three->getImageBlock( 3 ).image, nullptr );
        // Released before the next set compiles, so that an empty heldTiles speaks for that set
        // alone.
        m_manager->releaseResource( three );

        this->declare( "None", 0 );
        ResourceTileSet * none = m_manager->getResourceT<ResourceTileSet>( "None" );
        ASSERT_NE( none, nullptr );
        EXPECT_EQ( heldTiles(), std::vector<int>() );
        EXPECT_EQ( none->getTileSize(), 0.f );
        m_manager->releaseResource( none );
    }

    TEST_F( ResourceTileSetTest, AMissingTileFailsTheCompileAndGivesBackWhatWasLoaded )
    {
        // 110 is the seventh tile loaded.
        this->addTiles( 2, 16, 16, { 110 } );
        // Codes 0, 1, 10, 11, 100 and 101 load before the gap, so the failed compile has six
        // textures to give back.
        this->declare( "Holed", 2 );
        EXPECT_EQ( m_manager->getResource( "Holed" ), nullptr );
        EXPECT_EQ( heldTiles(), std::vector<int>() );
        // The render engine's line, then the set's.
        const std::vector<std::string> lines = this->logLines();
        ASSERT_FALSE( lines.empty() );
        EXPECT_EQ( lines.back(), "ResourceTileSet::_compile -> can't load tile \"Data/tiles/t110.png\"" );
        // The set itself reports the failure once. How many lines the render engine wrote before
        // it is left open.
        EXPECT_EQ( std::count_if( lines.begin(), lines.end(), []( const std::string & _line ) { return _line.find( "ResourceTileSet" ) != std::string::npos; } ), 1 );

        // Once the file is there, the next reference compiles it.
        this->addPng( "Data/tiles/t110.png", 16, 16 );
        ResourceTileSet * set = m_manager->getResourceT<ResourceTileSet>( "Holed" );
        ASSERT_NE( set, nullptr );
        EXPECT_EQ( heldTiles().size(), 16u );
        // A count of 1 shows that the failed attempt left no extra reference on a tile it had
        // loaded.
        EXPECT_EQ( this->holds( "Data/tiles/t0.png" ), 1 );
        m_manager->releaseResource( set );
    }

    TEST_F( ResourceTileSetTest, MoreStatesThanADigitHoldsAreRefused )
    {
        // Eleven states would need a digit worth 10; ten states, with digits 0 to 9, are the
        // limit. No tile files are added, and the single log line shows the refusal comes before a
        // load is tried.
        this->declare( "Wide", 11 );
        EXPECT_EQ( m_manager->getResource( "Wide" ), nullptr );
        EXPECT_EQ( this->logLines(), std::vector<std::string>{ "ResourceTileSet::_compile -> 11 tile states in \"Data/tiles/t\" are more than a corner digit holds" } );
    }
}
