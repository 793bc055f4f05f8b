/*
 * Calls the module's engine functions from Python and checks their effect from the C++ side:
 * reference counts, written files, recorded render calls, window requests and log lines. The tests
 * run on the in-memory file system and the recording render system, except the one for folders,
 * which changes to the real back-ends to see folders on disk. Resources are counted by reference:
 * the step from 0 to 1 compiles one, and a function that looks up a resource for itself has to
 * give its reference back. Several tests end by checking that the count is 0 again.
 */
#include "tests/bindings/EngineFunctionsFixture.h"
#include "tests/support/PngFile.h"

#include "resources/ResourceImageDefault.h"
#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceManager.h"
#include "scene/Player.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class EngineFunctions
        : public EngineFunctionsTest
    {
    protected:
        // Registers a plain resource, owned by the manager.
        PlainResource * addPlain( const std::string & _name, const std::string & _group = std::string() )
        {
            // The test keeps only a plain pointer for looking; it must not delete the resource.
            PlainResource * resource = new PlainResource( _name, _group );
            EXPECT_TRUE( resources().registerResource( resource ) );
            return resource;
        }

        // The registered resource of the name, without a reference kept.
        Tovik::ResourceReference * peek( const std::string & _name )
        {
            // getResource adds a reference, which compiles a resource that had none, and the
            // release takes it back. The pointer stays good because the manager keeps the resource
            // registered, but a peek can itself load and free an image.
            Tovik::ResourceReference * resource = resources().getResource( _name );
            resources().releaseResource( resource );
            return resource;
        }
    };

    TEST_F( EngineFunctions, ResourcesAreCompiledReleasedAndUnloadedByNameAndByGroup )
    {
        PlainResource * hero = this->addPlain( "Hero", "Heroes" );
        PlainResource * ghost = this->addPlain( "Ghost", "Heroes" );
        PlainResource * rock = this->addPlain( "Rock", "Scenery" );

        struct Case
        {
            const char * call;
            const char * answer;
            // The three numbers are the reference counts expected after the call, not the change
            // it makes.
            unsigned int hero;
            unsigned int ghost;
            unsigned int rock;
        };
        // The rows build on each other. A release takes back one reference, an unload all of them:
        // Hero goes 1, 2, 2, then 1 by the release, 2 by the next compile and 0 by the unload. The
        // group calls do the same for each resource of the group, so 'Heroes' moves Hero and Ghost
        // together and leaves Rock alone.
        const Case cases[] = {
            { "Tovik.directResourceCompile('Hero')", "True", 1, 0, 0 },
            { "Tovik.directResourceCompile('Hero')", "True", 2, 0, 0 },
            { "Tovik.directResourceCompile('Nobody')", "False", 2, 0, 0 },
            { "Tovik.directResourceRelease('Hero')", "None", 1, 0, 0 },
            { "Tovik.directResourceCompile('Hero')", "True", 2, 0, 0 },
            { "Tovik.directResourceUnload('Hero')", "None", 0, 0, 0 },
            { "Tovik.directResourceFileCompile('Heroes')", "None", 1, 1, 0 },
            { "Tovik.directResourceFileCompile('Heroes')", "None", 2, 2, 0 },
            { "Tovik.directResourceFileRelease('Heroes')", "None", 1, 1, 0 },
            { "Tovik.directResourceFileCompile('Scenery')", "None", 1, 1, 1 },
            { "Tovik.directResourceFileUnload('Heroes')", "None", 0, 0, 1 },
            { "Tovik.directResourceFileRelease('Scenery')", "None", 0, 0, 0 },
        };
        for( const Case & c : cases )
        {
            EXPECT_EQ( value( c.call ), c.answer ) << c.call;
            EXPECT_EQ( hero->countReference(), c.hero ) << c.call;
            EXPECT_EQ( ghost->countReference(), c.ghost ) << c.call;
            EXPECT_EQ( rock->countReference(), c.rock ) << c.call;
        }
        // Hero's count rises from 0 to 1 twice, in the first row and in the first compile of its
        // group. The other compiles only add a reference.
        EXPECT_EQ( hero->compiles, 2 );
        EXPECT_TRUE( logged( "Warning: resource named \"Nobody\" does not exist" ) );
    }

    TEST_F( EngineFunctions, ResourceListenersHearEachFirstReferenceUntilRemoved )
    {
        this->addPlain( "Hero" );
        this->addPlain( "Rock" );
        // The listener is a module object, and a function set on a module gets no self, so the
        // lambda takes just the name. The second compile of 'Hero' adds no entry, as it is not the
        // first reference, and 'Rock' comes after the removal.
        ASSERT_TRUE( run(
            "import types\n"
            "listener = types.ModuleType('Listener')\n"
            "listener.heard = []\n"
            "listener.onHandleResourceLoaded = lambda name: listener.heard.append(name)\n"
            "Tovik.addResourceListener(listener)\n"
            "Tovik.directResourceCompile('Hero')\n"
            "Tovik.directResourceCompile('Hero')\n"
            "Tovik.removeResourceListener(listener)\n"
            "Tovik.directResourceCompile('Rock')\n" ) ) << takeOutput();
        EXPECT_EQ( value( "listener.heard" ), "['Hero']" );
    }

    TEST_F( EngineFunctions, ImageResourcesMadeByScriptsLoadOnlyWhenTaken )
    {
        m_fakeFiles.addFile( "Art/portrait.png", makePngRGBA( 2, 1, { 255, 0, 0, 255, 0, 0, 255, 128 } ) );

        ASSERT_TRUE( run( "Tovik.createImageResource('Portrait', 'Art/portrait.png')\n" ) ) << takeOutput();
        Tovik::ResourceImageDefault * portrait = dynamic_cast<Tovik::ResourceImageDefault *>( this->peek( "Portrait" ) );
        ASSERT_NE( portrait, nullptr );
        EXPECT_EQ( portrait->getFilename( 0 ), "Art/portrait.png" );

        // Registered, not loaded: the peek above compiled it once; a fresh
        // name shows that making reads nothing.
        m_fakeFiles.addFile( "Art/tile.png", makePngRGBA( 1, 1, { 1, 2, 3, 255 } ) );
        ASSERT_TRUE( run( "Tovik.createImageResource('Tile', 'Art/tile.png')\n" ) );
        // The texture appears only with the compile below, although the resource is already
        // registered.
        EXPECT_EQ( m_recordingRender.findImage( "Art/tile.png" ), nullptr );
        EXPECT_EQ( value( "Tovik.directResourceCompile('Tile')" ), "True" );
        ASSERT_NE( m_recordingRender.findImage( "Art/tile.png" ), nullptr );
        EXPECT_EQ( m_recordingRender.findImage( "Art/tile.png" )->width(), 1u );

        // A name taken keeps its first resource.
        ASSERT_TRUE( run( "Tovik.createImageResource('Portrait', 'Art/other.png')\n" ) );
        EXPECT_THAT( takeOutput(), HasSubstr( "Warning: Duplicate resource name \"Portrait\"" ) );
        // The same pointer shows that the second resource did not replace the first, and the file
        // name that it did not change it.
        EXPECT_EQ( this->peek( "Portrait" ), portrait );
        EXPECT_EQ( portrait->getFilename( 0 ), "Art/portrait.png" );

        // A description in a text is registered the same way.
        ASSERT_TRUE( run( "Tovik.createResourceFromXml('<Resource Name=\"Wall\" Type=\"ResourceImageDefault\"><File Path=\"Art/tile.png\"/></Resource>')\n" ) );
        EXPECT_NE( dynamic_cast<Tovik::ResourceImageDefault *>( this->peek( "Wall" ) ), nullptr );
    }

    TEST_F( EngineFunctions, ImagesAreWrittenToFilesAndGivenBackAfterwards )
    {
        // Three pixels of four bytes: one opaque, one half transparent and one with alpha 0 but
        // some blue. The last two would come back changed if saving multiplied the colours by
        // alpha or cleared what cannot be seen.
        const std::vector<unsigned char> rgba = { 255, 0, 0, 255, 0, 200, 0, 128, 0, 0, 9, 0 };
        m_fakeFiles.addFile( "Art/strip.png", makePngRGBA( 3, 1, rgba ) );
        ASSERT_TRUE( run( "Tovik.createImageResource('Strip', 'Art/strip.png')\n" ) );

        ASSERT_TRUE( run( "Tovik.writeImageToFile('Strip', 0, 'Out/strip.png')\n" ) ) << takeOutput();
        const DecodedPng written = decodePng( m_fakeFiles.writtenText( "Out/strip.png" ) );
        EXPECT_EQ( written.width, 3u );
        EXPECT_EQ( written.height, 1u );
        EXPECT_EQ( written.rgba, rgba );

        // The reference the save took is given back: the image is released.
        EXPECT_EQ( this->peek( "Strip" )->countReference(), 0u );
        EXPECT_THAT( m_recordingRender.freedImages(), ::testing::Contains( "Art/strip.png" ) );
    }

    TEST_F( EngineFunctions, WritingWhatIsNoImageFrameIsRefusedWithOneLine )
    {
        PlainResource * plain = this->addPlain( "Notes" );
        m_fakeFiles.addFile( "Art/dot.png", makePngRGBA( 1, 1, { 1, 2, 3, 255 } ) );
        ASSERT_TRUE( run( "Tovik.createImageResource('Dot', 'Art/dot.png')\n" ) );

        struct Case
        {
            const char * call;
            const char * line;
        };
        // The checks are for a missing resource, one of another kind, and a frame outside the
        // range. 'Dot' has one frame, so 0 is its only valid number: 1 is just past the end and -1
        // just before the start.
        const Case cases[] = {
            { "Tovik.writeImageToFile('Nobody', 0, 'Out/x.png')", "Warning: resource named \"Nobody\" does not exist" },
            { "Tovik.writeImageToFile('Notes', 0, 'Out/x.png')", "Error: writeImageToFile resource \"Notes\" is not an image" },
            { "Tovik.writeImageToFile('Dot', 1, 'Out/x.png')", "Error: writeImageToFile resource \"Dot\" has no frame 1" },
            { "Tovik.writeImageToFile('Dot', -1, 'Out/x.png')", "Error: writeImageToFile resource \"Dot\" has no frame -1" },
        };
        for( const Case & c : cases )
        {
            // Cleared for each case, so a line left by the case before cannot satisfy this one.
            moduleLog().clear();
            EXPECT_EQ( value( c.call ), "None" ) << c.call;
            EXPECT_TRUE( logged( c.line ) ) << c.call << "\n" << takeOutput();
            // The names add up over the cases, so 0 here means that no call so far has opened a
            // file for writing.
            EXPECT_EQ( m_fakeFiles.openedOutNames().size(), 0u ) << c.call;
        }

        // Each lookup's reference was given back.
        EXPECT_EQ( plain->countReference(), 0u );
        // The single lookup of 'Notes' compiled it before its kind was refused.
        EXPECT_EQ( plain->compiles, 1 );
        EXPECT_EQ( this->peek( "Dot" )->countReference(), 0u );
    }

    TEST_F( EngineFunctions, WindowRequestsReachTheApplication )
    {
        // setMouseBounded takes a bool as well as a number; both arrive as 0 or 1.
        ASSERT_TRUE( run(
            "Tovik.setFullscreenMode(True)\n"
            "Tovik.minimizeWindow()\n"
            "Tovik.setMouseBounded(False)\n"
            "Tovik.setMouseBounded(1)\n" ) ) << takeOutput();
        EXPECT_EQ( fakeApplication().windowRequests, ( std::vector<std::string>{ "fullscreen 1", "minimize", "bounded 0", "bounded 1" } ) );

        // The mode is the render engine's, which the application switches.
        EXPECT_EQ( value( "Tovik.getFullscreenMode()" ), "False" );
        // The script's request above was only noted by the fake application, so the mode was still
        // False. Here the test does the switch in its place.
        renderEngine().setFullscreenMode( true );
        EXPECT_EQ( value( "Tovik.getFullscreenMode()" ), "True" );
    }

    TEST_F( EngineFunctions, OneFrameIsDrawnAndPresentedAtOnce )
    {
        // Drops the calls made while the window was created, so that the first name below belongs
        // to this frame.
        m_recordingRender.clearCalls();
        ASSERT_TRUE( run( "Tovik.renderOneFrame()\n" ) ) << takeOutput();
        const std::vector<std::string> names = m_recordingRender.callNames();
        ASSERT_FALSE( names.empty() );
        // The cursor's 2-D layer reaches the system at once; the frame's
        // objects are queued until the end of the scene.
        EXPECT_EQ( names.front(), "beginLayer2D" );
        EXPECT_EQ( std::count( names.begin(), names.end(), "beginScene" ), 1 );
        EXPECT_EQ( std::count( names.begin(), names.end(), "endScene" ), 1 );
        EXPECT_EQ( names.back(), "swapBuffers" );
        // The scene is closed directly before the buffers are swapped, with no call in between.
        EXPECT_EQ( names[names.size() - 2], "endScene" );
    }

    // The viewport includes its left and top edges but not its right and bottom ones: 0 and 19.5
    // are inside, 20 and -0.5 are outside. Each limit is tried on one axis while the other
    // coordinate is well inside.
    TEST_F( EngineFunctions, ScreenPointsAndTheCameraViewport )
    {
        // Without a current scene a point stays as it is.
        EXPECT_EQ( value( "(lambda p: (Tovik.getVec2fX(p), Tovik.getVec2fY(p)))(Tovik.screenToLocal('Main', Tovik.vec2f(3, 4)))" ), "(3.0, 4.0)" );

        // The camera shows the content, 20 x 20, from its top-left corner.
        const struct { const char * point; const char * inside; } cases[] = {
            { "0, 0", "True" },
            { "19.5, 19.5", "True" },
            { "20, 5", "False" },
            { "5, 20", "False" },
            { "-0.5, 5", "False" },
            { "5, -0.5", "False" },
        };
        for( const auto & c : cases )
        {
            EXPECT_EQ( value( ( std::string( "Tovik.isInViewport(Tovik.vec2f(" ) + c.point + "))" ).c_str() ), c.inside ) << c.point;
        }
        // A tuple of two numbers is not taken for a vector; the call raises an error instead of
        // answering False.
        EXPECT_EQ( value( "Tovik.isInViewport((1, 2))" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "invalid argument" ) );
    }

    TEST_F( EngineFunctions, NodesAreMadeFromATextGivenAsStrOrBytesAndNothingElse )
    {
        ASSERT_TRUE( run( "class Text(str):\n    pass\n" ) );
        struct Case
        {
            const char * argument;
            // The node's class and name, or None.
            const char * node;
            // The one line logged, or nothing.
            const char * line;
        };
        // Text stands for a class derived from str, which is accepted like str itself. None and a
        // number give None without a word in the log, while broken XML and a wrong outer tag each
        // log one line.
        const Case cases[] = {
            { "'<Node Name=\"Hero\" Type=\"Sprite\"/>'", "('Sprite', 'Hero')", "" },
            { "b'<Node Name=\"Rock\" Type=\"Sprite\"/>'", "('Sprite', 'Rock')", "" },
            { "Text('<Node Name=\"Tree\" Type=\"Sprite\"/>')", "('Sprite', 'Tree')", "" },
            { "None", "None", "" },
            { "5", "None", "" },
            { "'<Node Name=\"Hero\"'", "None", "Invalid parse external xml data \"<Node Name=\"Hero\"\"" },
            { "'<Scene Name=\"Hero\" Type=\"Sprite\"/>'", "None", "This xml have invalid external node format" },
            // A kind that scripts never see is deleted at once.
            { "'<Node Name=\"Map\" Type=\"Layer2D\"/>'", "None", "" },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.argument );
            moduleLog().clear();
            ASSERT_TRUE( run( ( std::string( "node = Tovik.createNodeFromXml(" ) + c.argument + ")\n" ).c_str() ) ) << takeOutput();
            EXPECT_EQ( value( "None if node is None else (type(node).__name__, node.getName())" ), c.node );
            // The whole output is compared, so a further line fails the case too, also where
            // nothing is expected.
            EXPECT_EQ( takeOutput(), c.line[0] == '\0' ? std::string() : std::string( c.line ) + "\n" );
            // Each node is destroyed before the next case puts another one in the variable; for
            // None the expression stops at its first half.
            ASSERT_TRUE( run( "node is None or node.destroy()\n" ) ) << takeOutput();
        }
        EXPECT_EQ( value( "Tovik.createNodeFromXml()" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "invalid function call args is not equal 0 != 1" ) );
    }

    TEST_F( EngineFunctions, FoldersAreMadeAndDeletedAtTheGivenPath )
    {
        useRealBackends();
        const std::string folder = userFolder() + "/Saves";
        // The path is handed over as a Python string, so it needs no quoting inside the script
        // lines.
        bind( "folder", PyUnicode_FromString( folder.c_str() ) );

        // True means that the call made the folder, so the second call for the same path answers
        // False. Only the last part of a path is made: 'Deep' does not exist, so 'Deep/Deeper'
        // fails.
        EXPECT_EQ( value( "Tovik.createFolder(folder)" ), "True" );
        EXPECT_TRUE( std::filesystem::is_directory( folder ) );
        EXPECT_EQ( value( "Tovik.createFolder(folder)" ), "False" );
        EXPECT_EQ( value( "Tovik.createFolder(folder + '/Deep/Deeper')" ), "False" );
        EXPECT_EQ( value( "Tovik.createFolder(folder + '/Slot1')" ), "True" );

        // The folder still holds 'Slot1' here, so deleting takes the contents along. A second call
        // finds nothing to delete and answers False.
        EXPECT_EQ( value( "Tovik.deleteFolder(folder)" ), "True" );
        EXPECT_FALSE( std::filesystem::exists( folder ) );
        EXPECT_EQ( value( "Tovik.deleteFolder(folder)" ), "False" );
    }
}
