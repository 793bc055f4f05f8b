/*
 * Drives Tovik.createShot from Python scripts and checks the outcome from three sides: the calls
 * recorded at the render system, the dynamic image registered under the shot's name, and the
 * sprite handed back to the script. Tests that call useRealBackends() go on to look at files in
 * the user data folder. They all lean on the life of a shot: its sprites hold the references, and
 * when the last one is destroyed the image goes to a cache file and is unloaded, while the
 * resource stays registered. The order of taking, checking and destroying therefore matters in
 * each test.
 */
#include "tests/bindings/EngineFunctionsFixture.h"
#include "tests/support/PngFile.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "interfaces/RenderImageInterface.h"
#include "nodes/Sprite.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceManager.h"
#include "scene/SceneManager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class ShotFunctions
        : public EngineFunctionsTest
    {
    protected:
        // The registered dynamic image of the name, without a reference kept.
        Tovik::ResourceImageDynamic * shotResource( const std::string & _name )
        {
            // The lookup takes a reference of its own. It is given back at once, so that the
            // countReference() checks see the references of the sprites and nothing else.
            Tovik::ResourceReference * resource = resources().getResource( _name );
            resources().releaseResource( resource );
            // A name that gives no resource and a resource of another kind both come out as null,
            // so a caller cannot tell the two apart.
            return dynamic_cast<Tovik::ResourceImageDynamic *>( resource );
        }

        // How many lines the log received with the text.
        int loggedCount( const std::string & _line ) const
        {
            int count = 0;
            for( const RecordingLogSystem::Message & message : moduleLog().written() )
            {
                // The log keeps the line break with each message, so it is added before comparing.
                // The whole message has to match; a line that merely contains the text is not
                // counted.
                count += message.text == _line + "\n" ? 1 : 0;
            }
            return count;
        }

        // The image's pixels as red, green, blue, row by row, from the blue
        // first bytes the software device keeps.
        static std::vector<unsigned char> s_rgb( Tovik::RenderImageInterface * _image )
        {
            std::vector<unsigned char> rgb;
            int pitch = 0;
            const unsigned char * pixels = _image->lock( &pitch, true );
            // An image that cannot be locked gives an empty vector. Callers should check the size
            // before they reach into it.
            if( pixels == nullptr )
            {
                return rgb;
            }
            for( unsigned int y = 0; y != _image->getHeight(); ++y )
            {
                for( unsigned int x = 0; x != _image->getWidth(); ++x )
                {
                    // Rows lie pitch bytes apart, which need not be width * 4. Pixel 3 of row 2,
                    // for example, starts at 2 * pitch + 12.
                    const unsigned char * pixel = pixels + y * pitch + x * 4;
                    // Taking bytes 2, 1 and 0 turns blue, green, red into red, green, blue. The
                    // fourth byte is dropped, so each pixel adds three bytes.
                    rgb.insert( rgb.end(), { pixel[2], pixel[1], pixel[0] } );
                }
            }
            // Pairs with the lock above; the early return skips it because nothing was locked
            // there.
            _image->unlock();
            return rgb;
        }
    };

    TEST_F( ShotFunctions, ANewNameGetsADynamicImageOfTheRectangleFilledFromTheWindowPixelsUnderIt )
    {
        // The content is 20 x 20; the window shows it scaled and centred.
        struct Case
        {
            Tovik::Resolution window;
            std::vector<double> rect;
        };
        // The scale is the smaller of the two window-to-content ratios, and the space left over is
        // split into two borders. At 60 x 40 the scale is 2 and the content covers 40 x 40, which
        // leaves 10 pixels on the left and on the right. So x 2 becomes 10 + 4 = 14 and x 12
        // becomes 10 + 24 = 34, while y 3 and 8 become 6 and 16.
        const Case cases[] = {
            { Tovik::Resolution( 20, 20 ), { 2, 3, 12, 8 } },
            { Tovik::Resolution( 40, 40 ), { 4, 6, 24, 16 } },
            { Tovik::Resolution( 60, 40 ), { 14, 6, 34, 16 } },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( testing::Message() << c.window.getWidth() << " x " << c.window.getHeight() );
            restart( Tovik::Resolution( 20, 20 ), c.window );
            // Cleared after the restart, so that the calls and log lines checked below come from
            // the shot alone.
            m_recordingRender.clearCalls();
            moduleLog().clear();

            ASSERT_TRUE( run( "shot = Tovik.createShot('Shot', Tovik.vec2f(2, 3), Tovik.vec2f(12, 8))\n" ) ) << takeOutput();
            // The name is looked up before anything is made, so the first shot of a name leaves
            // this warning even though it succeeds.
            EXPECT_TRUE( logged( "Warning: resource named \"Shot\" does not exist" ) );

            // A 10 x 5 image in the format shots have.
            const std::vector<RecordingRenderSystem::Call> made = m_recordingRender.callsNamed( "createImage" );
            ASSERT_EQ( made.size(), 1u );
            EXPECT_EQ( made[0].text, "Shot" );
            // The size comes from the content rectangle, 12 - 2 by 8 - 3. It stays 10 x 5 for each
            // window, although the rectangle copied from the larger ones is 20 x 10.
            EXPECT_EQ( made[0].args, ( std::vector<double>{ 10, 5, double( Tovik::PF_R8G8B8 ) } ) );

            const RecordingRenderSystem::Call copied = m_recordingRender.lastCall( "screenshot" );
            // The copied rectangle is given as left, top, right, bottom in window pixels, not as a
            // position and a size.
            EXPECT_EQ( copied.args, c.rect );
            EXPECT_EQ( copied.image, made[0].image );
            // Taking a shot presents no frame in the window.
            EXPECT_EQ( m_recordingRender.count( "swapBuffers" ), 0u );

            // Its cache file lies in the user data folder: no account is
            // selected.
            Tovik::ResourceImageDynamic * shot = this->shotResource( "Shot" );
            ASSERT_NE( shot, nullptr );
            EXPECT_EQ( shot->getFactoryParams().category, "User\\" );
            EXPECT_EQ( shot->getFactoryParams().group, "" );
            EXPECT_EQ( shot->getImage( 0 ), made[0].image );
            EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 10.f, 5.f ) );

            // A new active sprite in no layer shows it, and is the one holder.
            EXPECT_EQ( value( "(type(shot).__name__, shot.getImageResource(), shot.isActivate(), shot.getParent())" ),
                "('Sprite', 'Shot', True, None)" );
            // The helper has already given its own reference back, so the one that is left belongs
            // to the sprite.
            EXPECT_EQ( shot->countReference(), 1u );

            ASSERT_TRUE( run( "shot.destroy()\n" ) ) << takeOutput();
            // The count drops to zero but the resource itself stays registered, which is why the
            // pointer can still be read here.
            EXPECT_EQ( shot->countReference(), 0u );
        }
    }

    TEST_F( ShotFunctions, TheSameNameAgainReusesTheFirstImageAndItsSizeWithANewSprite )
    {
        ASSERT_TRUE( run(
            "first = Tovik.createShot('Shot', Tovik.vec2f(0, 0), Tovik.vec2f(10, 10))\n"
            "second = Tovik.createShot('Shot', Tovik.vec2f(1, 1), Tovik.vec2f(5, 5))\n" ) ) << takeOutput();
        // One warning for two shots: the second lookup finds the resource that the first call
        // registered.
        EXPECT_EQ( loggedCount( "Warning: resource named \"Shot\" does not exist" ), 1 );

        ASSERT_EQ( m_recordingRender.count( "createImage" ), 1u );
        const std::vector<RecordingRenderSystem::Call> copies = m_recordingRender.callsNamed( "screenshot" );
        ASSERT_EQ( copies.size(), 2u );
        EXPECT_EQ( copies[1].image, copies[0].image );
        // The second call passes its own 4 x 4 rectangle but copies into the 10 x 10 image of the
        // first. A script that wants another size needs another name.
        EXPECT_EQ( copies[1].args, ( std::vector<double>{ 1, 1, 5, 5 } ) );

        Tovik::ResourceImageDynamic * shot = this->shotResource( "Shot" );
        ASSERT_NE( shot, nullptr );
        EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 10.f, 10.f ) );
        EXPECT_EQ( shot->getImage( 0 ), copies[0].image );

        // The sprites are two separate objects that share one resource, so the second shot also
        // changes what the first sprite shows.
        EXPECT_EQ( value( "(first is second, first.getImageResource(), second.getImageResource())" ), "(False, 'Shot', 'Shot')" );
        ASSERT_TRUE( run( "first.destroy()\nsecond.destroy()\n" ) ) << takeOutput();
    }

    TEST_F( ShotFunctions, AShotTakenAgainIsHeldOnlyByItsSpritesAndGoesToItsCacheFileWhenTheyGo )
    {
        useRealBackends();

        ASSERT_TRUE( run(
            "first = Tovik.createShot('Shot', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n"
            "second = Tovik.createShot('Shot', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n" ) ) << takeOutput();

        Tovik::ResourceImageDynamic * shot = this->shotResource( "Shot" );
        ASSERT_NE( shot, nullptr );
        // One reference for each sprite. If the second createShot kept the one from its lookup,
        // the count would be 3 here and could not reach zero once both sprites are gone.
        EXPECT_EQ( shot->countReference(), 2u );

        // With both sprites gone nothing holds it: its image is written to
        // the cache file and given back.
        ASSERT_TRUE( run( "first.destroy()\nsecond.destroy()\n" ) ) << takeOutput();
        EXPECT_EQ( shot->countReference(), 0u );
        // Read through the pointer from before the destroy, because another lookup could load the
        // image again.
        EXPECT_EQ( shot->getImage( 0 ), nullptr );
        EXPECT_TRUE( std::filesystem::exists( userFolder() + "/cache_Shot.png" ) );

        // The next shot of the name reads it back and is again held by its
        // sprite alone.
        ASSERT_TRUE( run( "third = Tovik.createShot('Shot', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n" ) ) << takeOutput();
        // The same resource is filled again: the pointer taken before the sprites were destroyed
        // now shows an image once more.
        EXPECT_NE( shot->getImage( 0 ), nullptr );
        EXPECT_EQ( shot->countReference(), 1u );
        ASSERT_TRUE( run( "third.destroy()\n" ) ) << takeOutput();
        EXPECT_EQ( shot->countReference(), 0u );
    }

    TEST_F( ShotFunctions, AShotTakenWhileAnAccountIsCurrentIsCachedInTheAccountsFolder )
    {
        useRealBackends();

        // The account has to be current before the shot is taken, since its folder becomes part of
        // the new resource's parameters.
        ASSERT_TRUE( run( "Tovik.createAccount('Ann')\nTovik.selectAccount('Ann')\n" ) ) << takeOutput();
        ASSERT_TRUE( std::filesystem::is_directory( userFolder() + "/Ann" ) );

        ASSERT_TRUE( run( "shot = Tovik.createShot('Map', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n" ) ) << takeOutput();
        Tovik::ResourceImageDynamic * shot = this->shotResource( "Map" );
        ASSERT_NE( shot, nullptr );
        // The group carries the account's folder. With no account selected it is empty and the
        // cache file lies directly in the user data folder.
        EXPECT_EQ( shot->getFactoryParams().group, "Ann\\" );

        ASSERT_TRUE( run( "shot.destroy()\n" ) ) << takeOutput();
        EXPECT_TRUE( std::filesystem::exists( userFolder() + "/Ann/cache_Map.png" ) );
        EXPECT_FALSE( std::filesystem::exists( userFolder() + "/cache_Map.png" ) );

        // Read back from there by the next shot of the name.
        ASSERT_TRUE( run( "shot = Tovik.createShot('Map', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n" ) ) << takeOutput();
        EXPECT_NE( shot->getImage( 0 ), nullptr );
        EXPECT_EQ( shot->getSize( 0 ), mt::vec2f( 4.f, 4.f ) );
        ASSERT_TRUE( run( "shot.destroy()\n" ) ) << takeOutput();
    }

    TEST_F( ShotFunctions, ScriptsWriteImagesAndCacheFilesOnlyInsideTheUserDataFolder )
    {
        useRealBackends();
        // The folder that holds the user data folder. A path that climbs one level too far ends up
        // here, where the loop below would find the stray file.
        const std::string root = std::filesystem::path( userFolder() ).parent_path().string();

        struct Case
        {
            const char * shot;
            std::string file;
            // The shot's cache file could be written.
            bool cached;
        };
        // A shot's name becomes part of its cache file's name, so dots in it can climb too:
        // cache_Climb/../../Escape.png goes one folder down and two up, which is beside the user
        // data folder. The file names try the same with a relative path, with a detour through a
        // subfolder and with a full path.
        const Case cases[] = {
            { "Climb/../../Escape", "../escape.png", false },
            { "Deep/../../../Escape", "Art/../../escape.png", false },
            { "Plain", root + "/escape.png", true },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.shot );
            // Bound as Python strings instead of pasted into the script, so a path needs no
            // quoting or escaping.
            bind( "name", PyUnicode_FromString( c.shot ) );
            bind( "file", PyUnicode_FromString( c.file.c_str() ) );
            // A refused write raises no Python error, so the script reaches destroy(), and that is
            // the moment when the cache file would be written.
            ASSERT_TRUE( run(
                "shot = Tovik.createShot(name, Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n"
                "Tovik.writeImageToFile(name, 0, file)\n"
                "shot.destroy()\n" ) ) << takeOutput();

            // Nothing but the user data folder beside it.
            for( const std::filesystem::directory_entry & entry : std::filesystem::directory_iterator( root ) )
            {
                EXPECT_EQ( entry.path().filename().string(), "User" );
            }

            // A cache file refused, the shot keeps its only copy.
            Tovik::ResourceImageDynamic * shot = this->shotResource( c.shot );
            ASSERT_NE( shot, nullptr );
            // One comparison covers both outcomes. For "Plain" the image must be gone, because the
            // file now has it; for the other two it must still be in memory.
            EXPECT_EQ( shot->getImage( 0 ) == nullptr, c.cached );
        }
    }

    TEST_F( ShotFunctions, ANameTakenByAnotherKindIsLeftAsItWasAndNothingIsMade )
    {
        PlainResource * notes = new PlainResource( "Notes", "" );
        ASSERT_TRUE( resources().registerResource( notes ) );
        // An image whose file is missing: the lookup finds nothing to use.
        ASSERT_TRUE( run( "Tovik.createImageResource('Broken', 'Art/missing.png')\n" ) );

        struct Case
        {
            const char * name;
            const char * line;
        };
        // The two names fail at different steps. "Notes" is found but is of the wrong kind.
        // "Broken" gives nothing on lookup, so createShot goes on to make a resource, and the name
        // is then refused as a duplicate.
        const Case cases[] = {
            { "Notes", "Error: createShot resource \"Notes\" is not a dynamic image" },
            { "Broken", "Warning: Duplicate resource name \"Broken\" in group \"\"" },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.name );
            m_recordingRender.clearCalls();
            moduleLog().clear();
            bind( "name", PyUnicode_FromString( c.name ) );

            // A refused shot answers None instead of raising an error; the reason goes to the log.
            EXPECT_EQ( value( "Tovik.createShot(name, Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))" ), "None" );
            EXPECT_THAT( takeOutput(), HasSubstr( c.line ) );
            EXPECT_EQ( m_recordingRender.count( "screenshot" ), 0u );
        }

        // The plain resource was taken and given back, and is still there.
        EXPECT_EQ( notes->countReference(), 0u );
        EXPECT_EQ( notes->compiles, 1 );
        // The calls are cleared at the start of each pass, so this one belongs to "Broken", the
        // last case. Its image is freed again, as no resource is left to own it.
        EXPECT_EQ( m_recordingRender.count( "createImage" ), 1u );
        EXPECT_EQ( m_recordingRender.callsNamed( "createImage" )[0].text, "Broken" );
        EXPECT_THAT( m_recordingRender.freedImages(), ::testing::Contains( "Broken" ) );

        EXPECT_EQ( resources().getResource( "Notes" ), notes );
        // The lookup in the check above took a reference, so it is given back here.
        resources().releaseResource( notes );
        EXPECT_EQ( this->shotResource( "Broken" ), nullptr );
    }

    TEST_F( ShotFunctions, TheShotIsDrawnWithoutAGameUpdate )
    {
        // A personality whose update function notes each frame's time.
        m_fakeFiles.addFile( "ShotGame.ini", "[GAME]\nPersonalityModule = ShotPersonality\nUpdateFunction = onUpdate\n" );
        // Python's import looks into sys.modules first, so a module placed there is found without
        // a file. This has to happen before loadPersonality() asks for it by name.
        ASSERT_TRUE( run(
            "import sys, types\n"
            "personality = types.ModuleType('ShotPersonality')\n"
            "personality.updates = []\n"
            "personality.onUpdate = lambda t: personality.updates.append(t)\n"
            "sys.modules['ShotPersonality'] = personality\n" ) );
        ASSERT_TRUE( game().loader( "ShotGame.ini" ) );
        ASSERT_TRUE( game().loadPersonality() );

        ASSERT_TRUE( run( "shot = Tovik.createShot('Shot', Tovik.vec2f(0, 0), Tovik.vec2f(4, 4))\n" ) ) << takeOutput();
        EXPECT_EQ( m_recordingRender.count( "screenshot" ), 1u );
        // An update here would run the script's own game code in the middle of its call to
        // createShot.
        EXPECT_EQ( value( "personality.updates" ), "[]" );

        // The next frame's update is the first.
        game().update( 16.f );
        EXPECT_EQ( value( "personality.updates" ), "[16.0]" );
        ASSERT_TRUE( run( "shot.destroy()\n" ) ) << takeOutput();
    }

    TEST_F( ShotFunctions, AShotWrittenToAFileDecodesBackToTheShot )
    {
        useRealBackends();

        // A picture of four colours drawn into the window first, so that the
        // shot holds more than one colour.
        {
            std::vector<unsigned char> rgba;
            const unsigned char colours[4][3] = { { 250, 10, 10 }, { 10, 250, 10 }, { 10, 10, 250 }, { 240, 240, 20 } };
            for( unsigned int y = 0; y != 20; ++y )
            {
                for( unsigned int x = 0; x != 20; ++x )
                {
                    // Integer division picks the quarter, row first: x 12, y 3 gives 0 * 2 + 1 =
                    // 1, the second colour, at the top right.
                    const unsigned char * colour = colours[( y / 10 ) * 2 + x / 10];
                    rgba.insert( rgba.end(), { colour[0], colour[1], colour[2], 255 } );
                }
            }
            // The stream is a temporary, so the file is closed at the end of this statement and
            // complete before the script loads it.
            std::ofstream( userFolder() + "/picture.png", std::ios::binary ) << makePngRGBA( 20, 20, rgba );
        }
        bind( "picture", PyUnicode_FromString( ( userFolder() + "/picture.png" ).c_str() ) );
        ASSERT_TRUE( run( "Tovik.createImageResource('Picture', picture)\n" ) ) << takeOutput();

        Tovik::Sprite * sprite = dynamic_cast<Tovik::Sprite *>( Tovik::Holder<Tovik::SceneManager>::get()->createNode( "Sprite" ) );
        ASSERT_NE( sprite, nullptr );
        sprite->setImageResource( "Picture" );
        ASSERT_TRUE( sprite->activate() );
        // The sprite is drawn by hand between beginScene() and endScene(), so no game frame is
        // needed to bring its picture into the window.
        renderEngine().beginScene();
        sprite->render( 0 );
        renderEngine().endScene();
        // The sprite may go before the shot is taken: its pixels stay in the window, and they are
        // what createShot copies.
        sprite->destroy();

        const std::string file = userFolder() + "/shot.png";
        bind( "file", PyUnicode_FromString( file.c_str() ) );
        ASSERT_TRUE( run(
            "shot = Tovik.createShot('Shot', Tovik.vec2f(6, 6), Tovik.vec2f(14, 12))\n"
            "Tovik.writeImageToFile('Shot', 0, file)\n" ) ) << takeOutput();

        Tovik::ResourceImageDynamic * shot = this->shotResource( "Shot" );
        ASSERT_NE( shot, nullptr );
        ASSERT_NE( shot->getImage( 0 ), nullptr );
        const std::vector<unsigned char> taken = s_rgb( shot->getImage( 0 ) );
        // The rectangle is 14 - 6 by 12 - 6 pixels, which makes 144 bytes. The assertion also
        // stops the test on an empty vector before the iterators below step into it.
        ASSERT_EQ( taken.size(), 8u * 6u * 3u );
        // It spans the four quarters: its first and last pixels differ.
        EXPECT_NE( std::vector<unsigned char>( taken.begin(), taken.begin() + 3 ), std::vector<unsigned char>( taken.end() - 3, taken.end() ) );

        std::ifstream in( file, std::ios::binary );
        const DecodedPng decoded = decodePng( std::string( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() ) );
        EXPECT_EQ( decoded.width, 8u );
        EXPECT_EQ( decoded.height, 6u );
        std::vector<unsigned char> rgb;
        // Alpha is left out, because s_rgb() has none to compare with. Running while a whole pixel
        // remains also copes with an empty decode, which then fails the comparison.
        for( size_t at = 0; at + 4 <= decoded.rgba.size(); at += 4 )
        {
            rgb.insert( rgb.end(), decoded.rgba.begin() + at, decoded.rgba.begin() + at + 3 );
        }
        EXPECT_EQ( rgb, taken );

        // The sprite lives until here on purpose: without its last holder the shot would give its
        // image back, and getImage( 0 ) would have been null above.
        ASSERT_TRUE( run( "shot.destroy()\n" ) ) << takeOutput();
    }
}
