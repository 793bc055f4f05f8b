/*
 * Checks how three kinds of image resource turn their XML into frames: an atlas has one file per
 * frame, a set cuts named rectangles out of one file, and a cell resource cuts one file into an
 * even grid. The fixture supplies PNG files of known size; each test declares a resource, gets it
 * from the manager, which compiles it, and compares sizes, rectangles and images. Set and cell
 * sizes are measured from the loaded image, while the atlas repeats what was written. A failed
 * compile shows as a null get.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceImageAtlas.h"
#include "resources/ResourceImageCell.h"
#include "resources/ResourceImageSet.h"

#include <string>
#include <vector>

using Tovik::ResourceImageAtlas;
using Tovik::ResourceImageCell;
using Tovik::ResourceImageSet;

namespace
{
    // The comparison is exact, which works because the expected values, such as 0.25, 0.5 and 64,
    // have exact binary forms. The text names the frame or case, since a failure is reported at
    // the line in this helper and not at the caller's.
    void s_expectVec( const mt::vec2f & _v, float _x, float _y, const std::string & _what )
    {
        EXPECT_EQ( _v.x, _x ) << _what;
        EXPECT_EQ( _v.y, _y ) << _what;
    }

    // A rectangle is two corners and not a corner with a size: x and y are left and top, z and w
    // right and bottom. The upper right quarter is therefore 0.5, 0, 1, 0.5.
    void s_expectRect( const mt::vec4f & _r, float _x, float _y, float _z, float _w, const std::string & _what )
    {
        EXPECT_EQ( _r.x, _x ) << _what;
        EXPECT_EQ( _r.y, _y ) << _what;
        EXPECT_EQ( _r.z, _z ) << _what;
        EXPECT_EQ( _r.w, _w ) << _what;
    }

    class ResourceImageKindsTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        void SetUp() override
        {
            ImageResourceFixture::SetUp();
            // The sides divide evenly by the grids and rectangles used below, so the expected
            // sizes come out whole.
            this->addPng( "Data/sheet.png", 256, 128 );
            this->addPng( "Data/icon.png", 16, 8 );
        }
    };

    TEST_F( ResourceImageKindsTest, AtlasFramesTakeTheirValuesAsWritten )
    {
        ResourceImageAtlas * atlas = this->declare<ResourceImageAtlas>( "ResourceImageAtlas", "Atlas"
            , "<File Path=\"sheet.png\"/>"
              "<File Path=\"icon.png\" UV=\"0;0;0.5;0.5\" Offset=\"1;2\" MaxSize=\"40;30\" Size=\"20;10\" Alpha=\"0\"/>" );
        ASSERT_NE( atlas, nullptr );
        // The names are known from the declaration alone, before any compile. An atlas gives them
        // with the pack's folder in front, while the set and the cell resource below give the bare
        // "sheet.png".
        EXPECT_EQ( filenames( *atlas ), ( std::vector<std::string>{ "Data/sheet.png", "Data/icon.png" } ) );

        ASSERT_EQ( m_manager->getResource( "Atlas" ), atlas );
        ASSERT_EQ( atlas->getCount(), 2u );

        // Without Size and MaxSize the sizes stay -1: the image's own is not used.
        s_expectVec( atlas->getMaxSize( 0 ), -1, -1, "frame 0 maxSize" );
        s_expectVec( atlas->getSize( 0 ), -1, -1, "frame 0 size" );
        EXPECT_EQ( atlas->getImage( 0 ), this->image( "Data/sheet.png" ) );

        // The file is 16 x 8, yet both sizes come back as written: they are neither checked
        // against the image nor scaled to it.
        s_expectVec( atlas->getMaxSize( 1 ), 40, 30, "frame 1 maxSize" );
        s_expectVec( atlas->getSize( 1 ), 20, 10, "frame 1 size" );
        s_expectVec( atlas->getOffset( 1 ), 1, 2, "frame 1 offset" );
        s_expectRect( atlas->getUV( 1 ), 0, 0, 0.5f, 0.5f, "frame 1 uv" );
        EXPECT_FALSE( atlas->isAlpha( 1 ) );

        m_manager->releaseResource( atlas );
        // The release lets both images go but keeps the declaration, so the names are still there
        // for the next compile.
        EXPECT_EQ( m_render.imageCount(), 0u );
        EXPECT_EQ( atlas->getFilenameCount(), 2u );

        // No files means no frames, and that still compiles, unlike a set without rectangles.
        ResourceImageAtlas * empty = this->declare<ResourceImageAtlas>( "ResourceImageAtlas", "Empty", "" );
        ASSERT_EQ( m_manager->getResource( "Empty" ), empty );
        EXPECT_EQ( empty->getCount(), 0u );

        // The first file loads and the second does not. One missing file fails the whole atlas,
        // and the image already loaded must be given back, which the image count checks.
        ResourceImageAtlas * broken = this->declare<ResourceImageAtlas>( "ResourceImageAtlas", "Broken"
            , "<File Path=\"icon.png\"/><File Path=\"none.png\"/>" );
        ASSERT_NE( broken, nullptr );
        EXPECT_EQ( m_manager->getResource( "Broken" ), nullptr );
        EXPECT_TRUE( this->logged( "Warning: resource \"Broken\" can't load image file \"Data/none.png\"" ) );
        EXPECT_EQ( m_render.imageCount(), 0u );
    }

    TEST_F( ResourceImageKindsTest, SetFramesAreRectanglesMeasuredAgainstTheFileUV )
    {
        struct Case
        {
            const char * fileUV;
            float width;
            float height;
        };

        // A frame's size is the image's size times the file's UV extent times the frame's own. For
        // a width of 256 and frame 0 that is 256 * 1 * 0.5 = 128 in the first case and 256 * 0.5 *
        // 0.5 = 64 in the second; the height is 128 in both.
        const Case cases[] = {
            { "0;0;1;1", 128, 128 },
            { "0;0;0.5;1", 64, 128 },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            // Sets from earlier cases stay registered and held, so each case needs a name of its
            // own.
            const std::string name = "Set" + std::to_string( index++ );
            ResourceImageSet * set = this->declare<ResourceImageSet>( "ResourceImageSet", name
                , std::string( "<File Path=\"sheet.png\" UV=\"" ) + c.fileUV + "\" Offset=\"5;6\"/>"
                  "<Frame UV=\"0;0;0.5;1\"/><Frame UV=\"0.5;0;1;0.5\"/>" );
            ASSERT_NE( set, nullptr );

            ASSERT_EQ( m_manager->getResource( name ), set ) << c.fileUV;
            ASSERT_EQ( set->getCount(), 2u );

            s_expectVec( set->getSize( 0 ), c.width, c.height, c.fileUV );
            s_expectVec( set->getMaxSize( 0 ), c.width, c.height, c.fileUV );
            // The rectangles come back as written in both cases: the file's UV changes the
            // measured size but not the frame's UV.
            s_expectRect( set->getUV( 0 ), 0, 0, 0.5f, 1, c.fileUV );
            s_expectRect( set->getUV( 1 ), 0.5f, 0, 1, 0.5f, c.fileUV );
            // The offset is written once on the file and holds for its frames.
            s_expectVec( set->getOffset( 1 ), 5, 6, c.fileUV );
            // No Alpha attribute was given, so this is the default.
            EXPECT_TRUE( set->isAlpha( 1 ) );
            EXPECT_EQ( set->getImage( 1 ), this->image( "Data/sheet.png" ) );
            EXPECT_EQ( filenames( *set ), ( std::vector<std::string>{ "sheet.png" } ) );
        }

        // No rectangle: the compile fails silently and holds nothing.
        ResourceImageSet * bare = this->declare<ResourceImageSet>( "ResourceImageSet", "Bare", "<File Path=\"icon.png\"/>" );
        ASSERT_NE( bare, nullptr );
        // Emptied first so that the check for silence covers this compile alone.
        m_log.clear();
        EXPECT_EQ( m_manager->getResource( "Bare" ), nullptr );
        EXPECT_TRUE( this->logLines().empty() );
        EXPECT_EQ( this->image( "Data/icon.png" ), nullptr );

        ResourceImageSet * missing = this->declare<ResourceImageSet>( "ResourceImageSet", "Missing", "<File Path=\"none.png\"/><Frame UV=\"0;0;1;1\"/>" );
        ASSERT_NE( missing, nullptr );
        EXPECT_EQ( m_manager->getResource( "Missing" ), nullptr );
        EXPECT_TRUE( this->logged( "Warning: resource \"Missing\" can't load image file \"Data/none.png\"" ) );
    }

    TEST_F( ResourceImageKindsTest, CellsCutTheImageRowByRow )
    {
        ResourceImageCell * cell = this->declare<ResourceImageCell>( "ResourceImageCell", "Grid"
            , "<File Path=\"sheet.png\" Offset=\"2;3\" Alpha=\"0\"/><Cell X=\"4\" Y=\"2\"/>" );
        ASSERT_NE( cell, nullptr );
        // The grid's sides are read with the declaration, but the cells are only made by the
        // compile, so the count is still 0 here.
        EXPECT_EQ( cell->getCount(), 0u );
        EXPECT_EQ( cell->getNumX(), 4u );
        EXPECT_EQ( cell->getNumY(), 2u );

        ASSERT_EQ( m_manager->getResource( "Grid" ), cell );
        ASSERT_EQ( cell->getCount(), 8u );

        // 256 / 4 columns and 128 / 2 rows give 64 x 64.
        s_expectVec( cell->getSize( 3 ), 64, 64, "cell size" );
        s_expectVec( cell->getMaxSize( 3 ), 64, 64, "cell max size" );
        s_expectRect( cell->getUV( 0 ), 0, 0, 0.25f, 0.5f, "cell 0" );
        // Cells are numbered along the rows: 5 is 1 * 4 + 1, so row 1, column 1. Its corners are
        // 1/4, 1/2 and 2/4, 2/2.
        s_expectRect( cell->getUV( 5 ), 0.25f, 0.5f, 0.5f, 1, "cell 5" );
        s_expectRect( cell->getUV( 7 ), 0.75f, 0.5f, 1, 1, "cell 7" );
        s_expectVec( cell->getOffset( 7 ), 2, 3, "offset" );
        EXPECT_FALSE( cell->isAlpha( 2 ) );
        EXPECT_EQ( filenames( *cell ), ( std::vector<std::string>{ "sheet.png" } ) );

        // Release and compile again: the grid is rebuilt, not doubled.
        m_manager->releaseResource( cell );
        EXPECT_EQ( cell->getImage( 0 ), nullptr );
        ASSERT_EQ( m_manager->getResource( "Grid" ), cell );
        EXPECT_EQ( cell->getCount(), 8u );
        s_expectVec( cell->getSize( 0 ), 64, 64, "cell size again" );

        struct Case
        {
            const char * grid;
            unsigned int count;
            // Whether the get succeeds. It is kept apart from the count because a grid without
            // cells is not a failure.
            bool compiles;
        };

        // A missing Cell element or a side of 0 gives no cells and still compiles; only a grid
        // that is too large is refused.
        const Case cases[] = {
            { "", 0, true },
            { "<Cell X=\"0\" Y=\"3\"/>", 0, true },
            { "<Cell X=\"3\" Y=\"0\"/>", 0, true },
            { "<Cell X=\"1\" Y=\"1\"/>", 1, true },
            // -1 reads as 2^32 - 1 columns: refused rather than allocated.
            { "<Cell X=\"-1\" Y=\"2\"/>", 0, false },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            const std::string name = "G" + std::to_string( index++ );
            ResourceImageCell * grid = this->declare<ResourceImageCell>( "ResourceImageCell", name
                , std::string( "<File Path=\"icon.png\"/>" ) + c.grid );
            ASSERT_NE( grid, nullptr );

            EXPECT_EQ( m_manager->getResource( name ) != nullptr, c.compiles ) << c.grid;
            EXPECT_EQ( grid->getCount(), c.count ) << c.grid;
        }

        // "G4" is the fifth case, so a case added above it changes the name expected here.
        EXPECT_TRUE( this->logged( "Warning: resource \"G4\" has an invalid cell grid 4294967295 x 2" ) );
    }
}
