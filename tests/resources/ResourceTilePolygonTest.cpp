/*
 * Checks how a tile polygon resource parses its declaration, takes references on the images it
 * names and gives them back. Declaring it just parses: names and angles are filled in while the
 * image pointers stay null until a getResourceT or getResource call compiles it. The fixture
 * declares five images whose reference counts start at 0, and counts() snapshots them, so a test
 * can compare the whole vector while the resource is compiled, after its release and after a
 * failed compile.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceManager.h"
#include "resources/ResourceTilePolygon.h"

#include <string>
#include <vector>

using Tovik::ResourceTilePolygon;
using Tovik::TileDecl;

namespace
{
    // White images made in memory, with no file to read.
    class ResourceTilePolygonTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        void SetUp() override
        {
            ImageResourceFixture::SetUp();
            for( const char * name : { "Fill", "Plug", "Edge", "Knot", "Back" } )
            {
                // The position in this list is the position in the vectors the tests compare, so a
                // new image belongs at the end. A failed ASSERT here leaves SetUp and the test
                // body is not run.
                images.push_back( this->declare<Tovik::ResourceImage>( "ResourceImageDefault", name, "<File Path=\"CreateImage\" Size=\"4;4\"/>" ) );
                ASSERT_NE( nullptr, images.back() );
            }
        }

        std::vector<unsigned int> counts() const
        {
            std::vector<unsigned int> result;
            for( Tovik::ResourceImage * image : images )
            {
                result.push_back( image->countReference() );
            }
            return result;
        }

        // Fill, Plug, Edge, Knot and Back, in this order.
        std::vector<Tovik::ResourceImage *> images;
    };

    TEST_F( ResourceTilePolygonTest, DeclarationsKeepFileOrderAndResolveTheirImagesWhileCompiled )
    {
        // The first tile's range runs from 315 to 45, with the lower bound above the upper one.
        // Both are expected back as given, neither swapped nor normalised.
        ResourceTilePolygon * style = this->declare<ResourceTilePolygon>( "ResourceTilePolygon", "Style",
            "<ImageMap Name=\"Fill\"/><TileJunc Image=\"Plug\"/>"
            "<Tile MinAngle=\"315\" MaxAngle=\"45\" Image=\"Edge\" JuncImage=\"Knot\" ImageBack=\"Back\"/>"
            // No back image, and an edge image that is no image.
            "<Tile MinAngle=\"45.5\" MaxAngle=\"135\" Image=\"Edge\"/>"
            "<Tile Image=\"Style\" JuncImage=\"Nothing\"/>"
            "<Other Name=\"Fill\"/>" );
        ASSERT_NE( nullptr, style );
        EXPECT_EQ( "Fill", style->getResourceName() );
        EXPECT_EQ( "Plug", style->getJunkName() );
        // A reference to the resource's own vector, so the pointers checked below change with the
        // compile and the release without being fetched again.
        const std::vector<TileDecl> & decls = style->getTileDecls();
        ASSERT_EQ( 3u, decls.size() );
        EXPECT_EQ( 315.f, decls[0].minAngle );
        EXPECT_EQ( 45.f, decls[0].maxAngle );
        EXPECT_EQ( "Knot", decls[0].juncImageName );
        EXPECT_EQ( "Back", decls[0].imageBackName );
        EXPECT_EQ( 45.5f, decls[1].minAngle );
        EXPECT_EQ( "", decls[1].imageBackName );
        // Bounds that are not given are 0.
        EXPECT_EQ( 0.f, decls[2].minAngle );
        EXPECT_EQ( 0.f, decls[2].maxAngle );
        EXPECT_EQ( nullptr, style->getImage() );

        // This reference triggers the compile. The third tile names the polygon itself as its
        // image and an unknown resource as its junction image. Both pointers stay null and the
        // compile still succeeds.
        ASSERT_EQ( style, m_manager->getResourceT<ResourceTilePolygon>( "Style" ) );
        EXPECT_EQ( images[0], style->getImage() );
        EXPECT_EQ( images[1], style->getPlugImage() );
        EXPECT_EQ( images[2], decls[0].image );
        EXPECT_EQ( images[3], decls[0].juncImage );
        EXPECT_EQ( images[4], decls[0].imageBack );
        EXPECT_EQ( images[2], decls[1].image );
        EXPECT_EQ( nullptr, decls[1].imageBack );
        EXPECT_EQ( nullptr, decls[2].image );
        EXPECT_EQ( nullptr, decls[2].juncImage );
        // The edge image is taken once for each declaration that names it.
        EXPECT_EQ( ( std::vector<unsigned int>{ 1, 1, 2, 1, 1 } ), counts() );

        // Released: every image given back, the declarations kept.
        m_manager->releaseResource( style );
        EXPECT_EQ( ( std::vector<unsigned int>{ 0, 0, 0, 0, 0 } ), counts() );
        EXPECT_EQ( nullptr, style->getImage() );
        EXPECT_EQ( nullptr, decls[0].image );
        EXPECT_EQ( 3u, style->getTileDecls().size() );
    }

    // Fill and plug are required, unlike the images of a tile. Without a TileJunc element the plug
    // name is empty, which is why the second case logs an empty name.
    TEST_F( ResourceTilePolygonTest, AMissingFillOrPlugImageFailsTheCompileAndHoldsNothing )
    {
        const struct
        {
            const char * name;
            const char * content;
            const char * line;
        } cases[] = {
            { "NoFill", "<ImageMap Name=\"Missing\"/><TileJunc Image=\"Plug\"/>", "Image resource not getting \"Missing\"" },
            // The fill taken before the plug is found missing goes back.
            { "NoPlug", "<ImageMap Name=\"Fill\"/><Tile Image=\"Edge\"/>", "Image resource not getting \"\"" },
            { "PlugNoImage", "<ImageMap Name=\"Fill\"/><TileJunc Image=\"NoFill\"/>", "Image resource not getting \"NoFill\"" },
        };
        // The cases run in array order, and the last one relies on it: its plug names "NoFill",
        // declared by the first case, which exists but is not an image.
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            ASSERT_NE( nullptr, this->declare<ResourceTilePolygon>( "ResourceTilePolygon", c.name, c.content ) );
            EXPECT_EQ( nullptr, m_manager->getResource( c.name ) );
            EXPECT_TRUE( logged( c.line ) );
            EXPECT_EQ( ( std::vector<unsigned int>{ 0, 0, 0, 0, 0 } ), counts() );
        }
    }
}
