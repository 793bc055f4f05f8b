/*
 * Checks a window frame resource made of nine optional image pieces, each given as a path in its
 * own XML element. Compiling turns each path into a default image resource named by the category
 * plus the path, and takes a reference on it; releasing gives the references back but leaves those
 * image resources registered for the next compile. The fixture's images() turns the nine pointers
 * into names in piece order, so a whole frame is compared at once. Pieces that cannot be had stay
 * null without failing the frame.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceImageDefault.h"
#include "resources/ResourceWindow.h"

#include <string>
#include <vector>

using Tovik::ResourceWindow;

namespace
{
    // The elements of the nine pieces, in piece order.
    const char * const s_pieces[] = { "Background", "LeftTop", "Top", "RightTop", "Right", "RightBottom", "Bottom", "LeftBottom", "Left" };

    // Frames declared in the pack "Data/Frames.resource" (category "Data/"),
    // their pieces as PNG files under "Data/frame/".
    class ResourceWindowTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void declare( const std::string & _entries )
        {
            // The pack path and name are fixed, so a test joins all its entries into one string
            // and calls this once.
            this->loadPack( "Data/Frames.resource", "Frames", "<DataBlock>" + _entries + "</DataBlock>" );
        }

        static std::string entry( const std::string & _name, const std::string & _pieces )
        {
            return "<Resource Name=\"" + _name + "\" Type=\"ResourceWindow\">" + _pieces + "</Resource>";
        }

        ResourceWindow * take( const std::string & _name )
        {
            // Compiles the frame on the first reference. A non-null result must be paired with a
            // releaseResource call.
            return m_manager->getResourceT<ResourceWindow>( _name );
        }

        // What each piece's image is: its resource name, or "-" for none.
        static std::vector<std::string> images( const ResourceWindow & _window )
        {
            std::vector<std::string> names;
            // The result has nine entries, in the order of s_pieces: index 0 is the background, 1
            // the left-top corner and 8 the left side.
            for( int piece = 0; piece != ResourceWindow::PIECE_COUNT; ++piece )
            {
                Tovik::ResourceImageDefault * image = _window.getImage( piece );
                names.push_back( image != nullptr ? image->getName() : "-" );
            }
            return names;
        }
    };

    TEST_F( ResourceWindowTest, EveryPieceTakesTheDefaultImageOfItsPathUntilTheRelease )
    {
        std::string pieces;
        std::vector<std::string> expected;
        for( int piece = 0; piece != ResourceWindow::PIECE_COUNT; ++piece )
        {
            const std::string path = "frame/" + std::string( s_pieces[piece] ) + ".png";
            // Each piece gets a size of its own, so a mixed-up pair of pieces would show. Right is
            // piece 4 and measures 8 + 4 by 4 + 4, the 12 by 8 checked below.
            this->addPng( "Data/" + path, 8 + piece, 4 + piece );
            pieces += "<" + std::string( s_pieces[piece] ) + " Image=\"" + path + "\"/>";
            expected.push_back( "Data/" + path );
        }
        // Unknown elements are ignored; a repeated one overwrites.
        this->declare( entry( "Frame", "<Top Image=\"frame/none.png\"/>" + pieces + "<Title Image=\"x.png\"/>" ) );

        ResourceWindow * window = this->take( "Frame" );
        ASSERT_NE( window, nullptr );
        EXPECT_EQ( images( *window ), expected );
        EXPECT_EQ( window->getImage( ResourceWindow::PIECE_RIGHT )->getSize( 0 ), mt::vec2f( 12.f, 8.f ) );
        EXPECT_EQ( this->logLines(), std::vector<std::string>() );

        // The getters answer the path as declared, while the image resources are named with
        // "Data/" in front. The array follows piece order so that it can be compared by index.
        const std::string paths[] = { window->getBackgroundImage(), window->getLeftTopImage(), window->getTopImage()
            , window->getRightTopImage(), window->getRightImage(), window->getRightBottomImage(), window->getBottomImage()
            , window->getLeftBottomImage(), window->getLeftImage() };
        for( int piece = 0; piece != ResourceWindow::PIECE_COUNT; ++piece )
        {
            EXPECT_EQ( paths[piece], "frame/" + std::string( s_pieces[piece] ) + ".png" );
            EXPECT_EQ( this->holds( expected[piece] ), 1 ) << expected[piece];
        }

        // The release gives every image back; they stay registered, and the
        // paths still answer.
        m_manager->releaseResource( window );
        EXPECT_EQ( images( *window ), std::vector<std::string>( 9, "-" ) );
        EXPECT_EQ( this->holds( expected[0] ), 0 );
        EXPECT_EQ( window->getLeftImage(), "frame/Left.png" );

        // The next compile takes the same image resources again.
        ASSERT_EQ( this->take( "Frame" ), window );
        EXPECT_EQ( images( *window ), expected );
        EXPECT_EQ( this->holds( expected[8] ), 1 );
        m_manager->releaseResource( window );
    }

    TEST_F( ResourceWindowTest, PiecesWithoutAPathOrAnImageStayEmptyAndTheCompileSucceeds )
    {
        this->addPng( "Data/frame/bg.png", 32, 32 );
        this->addPng( "Data/frame/lt.png", 16, 12 );
        // Plain leaves eight pieces undeclared. Holed names a Top file that is not there, between
        // two pieces that do exist.
        this->declare( entry( "Plain", "<Background Image=\"frame/bg.png\"/>" )
            + entry( "Holed", "<Background Image=\"frame/bg.png\"/><LeftTop Image=\"frame/lt.png\"/><Top Image=\"frame/gone.png\"/>" ) );

        ResourceWindow * plain = this->take( "Plain" );
        ASSERT_NE( plain, nullptr );
        std::vector<std::string> onlyBackground( 9, "-" );
        onlyBackground[0] = "Data/frame/bg.png";
        EXPECT_EQ( images( *plain ), onlyBackground );
        EXPECT_EQ( plain->getTopImage(), "" );

        // A file that is not there: the image resource says so, the frame
        // compiles without that piece.
        m_log.clear();
        ResourceWindow * holed = this->take( "Holed" );
        ASSERT_NE( holed, nullptr );
        std::vector<std::string> expected = onlyBackground;
        expected[1] = "Data/frame/lt.png";
        EXPECT_EQ( images( *holed ), expected );
        // The image resource may log the missing file, but the frame must add no line of its own.
        for( const std::string & line : this->logLines() )
        {
            EXPECT_EQ( line.find( "ResourceWindow" ), std::string::npos ) << line;
        }

        // Both frames share the background's one image resource, counted twice.
        Tovik::ResourceImageDefault * background = plain->getImage( 0 );
        EXPECT_EQ( holed->getImage( 0 ), background );
        // Each frame holds one reference on the image resource, while the texture beneath is held
        // once. Releasing the first frame must therefore leave the texture in place, and releasing
        // the second frees it.
        EXPECT_EQ( background->countReference(), 2 );
        m_manager->releaseResource( plain );
        EXPECT_EQ( background->countReference(), 1 );
        EXPECT_EQ( this->holds( "Data/frame/bg.png" ), 1 );
        m_manager->releaseResource( holed );
        EXPECT_EQ( this->holds( "Data/frame/bg.png" ), 0 );
    }

    TEST_F( ResourceWindowTest, AResourceOfAnotherKindUnderThePieceNameIsGivenBack )
    {
        // An animation took the name the left-top piece would register.
        this->addPng( "Data/frame/lt.png", 16, 12 );
        this->declare( "<Resource Name=\"Data/frame/lt.png\" Type=\"ResourceAnimation\"><Sequences>"
                       "<Sequence Index=\"0\" Delay=\"10\"/></Sequences></Resource>"
            + entry( "Odd", "<LeftTop Image=\"frame/lt.png\"/>" ) );
        // The animation is fetched and released before the frame is compiled. This yields a
        // pointer to inspect later and leaves its count at 0.
        Tovik::ResourceReference * animation = m_manager->getResource( "Data/frame/lt.png" );
        ASSERT_NE( animation, nullptr );
        m_manager->releaseResource( animation );

        ResourceWindow * window = this->take( "Odd" );
        ASSERT_NE( window, nullptr );
        EXPECT_EQ( window->getImage( ResourceWindow::PIECE_LEFT_TOP ), nullptr );
        // The frame finds the animation under the name, sees it is not a default image and gives
        // it back. A count of 0 and a cleared compiled state show that no reference was kept.
        EXPECT_EQ( animation->countReference(), 0 );
        EXPECT_FALSE( animation->isCompile() );
        // The PNG exists, yet it is not loaded: the name already belongs to the animation.
        EXPECT_EQ( this->holds( "Data/frame/lt.png" ), 0 );
        m_manager->releaseResource( window );
    }
}
