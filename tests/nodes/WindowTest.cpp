/*
 * Checks how Window lays out, sizes, draws and reports on a framed area, using a recording render
 * system in place of real drawing. The fixture registers two window resources, and its helpers
 * build an activated node and turn one drawn frame into a list of short strings. The tests compare
 * those strings with exact corners, texture coordinates and addressing, so both the order of the
 * draws and the float formatting matter. Other tests follow the client size through compile and
 * release, and the last one covers a compile that fails.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Window.h"

#include "resources/ResourceWindow.h"

#include <sstream>

using namespace TovikTest;
using Tovik::Window;

namespace
{
    // Frame resources over pictures "frame/<piece>.png" that the render
    // system already holds, so that the frame's default images take them
    // as they are: the left-top 16 x 12, the right-bottom 20 x 24, the
    // background 32 x 32, every other piece 8 x 8.
    class WindowTest
        : public NodesTest
    {
    protected:
        void SetUp() override
        {
            NodesTest::SetUp();
            const char * const pieces[] = { "Background", "LeftTop", "Top", "RightTop", "Right", "RightBottom", "Bottom", "LeftBottom", "Left" };
            std::string all;
            // The index is also the tile index that getTileSize takes: 5 is RightBottom and 8 is
            // Left. PIECE_COUNT has to match the nine names above, because the loop reads the
            // array by it.
            for( int piece = 0; piece != Window::PIECE_COUNT; ++piece )
            {
                // The two corner pictures are not square, so a layout that mixed up columns and
                // rows would give different numbers in the tests.
                const mt::vec2f size = piece == 0 ? mt::vec2f( 32.f, 32.f ) : piece == 1 ? mt::vec2f( 16.f, 12.f )
                    : piece == 5 ? mt::vec2f( 20.f, 24.f ) : mt::vec2f( 8.f, 8.f );
                const std::string path = std::string( "frame/" ) + pieces[piece] + ".png";
                render.createImage( path, static_cast<unsigned int>( size.x ), static_cast<unsigned int>( size.y ), Tovik::PF_A8R8G8B8 );
                all += "<" + std::string( pieces[piece] ) + " Image=\"" + path + "\"/>";
            }
            declare( "Frame", all );
            declare( "Bare", "<Background Image=\"frame/Background.png\"/>" );
        }

        void declare( const std::string & _name, const std::string & _pieces )
        {
            // A failed ASSERT leaves only this helper, but it is fatal, so when it happens during
            // SetUp the test body does not run.
            ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"" + _name + "\" Type=\"ResourceWindow\">" + _pieces + "</Resource>" ), nullptr );
        }

        Window * window( const std::string & _resource, const mt::vec2f & _client )
        {
            // ASSERT macros need a function returning void, so the checks here are EXPECT and the
            // callers test isCompile themselves before relying on the layout.
            Window * node = make<Window>( "Window", "frame" );
            EXPECT_TRUE( load( *node, "<WindowResource Name=\"" + _resource + "\"/>" ) );
            node->setClientSize( _client );
            // Every corner a test expects is offset by this position until the test moves the
            // node.
            node->setLocalPosition( mt::vec2f( 100.f, 200.f ) );
            EXPECT_TRUE( node->activate() );
            return node;
        }

        // Each draw: its picture (the piece's file, "-" untextured), its
        // corners 0 and 2 and corner 2's texture coordinates, and the
        // addressing it was drawn with ("w" wrap, "c" clamp).
        std::vector<std::string> pieces( Window * _window )
        {
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { _window } );
            std::vector<std::string> addressing;
            // Clamp on both axes is assumed until a recorded call says otherwise.
            std::string current = "cc";
            for( const RecordingRenderSystem::Call & call : render.calls() )
            {
                // Only calls with first argument 0 count, to go with textures[0] read below. The
                // state carries over from draw to draw, so the calls are walked in order.
                if( call.name == "setTextureAddressing" && call.args[0] == 0. )
                {
                    current = std::string( call.args[1] == 1. ? "w" : "c" ) + ( call.args[2] == 1. ? "w" : "c" );
                }
                else if( call.name == "drawIndexedPrimitive" )
                {
                    // One entry per draw call, so that entry i belongs to draws[i].
                    addressing.push_back( current );
                }
            }

            std::vector<std::string> described;
            for( size_t i = 0; i != draws.size(); ++i )
            {
                // Untextured pieces of one pass are drawn together.
                std::vector<DrawnVertex> corners;
                // Six vertices are the two triangles of a single quad. Any other count leaves
                // corners empty, and the description then has no coordinates, for example "- cc".
                if( drawnVertices( draws[i] ).size() == 6 )
                {
                    corners = quadCorners( draws[i] );
                }
                std::ostringstream text;
                const Tovik::RenderImageInterface * texture = draws[i].textures[0];
                // The background is recognised by comparing image pointers and is written without
                // its extension. For the others substr( 6 ) cuts off "frame/", leaving for example
                // "LeftTop.png".
                text << ( texture != nullptr ? render.findImage( "frame/Background.png" ) == texture ? "Background"
                    : static_cast<const RecordingImage *>( texture )->name().substr( 6 ) : "-" );
                if( corners.size() == 4 )
                {
                    text << " (" << corners[0].x << ", " << corners[0].y << ")-(" << corners[2].x << ", " << corners[2].y << ") uv "
                         << corners[2].u << ", " << corners[2].v;
                }
                text << " " << addressing.at( i );
                described.push_back( text.str() );
            }
            return described;
        }
    };

    TEST_F( WindowTest, ThePiecesLieAroundTheClientAreaAndTheEdgesRepeat )
    {
        Window * node = window( "Frame", mt::vec2f( 100.f, 50.f ) );
        ASSERT_TRUE( node->isCompile() );
        // The left-top and right-bottom pictures add to the client area: 16 + 100 + 20 = 136 and
        // 12 + 50 + 24 = 86.
        EXPECT_EQ( node->getWindowSize(), mt::vec2f( 136.f, 86.f ) );
        EXPECT_EQ( node->getClientSize(), mt::vec2f( 100.f, 50.f ) );
        EXPECT_EQ( node->getTileSize( 5 ), mt::vec2f( 20.f, 24.f ) );
        EXPECT_EQ( node->getTileSize( 8 ), mt::vec2f( 8.f, 8.f ) );

        // The corners, top, bottom, right, left, and the background last;
        // only the left-top and right-bottom pictures size the columns and
        // rows: the 8 x 8 right-top piece spans 20 x 12.
        EXPECT_EQ( pieces( node ), ( std::vector<std::string>{
            "LeftTop.png (100, 200)-(116, 212) uv 1, 1 cc",
            "RightTop.png (216, 200)-(236, 212) uv 1, 1 cc",
            "RightBottom.png (216, 262)-(236, 286) uv 1, 1 cc",
            "LeftBottom.png (100, 262)-(116, 286) uv 1, 1 cc",
            "Top.png (116, 200)-(216, 212) uv 12.5, 1 wc",
            "Bottom.png (116, 262)-(216, 286) uv 12.5, 1 wc",
            "Right.png (216, 212)-(236, 262) uv 1, 6.25 cw",
            "Left.png (100, 212)-(116, 262) uv 1, 6.25 cw",
            "Background (116, 212)-(216, 262) uv 3.125, 1.5625 ww" } ) );

        // The box holds the outer corners.
        const mt::box2f & box = node->getBoundingBox();
        EXPECT_EQ( box.minimum, mt::vec2f( 100.f, 200.f ) );
        EXPECT_EQ( box.maximum, mt::vec2f( 236.f, 286.f ) );

        // A move, a turn or a new size lays the pieces out again before the
        // next draw.
        node->setLocalPosition( mt::vec2f( 0.f, 0.f ) );
        node->setClientSize( mt::vec2f( 64.f, 16.f ) );
        // The client area starts at the left-top picture's size, (16, 12), and ends at (16 + 64,
        // 12 + 16). The background repeats 64 / 32 = 2 times across and 16 / 32 = 0.5 times down.
        EXPECT_EQ( pieces( node ).back(), "Background (16, 12)-(80, 28) uv 2, 0.5 ww" );
        EXPECT_EQ( node->getBoundingBox().maximum, mt::vec2f( 100.f, 52.f ) );
        node->setLocalPosition( mt::vec2f( 300.f, 300.f ) );
        // A quarter turn about the node's position takes the local corner (16, 12) to (-12, 16),
        // which lands at (288, 316), while corner 0 stays at (300, 300).
        node->setRotate( 1.57079637f );
        const std::vector<std::string> turned = pieces( node );
        ASSERT_FALSE( turned.empty() );
        EXPECT_EQ( turned.front(), "LeftTop.png (300, 300)-(288, 316) uv 1, 1 cc" );
    }

    TEST_F( WindowTest, TheClientSizeInTilesIsAWholeNumberOfBackgroundPictures )
    {
        Window * node = make<Window>( "Window", "tiles" );
        // A new window: 100 x 100, and no piece has a size before compile.
        EXPECT_EQ( node->getClientSize(), mt::vec2f( 100.f, 100.f ) );
        EXPECT_EQ( node->getWindowSize(), mt::vec2f( 100.f, 100.f ) );
        EXPECT_TRUE( logged( "Warning: invalid call \"Window::getWindowSize\". Node not compiled. ClientSize will be returned\n" ) );
        // With a background size of zero, any number of tiles comes to a client size of zero.
        node->setClientSizeInTiles( mt::vec2f( 3.9f, 2.2f ) );
        EXPECT_TRUE( logged( "Warning: invalid call \"Window::getClientSizeInTiles\". Node not compiled.\n" ) );
        EXPECT_EQ( node->getClientSize(), mt::vec2f( 0.f, 0.f ) );

        EXPECT_TRUE( load( *node, "<WindowResource Name=\"Frame\"/>" ) );
        ASSERT_TRUE( node->activate() );
        // Drops the warnings from before the compile, so that the empty log checked below speaks
        // only for the calls on the compiled node.
        scriptLog().clear();
        struct Case
        {
            mt::vec2f tiles;
            mt::vec2f client;
        };
        // Fractions are cut towards zero: 3.9 gives 3 * 32 = 96, and -1.5 gives -1 * 32 = -32,
        // where rounding down would give -64. The 1e30 case does not fit an int, so the whole
        // number has to be taken in floating point.
        const Case cases[] = {
            { mt::vec2f( 3.9f, 2.2f ), mt::vec2f( 96.f, 64.f ) },
            { mt::vec2f( 3.f, 1.f ), mt::vec2f( 96.f, 32.f ) },
            { mt::vec2f( 1e30f, 2.f ), mt::vec2f( 1e30f * 32.f, 64.f ) },
            { mt::vec2f( 0.5f, -1.5f ), mt::vec2f( 0.f, -32.f ) },
        };
        for( const Case & c : cases )
        {
            node->setClientSizeInTiles( c.tiles );
            EXPECT_EQ( node->getClientSize(), c.client ) << c.tiles.x << ", " << c.tiles.y;
        }
        // The last case leaves the client at (0, -32), so the window is 16 + 0 + 20 = 36 by 12 -
        // 32 + 24 = 4.
        EXPECT_EQ( node->getWindowSize(), mt::vec2f( 36.f, 4.f ) );
        EXPECT_EQ( scriptLog().written().size(), 0u );

        // The sizes of a release stay.
        node->release();
        EXPECT_EQ( node->getTileSize( 0 ), mt::vec2f( 32.f, 32.f ) );
        // The nearest indices outside the valid range 0 to 8, one on each side.
        for( int piece : { 9, -1 } )
        {
            scriptLog().clear();
            EXPECT_EQ( node->getTileSize( piece ), mt::vec2f( 0.f, 0.f ) );
            EXPECT_TRUE( logged( "Error: \"Window::getTileSize\" invalid tile argument \"" + std::to_string( piece ) + "\"\n" ) );
        }
    }

    TEST_F( WindowTest, AFrameOfOnlyABackgroundDrawsTheOtherPiecesWithoutTexture )
    {
        Window * node = window( "Bare", mt::vec2f( 64.f, 32.f ) );
        ASSERT_TRUE( node->isCompile() );
        // Pieces without an image have no size, so the window is exactly the client area.
        EXPECT_EQ( node->getWindowSize(), mt::vec2f( 64.f, 32.f ) );
        EXPECT_EQ( node->getTileSize( 1 ), mt::vec2f( 0.f, 0.f ) );
        const std::vector<std::string> drawn = pieces( node );
        ASSERT_FALSE( drawn.empty() );
        EXPECT_EQ( drawn.back(), "Background (100, 200)-(164, 232) uv 2, 1 ww" );
        // Leaves out the last entry, the background. Writing i + 1 < size avoids subtracting from
        // an unsigned size.
        for( size_t i = 0; i + 1 < drawn.size(); ++i )
        {
            EXPECT_EQ( drawn[i][0], '-' ) << drawn[i];
        }
    }

    TEST_F( WindowTest, WithoutAFrameResourceOfTheNameTheCompileFails )
    {
        addImage( "Picture", { FrameDesc::plain( 8.f, 8.f ) } );
        // "Picture" does exist but is an image, so finding a resource by name is not enough: its
        // type has to fit as well.
        for( const char * name : { "Missing", "Picture", "" } )
        {
            scriptLog().clear();
            Window * node = make<Window>( "Window", name );
            // Loading succeeds even with a name that cannot be resolved, as the lookup fails only
            // at compile. The client size given here must survive that failure.
            EXPECT_TRUE( load( *node, "<WindowResource Name=\"" + std::string( name ) + "\"/><ClientSize Value=\"20;10\"/>" ) );
            EXPECT_FALSE( node->compile() ) << name;
            EXPECT_TRUE( logged( "Window: Error while compiling resources. Resource \"" + std::string( name ) + "\" does not exist\n" ) ) << name;
            EXPECT_EQ( node->getClientSize(), mt::vec2f( 20.f, 10.f ) );
            EXPECT_TRUE( drawFrame( { node } ).empty() );
        }
        // An image under the name is given back, not kept.
        EXPECT_EQ( resources->getResource( "Picture" )->countReference(), 1 );
    }
}
