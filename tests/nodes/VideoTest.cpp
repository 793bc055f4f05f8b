/*
 * Plays short Theora clips through Video nodes and compares the texture's first pixel with the
 * colour each frame should have. SetUp() writes the clip, the tone and their resource list into
 * the test's file system; video() then builds a node from a description and records its end event.
 * Time moves only through update(), and a new picture reaches the texture only at a draw, so
 * playFrames() does both at each step. Sound commands are checked on the fake sound system after
 * the engine has been updated. TearDown() also checks that no file was left open.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/SoundEmitter.h"
#include "nodes/Video.h"

#include "codecs/VideoDecoderOGGTheora.h"
#include "resources/ResourceVideo.h"

#include "tests/support/OggFixture.h"
#include "tests/support/SoundServices.h"
#include "tests/support/TheoraClips.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace TovikTest;
using Tovik::Video;

namespace
{
    // Video nodes over the Theora decoder, the sound engine on the fake
    // sound system, and the recording render system, whose texture pixels
    // show what was uploaded. "Intro" is a clip of five flat frames of 40 ms
    // at 32 x 16 pixels; "IntroSound" a short tone.
    class VideoTest
        : public NodesTest
    {
    protected:
        // The order matters. The coefficient tables must exist before a clip is decoded or
        // framePixel() reads them, and the files must be in place before the resource list that
        // names them is loaded.
        void SetUp() override
        {
            NodesTest::SetUp();
            m_sound.reset( new SoundServices( &files ) );
            Tovik::VideoDecoderOGGTheora::createCoefTables_();
            m_sound->decoders->registerDecoder( "ogvVideo", &Tovik::VideoDecoderOGGTheora::genObject );

            FlatClip clip;
            clip.width = 32;
            clip.height = 16;
            clip.frames = distinctColours( 5 );
            m_frames = clip.frames;
            files.addFile( "Videos/intro.ogv", makeTheoraClip( clip ) );
            files.addFile( "Videos/tone.ogg", makeOggVorbisTone( 22050, 1, 4410 ) );
            // A video's texture is registered under the video's name with "Texture" added, as
            // "IntroTexture" is for "Intro". Declaring "ClashTexture" as a sound therefore takes
            // the name the "Clash" video needs.
            files.addFile( "Videos/Videos.resource",
                "<DataBlock>"
                "<Resource Name=\"Intro\" Type=\"ResourceVideo\"><File Path=\"intro.ogv\"/></Resource>"
                "<Resource Name=\"IntroSound\" Type=\"ResourceSound\"><File Path=\"tone.ogg\"/></Resource>"
                "<Resource Name=\"Clash\" Type=\"ResourceVideo\"><File Path=\"intro.ogv\"/></Resource>"
                "<Resource Name=\"ClashTexture\" Type=\"ResourceSound\"><File Path=\"tone.ogg\"/></Resource>"
                "</DataBlock>" );
            resources->loadResource( "Videos/", "Videos", "Videos/Videos.resource" );
        }

        // The base fixture is torn down while the sound services still exist, the reverse of
        // SetUp(). The stream count comes last, so a file still open at the end fails whichever
        // test left it so.
        void TearDown() override
        {
            NodesTest::TearDown();
            m_sound.reset();
            EXPECT_EQ( files.openStreamCount(), 0 );
        }

        // The listener writes each end of the video into the event list, where takeEvents() shows
        // it as "('end', intro)".
        Video * video( const std::string & _body )
        {
            Video * node = make<Video>( "Video", "intro" );
            EXPECT_TRUE( load( *node, _body ) );
            listen( *node, "intro", "onVideoEnd=record('end')" );
            return node;
        }

        // The first pixel of the node's texture as it was last uploaded.
        unsigned int texturePixel( const std::string & _video = "Intro" )
        {
            RecordingImage * image = render.findImage( _video + "Texture0" );
            EXPECT_NE( image, nullptr );
            // The 0 returned here cannot pass for a picture, because framePixel() sets the top
            // byte of its result to 255.
            if( image == nullptr || image->pixels().size() < 4 )
            {
                return 0;
            }
            unsigned int pixel;
            // Copied out byte by byte, since the pixel data is a byte buffer and reading it
            // through an integer pointer would break the aliasing rules.
            std::memcpy( &pixel, image->pixels().data(), 4 );
            return pixel;
        }

        // The pixel the conversion makes of frame k's colour.
        unsigned int framePixel( unsigned int _k ) const
        {
            // The sums can leave the range of a byte: 300 becomes 255 and -20 becomes 0. Without
            // the clamp the extra bits would spill into the neighbouring channel.
            auto clamp = []( int _value ) { return static_cast<unsigned int>( _value <= 0 ? 0 : _value > 255 ? 255 : _value ); };
            const FlatColour & c = m_frames[_k];
            // Table values carry 13 fractional bits, so the shift by 13 divides by 8192 once the
            // brightness and colour parts have been added. Shifting each part first would lose the
            // fractions and could miss the decoder's result by one.
            const int y = Tovik::VideoDecoderOGGTheora::ms_YTable[c.y];
            const unsigned int b = clamp( ( y + Tovik::VideoDecoderOGGTheora::ms_BUTable[c.u] ) >> 13 );
            const unsigned int g = clamp( ( y - Tovik::VideoDecoderOGGTheora::ms_GVTable[c.v] - Tovik::VideoDecoderOGGTheora::ms_GUTable[c.u] ) >> 13 );
            const unsigned int r = clamp( ( y + Tovik::VideoDecoderOGGTheora::ms_RVTable[c.v] ) >> 13 );
            // Blue goes in the lowest byte, then green, red and an opaque alpha.
            return b | ( g << 8 ) | ( r << 16 ) | 0xff000000u;
        }

        // Updates and draws the node _steps times, _step ms apart; the
        // texture's first pixel after each draw.
        std::vector<unsigned int> playFrames( Video * _video, unsigned int _steps, float _step = 10.f )
        {
            std::vector<unsigned int> shown;
            for( unsigned int i = 0; i != _steps; ++i )
            {
                _video->update( _step );
                drawFrame( { _video } );
                shown.push_back( texturePixel() );
            }
            return shown;
        }

        // The distinct frames in the order they appeared.
        static std::vector<unsigned int> distinct( const std::vector<unsigned int> & _pixels )
        {
            std::vector<unsigned int> frames;
            for( unsigned int pixel : _pixels )
            {
                if( frames.empty() == true || frames.back() != pixel )
                {
                    frames.push_back( pixel );
                }
            }
            return frames;
        }

        std::vector<unsigned int> allFrames() const
        {
            std::vector<unsigned int> frames;
            for( unsigned int k = 0; k != m_frames.size(); ++k )
            {
                frames.push_back( framePixel( k ) );
            }
            return frames;
        }

        // Counts by type among the direct children, so a second emitter left by a repeated compile
        // would be noticed even though getSoundEmitter() returns just one.
        unsigned int soundChildren( Video * _video ) const
        {
            unsigned int count = 0;
            for( Tovik::Node * child : _video->getChildrenList() )
            {
                count += dynamic_cast<Tovik::SoundEmitter *>( child ) != nullptr ? 1 : 0;
            }
            return count;
        }

        // Reset by hand in TearDown(), after the base fixture is done and before the open streams
        // are counted.
        std::unique_ptr<SoundServices> m_sound;
        // The colours the clip was made from, kept for framePixel().
        std::vector<FlatColour> m_frames;
    };

    TEST_F( VideoTest, CompilesAQuadOfTheFrameSizeWithItsOwnTexture )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/>" );
        node->setLocalPosition( mt::vec2f( 100.f, 50.f ) );
        ASSERT_TRUE( node->activate() );

        RecordingImage * texture = render.findImage( "IntroTexture0" );
        ASSERT_NE( texture, nullptr );
        Tovik::ResourceReference * video = resources->getResource( "Intro" );
        ASSERT_NE( video, nullptr );
        // One reference is the node's, the other comes from the getResource() call just above and
        // is given back on the next line.
        EXPECT_EQ( video->countReference(), 2u );
        resources->releaseResource( video );
        // The coded frame: a multiple of 16 each way.
        EXPECT_EQ( texture->getWidth(), 32u );
        EXPECT_EQ( texture->getHeight(), 16u );

        const std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { node } );
        ASSERT_EQ( draws.size(), 1u );
        EXPECT_EQ( draws[0].textures[0], texture );
        // One and zero replace what lies beneath: the video is drawn opaque, without blending.
        EXPECT_EQ( draws[0].blendSrc, Tovik::BF_ONE );
        EXPECT_EQ( draws[0].blendDst, Tovik::BF_ZERO );
        const std::vector<DrawnVertex> corners = quadCorners( draws[0] );
        ASSERT_EQ( corners.size(), 4u );
        // Each row is x, y, u, v, clockwise from the top left. The node stands at (100, 50) and
        // the frame is 32 x 16, so the far corner is (132, 66).
        const float expected[4][4] = { { 100.f, 50.f, 0.f, 0.f }, { 132.f, 50.f, 1.f, 0.f }, { 132.f, 66.f, 1.f, 1.f }, { 100.f, 66.f, 0.f, 1.f } };
        for( int i = 0; i != 4; ++i )
        {
            EXPECT_FLOAT_EQ( corners[i].x, expected[i][0] ) << i;
            EXPECT_FLOAT_EQ( corners[i].y, expected[i][1] ) << i;
            EXPECT_FLOAT_EQ( corners[i].u, expected[i][2] ) << i;
            EXPECT_FLOAT_EQ( corners[i].v, expected[i][3] ) << i;
        }

        const mt::box2f & box = node->getBoundingBox();
        EXPECT_FLOAT_EQ( box.minimum.x, 100.f );
        EXPECT_FLOAT_EQ( box.maximum.y, 66.f );

        // Release gives both back; the texture stays registered.
        Tovik::ResourceReference * textureResource = resources->getResource( "IntroTexture" );
        ASSERT_NE( textureResource, nullptr );
        resources->releaseResource( textureResource );
        // The test has already returned its own references, so both counts must now fall to 0.
        // Reading them through the old pointers works because the resources stay registered.
        node->release();
        EXPECT_EQ( video->countReference(), 0u );
        EXPECT_EQ( textureResource->countReference(), 0u );
        EXPECT_EQ( files.openStreamCount(), 0 );
    }

    TEST_F( VideoTest, AMissingVideoOrTextureFailsTheCompile )
    {
        Video * missing = video( "<ResourceVideo Name=\"Nope\"/>" );
        EXPECT_FALSE( missing->compile() );
        EXPECT_TRUE( logged( "Warning: Video Resource not found \"Nope\"" ) );

        // The texture's name is taken by a sound: nothing to upload into,
        // so no compile, and no frame is drawn or uploaded.
        Video * clash = make<Video>( "Video", "clash" );
        ASSERT_TRUE( load( *clash, "<ResourceVideo Name=\"Clash\"/><AutoStart Value=\"1\"/>" ) );
        EXPECT_FALSE( clash->activate() );
        EXPECT_FALSE( clash->isCompile() );
        Tovik::ResourceReference * video = resources->getResource( "Clash" );
        ASSERT_NE( video, nullptr );
        // The single reference is the one taken two lines up: the failed compile gave back the
        // video it had already acquired.
        EXPECT_EQ( video->countReference(), 1u );
        resources->releaseResource( video );

        // The node never compiled, so neither an update nor a draw may do anything, AutoStart or
        // not.
        clash->update( 50.f );
        EXPECT_TRUE( drawFrame( { clash } ).empty() );
        EXPECT_EQ( files.openStreamCount(), 0 );
    }

    TEST_F( VideoTest, UploadsEachNewFrameWhenDrawnAndEndsAfterTheLast )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><AutoStart Value=\"1\"/>" );
        ASSERT_TRUE( node->activate() );
        EXPECT_TRUE( node->isPlaying() );

        // Five frames of 40 ms, at 10 ms a step: every frame is shown, the
        // last one too, then the end.
        const std::vector<unsigned int> shown = playFrames( node, 19 );
        EXPECT_EQ( distinct( shown ), allFrames() );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_TRUE( node->isPlaying() );

        // Now at 220 ms, past the end. The event must be there exactly once.
        playFrames( node, 3 );
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_FALSE( node->isPlaying() );
        EXPECT_FLOAT_EQ( node->getTiming(), 0.f );

        // Stopped and rewound: it stands on its last picture until played.
        EXPECT_EQ( distinct( playFrames( node, 10 ) ), std::vector<unsigned int>{ framePixel( 4 ) } );
        EXPECT_EQ( takeEvents(), "[]" );

        node->play();
        // The list has to begin with frame 0, so the very first draw after play() must already
        // replace the old last picture. 250 ms is again enough to reach the end.
        EXPECT_EQ( distinct( playFrames( node, 25 ) ), allFrames() );
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_FALSE( logged( "error during theora_decode_YUVout..." ) );
    }

    TEST_F( VideoTest, FramesDecodedWhileNotDrawnAreNeverUploaded )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><AutoStart Value=\"1\"/>" );
        ASSERT_TRUE( node->activate() );

        node->update( 10.f );
        drawFrame( { node } );
        EXPECT_EQ( texturePixel(), framePixel( 0 ) );

        // Frames 1 and 2 become current undrawn (at 50 and 90 ms); the
        // draw after the update that makes frame 3 current shows it.
        for( int i = 0; i != 12; ++i )
        {
            node->update( 10.f );
        }
        // Still frame 0: updating alone leaves the texture as it was.
        EXPECT_EQ( texturePixel(), framePixel( 0 ) );
        drawFrame( { node } );
        EXPECT_EQ( texturePixel(), framePixel( 3 ) );
    }

    TEST_F( VideoTest, StopRaisesTheEndOnlyWhilePlaying )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><Looping Value=\"1\"/>" );
        ASSERT_TRUE( node->activate() );
        EXPECT_TRUE( node->getLooped() );
        EXPECT_FALSE( node->isPlaying() );

        // Without AutoStart it waits for play; play needs the node active.
        node->stop();
        EXPECT_EQ( takeEvents(), "[]" );
        node->play();
        // 6 steps reach 60 ms, and frame 1 has been current since 50 ms.
        playFrames( node, 6 );
        EXPECT_EQ( texturePixel(), framePixel( 1 ) );

        node->pause();
        EXPECT_FLOAT_EQ( node->getTiming(), 60.f );
        playFrames( node, 10 );
        EXPECT_EQ( texturePixel(), framePixel( 1 ) );
        // A paused video does not count as playing: stop() raises no event and does not rewind it
        // either, so the time stays at 60 ms.
        node->stop();
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_FLOAT_EQ( node->getTiming(), 60.f );

        // Resumed where it paused; a script stop ends it with the event.
        node->play();
        // From 60 ms on to 90 ms, where frame 2 becomes current. Had stop() rewound the video,
        // this would still show frame 0.
        playFrames( node, 3 );
        EXPECT_EQ( texturePixel(), framePixel( 2 ) );
        node->stop();
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_FLOAT_EQ( node->getTiming(), 0.f );

        // Looping changes nothing: the end stops it.
        node->play();
        // 300 ms would be enough to run into a second round, yet there is one end and the node no
        // longer plays.
        playFrames( node, 30 );
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_FALSE( node->isPlaying() );

        node->deactivate();
        node->play();
        EXPECT_FALSE( node->isPlaying() );
    }

    TEST_F( VideoTest, TheSoundTrackPlaysPausesAndStopsWithTheVideo )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><ResourceSound Name=\"IntroSound\"/>" );
        ASSERT_TRUE( node->activate() );
        Tovik::SoundEmitter * sound = node->getSoundEmitter();
        ASSERT_NE( sound, nullptr );
        EXPECT_EQ( sound->getParent(), node );
        EXPECT_TRUE( sound->isCompile() );
        // Read right after the activation, while the newest id is that of this node's sound. Ids
        // run one ahead of the fake system's source index, hence the id - 1 below.
        const unsigned int id = m_sound->lastId();

        node->play();
        EXPECT_TRUE( sound->isPlaying() );
        // The engine is updated after each change, with no time passing, so that every command has
        // reached the fake source before its calls are compared.
        m_sound->engine->update( 0.f );
        node->pause();
        EXPECT_FALSE( sound->isPlaying() );
        m_sound->engine->update( 0.f );
        node->play();
        m_sound->engine->update( 0.f );
        node->stop();
        m_sound->engine->update( 0.f );
        EXPECT_EQ( m_sound->system.source( id - 1 )->callString(), "play,pause,play,stop" );

        // The video ending stops the sound too.
        node->play();
        m_sound->engine->update( 0.f );
        // This updates the video but not the engine. 25 steps are 250 ms, past the clip's 200, so
        // the final "stop" comes from the video's own end.
        playFrames( node, 25 );
        m_sound->engine->update( 0.f );
        EXPECT_EQ( m_sound->system.source( id - 1 )->callString(), "play,pause,play,stop,play,stop" );
    }

    TEST_F( VideoTest, EveryCompileUsesTheOneSoundChild )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><ResourceSound Name=\"IntroSound\"/>" );
        ASSERT_TRUE( node->compile() );
        Tovik::SoundEmitter * sound = node->getSoundEmitter();
        // Releasing frees the emitter's sound but keeps the child itself, so each round must find
        // the same pointer and a count of 1.
        for( int i = 0; i != 3; ++i )
        {
            node->release();
            EXPECT_FALSE( sound->isCompile() );
            ASSERT_TRUE( node->compile() );
            EXPECT_EQ( node->getSoundEmitter(), sound );
            EXPECT_TRUE( sound->isCompile() );
            EXPECT_EQ( soundChildren( node ), 1u );
        }

        // A script that destroys the child gets a new one at the next compile.
        node->release();
        sound->destroy();
        // The node must notice that its child is gone; a pointer kept here would dangle at the
        // next compile.
        EXPECT_EQ( node->getSoundEmitter(), nullptr );
        ASSERT_TRUE( node->compile() );
        // Compared with null and not with the old pointer, as a new emitter could be given the
        // same address.
        EXPECT_NE( node->getSoundEmitter(), nullptr );
        EXPECT_EQ( soundChildren( node ), 1u );
    }

    TEST_F( VideoTest, ASoundThatDoesNotCompileLeavesTheVideoSilent )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><ResourceSound Name=\"Nothing\"/><AutoStart Value=\"1\"/>" );
        // The activation still succeeds: a missing sound costs a warning, while a missing picture
        // fails the compile.
        ASSERT_TRUE( node->activate() );
        EXPECT_TRUE( logged( "Warning: video failed to compile sound resource \"Nothing\"" ) );
        EXPECT_EQ( distinct( playFrames( node, 25 ) ), allFrames() );
    }

    TEST_F( VideoTest, AVideoWhoseFileIsGoneAtTheRestartStaysEnded )
    {
        Video * node = video( "<ResourceVideo Name=\"Intro\"/><AutoStart Value=\"1\"/>" );
        ASSERT_TRUE( node->activate() );
        playFrames( node, 5 );

        // The restart cannot open the file again: the video has ended.
        files.deleteFile( "Videos/intro.ogv" );
        // Stopping rewinds the video, and the rewind opens the file anew. That fails here, so the
        // message is logged by stop() itself, before anything is played again.
        node->stop();
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_TRUE( logged( "ResourceVideo: can't create video decoder for file \"intro.ogv\"" ) );

        // Played again, it ends at the next update, with nothing uploaded.
        const unsigned int last = texturePixel();
        node->play();
        // Three updates but a single event: the first one ends the video and the others find it no
        // longer playing.
        playFrames( node, 3 );
        EXPECT_EQ( takeEvents(), "[('end', intro)]" );
        EXPECT_FALSE( node->isPlaying() );
        EXPECT_EQ( texturePixel(), last );
    }
}
