/*
 * Drives Tovik.Video from Python over the Theora decoder and a clip encoded in memory, then checks
 * both what the script sees and the C++ node behind it. The fixture installs the decoder manager,
 * the clip's resource and a script helper that returns an activated video. Tests find the script's
 * nodes by name with node<>, move time on by calling update themselves, and read the listener's
 * calls from the script's events list.
 */
#include "tests/bindings/NodeKindTest.h"

#include "nodes/Video.h"

#include "codecs/DecoderManager.h"
#include "codecs/VideoDecoderOGGTheora.h"

#include "tests/support/TheoraClips.h"

#include <memory>

using namespace TovikTest;

namespace
{
    // The video "Intro", three flat frames of 40 ms, and a script's own kind
    // of video, "Intro", which is its own listener.
    class VideoClass
        : public NodeKindTest
    {
    protected:
        void SetUp() override
        {
            NodeKindTest::SetUp();
            m_decoders.reset( new Tovik::DecoderManager( &files ) );
            Tovik::VideoDecoderOGGTheora::createCoefTables_();
            m_decoders->registerDecoder( "ogvVideo", &Tovik::VideoDecoderOGGTheora::genObject );
            Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );

            FlatClip clip;
            clip.frames = distinctColours( 3 );
            files.addFile( "intro.ogv", makeTheoraClip( clip ) );
            ASSERT_NE( services->resources->createResourceFromXml(
                "<Resource Name=\"Intro\" Type=\"ResourceVideo\"><File Path=\"intro.ogv\"/></Resource>" ), nullptr );

            // The video helper appends and activates the node before returning it, so a test can
            // play it at once. onVideoEnd records whether the node it is told about is the
            // listener itself, which tells the two listener set-ups below apart.
            ASSERT_TRUE( run(
                "class Intro(Tovik.Video):\n"
                "    def onVideoEnd(self, node):\n"
                "        events.append(('own end', node is self))\n"
                "def video(name):\n"
                "    v = made(Tovik.createNodeFromXml('<Node Name=\"' + name + '\" Type=\"Video\"><ResourceVideo Name=\"Intro\"/></Node>'), name)\n"
                "    scene.layerAppend('Main', v)\n"
                "    v.activate()\n"
                "    return v\n" ) ) << takeOutput();
        }

        void TearDown() override
        {
            // The base tears down while the decoder manager is still registered, so a node that
            // gives back its decoder can still reach it. The stream count is read last, when a
            // decoder not given back would show.
            NodeKindTest::TearDown();
            m_decoders.reset();
            Tovik::Holder<Tovik::DecoderManager>::clear();
            EXPECT_EQ( files.openStreamCount(), 0 );
        }

        std::unique_ptr<Tovik::DecoderManager> m_decoders;
    };

    TEST_F( VideoClass, IsANodeClassWithItsThreeMethods )
    {
        ASSERT_TRUE( run( "v = made(Tovik.Video(), 'bare')\ni = made(Intro(), 'own')\n" ) ) << takeOutput();
        for( const char * name : { "v", "i" } )
        {
            Tovik::Video * video = node<Tovik::Video>( name );
            ASSERT_NE( video, nullptr ) << name;
            EXPECT_EQ( video->getType(), "Video" );
            EXPECT_TRUE( video->isEmbedding( object( name ) ) ) << name;
        }
        // vars lists only what the class itself defines, so a method that is merely inherited
        // would be named in the result.
        EXPECT_EQ( value( "[n for n in ('play', 'stop', 'pause') if n not in vars(Tovik.Video)]" ), "[]" );
        EXPECT_EQ( value( "(isinstance(i, Tovik.Video), hasattr(v, 'getName'), v.isCompile())" ), "(True, True, False)" );

        // Without a video the calls do nothing, and play waits for activation.
        ASSERT_TRUE( run( "v.play()\nv.pause()\nv.stop()\n" ) ) << takeOutput();
        EXPECT_FALSE( node<Tovik::Video>( "v" )->isPlaying() );
        EXPECT_EQ( takeEvents(), "[]" );
    }

    TEST_F( VideoClass, PlayStopAndPauseDriveTheVideoAndTheEndReachesTheListener )
    {
        ASSERT_TRUE( run( "v = video('intro')\nl = made(Intro(), 'listener')\nv.setListener(l)\n" ) ) << takeOutput();
        Tovik::Video * video = node<Tovik::Video>( "v" );
        ASSERT_TRUE( video->isActivate() );

        // The rows share one video and build on each other: it is still paused when the first stop
        // comes, so only the stop after the second play sends the event and sets the time back to
        // 0.
        walk( {
            { "v.play()", "None", "None", nullptr, [video] { EXPECT_TRUE( video->isPlaying() ); } },
            { "v.pause()", "None", "None", nullptr, [video] { EXPECT_FALSE( video->isPlaying() ); } },
            // Stopping a paused video does nothing.
            { "v.stop()", "taken()", "[]" },
            { "v.play()\nv.stop()", "taken()", "[('own end', False)]", nullptr, [video] { EXPECT_FLOAT_EQ( video->getTiming(), 0.f ); } },
        } );

        // The end of the video stops it with the event.
        ASSERT_TRUE( run( "v.play()\n" ) ) << takeOutput();
        // Twenty steps of 10 ms make 200 ms, well past the 3 x 40 = 120 ms of the clip; the
        // updates after the end must not send a second event.
        for( int i = 0; i != 20; ++i )
        {
            video->update( 10.f );
        }
        EXPECT_EQ( takeEvents(), "[('own end', False)]" );
        EXPECT_FALSE( video->isPlaying() );
    }

    TEST_F( VideoClass, AScriptKindOfVideoHearsItsOwnEnd )
    {
        ASSERT_TRUE( run(
            "i = made(Intro(), 'own')\n"
            "i.setListener(i)\n" ) ) << takeOutput();
        Tovik::Video * video = node<Tovik::Video>( "i" );
        video->setAnimationResource( "Intro" );
        ASSERT_TRUE( run( "scene.layerAppend('Main', i)\ni.activate()\ni.play()\ni.stop()\n" ) ) << takeOutput();
        EXPECT_EQ( takeEvents(), "[('own end', True)]" );
    }
}
