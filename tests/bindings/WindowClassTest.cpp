/*
 * Takes one window node with a frame and one bare node through the size calls a script can make,
 * first before compile and then after activation. SetUp builds the frame's pieces with known,
 * different sizes, so the sizes a script reads can be worked out by hand. The rows run in order on
 * the same nodes, and each starts from the state the last one left.
 */
#include "tests/bindings/NodeKindTest.h"

#include "nodes/Window.h"

using namespace TovikTest;

namespace
{
    // The frame "Frame": a background of 16 x 32, a left-top piece of
    // 6 x 4, a right-bottom piece of 10 x 8 and a left piece of 3 x 5, each
    // a picture the render system holds already.
    class WindowClass
        : public NodeKindTest
    {
    protected:
        void SetUp() override
        {
            NodeKindTest::SetUp();
            const struct
            {
                const char * element;
                unsigned int width;
                unsigned int height;
            } pieces[] = { { "Background", 16, 32 }, { "LeftTop", 6, 4 }, { "RightBottom", 10, 8 }, { "Left", 3, 5 } };
            std::string xml;
            for( const auto & piece : pieces )
            {
                const std::string path = std::string( "frame/" ) + piece.element + ".png";
                // The image is made under the very path the resource names, so the two must stay
                // the same string.
                render.createImage( path, piece.width, piece.height, Tovik::PF_A8R8G8B8 );
                xml += "<" + std::string( piece.element ) + " Image=\"" + path + "\"/>";
            }
            ASSERT_NE( services->resources->createResourceFromXml( "<Resource Name=\"Frame\" Type=\"ResourceWindow\">" + xml + "</Resource>" ), nullptr );
        }
    };

    TEST_F( WindowClass, EveryWindowMethodInBindingOrder )
    {
        ASSERT_TRUE( run( "w = made(Tovik.createNodeFromXml('<Node Name=\"f\" Type=\"Window\"><WindowResource Name=\"Frame\"/></Node>'), 'frame')\n"
                          "bare = made(Tovik.Window(), 'bare')\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(type(w).__name__, type(bare).__name__)" ), "('Window', 'Window')" );
        // With the client at 32 x 96 the window adds the left-top and right-bottom pieces: 32 + 6
        // + 10 = 48 and 96 + 4 + 8 = 108. Tile numbers run from 0 to 8: 0 is the background, 8 the
        // left piece, and 3 a piece this frame lacks, which has size zero without an error.
        walk( {
            // Before compile the pieces have no size.
            { "", "xy(w.getClientSize())", "(100.0, 100.0)" },
            { "", "xy(w.getWindowSize())", "(100.0, 100.0)",
              "Warning: invalid call \"Window::getWindowSize\". Node not compiled. ClientSize will be returned" },
            { "bare.setClientSizeInTiles(Tovik.vec2f(2, 2))", "xy(bare.getClientSize())", "(0.0, 0.0)",
              "Warning: invalid call \"Window::getClientSizeInTiles\". Node not compiled." },
            { "w.setClientSize(Tovik.vec2f(40, 30))\nw.activate()", "(w.isCompile(), xy(w.getClientSize()))", "(True, (40.0, 30.0))" },
            // Whole background pictures: 2 of 16 across, 3 of 32 down.
            { "w.setClientSizeInTiles(Tovik.vec2f(2.7, 3.2))", "xy(w.getClientSize())", "(32.0, 96.0)" },
            { "", "xy(w.getWindowSize())", "(48.0, 108.0)" },
            { "", "(xy(w.getTileSize(8)), xy(w.getTileSize(0)), xy(w.getTileSize(3)))", "((3.0, 5.0), (16.0, 32.0), (0.0, 0.0))" },
            { "", "xy(w.getTileSize(9))", "(0.0, 0.0)", "Error: \"Window::getTileSize\" invalid tile argument \"9\"" },
            { "", "xy(w.getTileSize(-1))", "(0.0, 0.0)", "Error: \"Window::getTileSize\" invalid tile argument \"-1\"" },
        } );

        // The node's own methods and events are inherited.
        EXPECT_EQ( value( "(w.getName(), w.isActivate())" ), "('frame', True)" );
        // A missing argument raises in Python, so run fails; the error text is then taken off the
        // output.
        EXPECT_FALSE( run( "w.setClientSize()\n" ) );
        takeOutput();
    }
}
