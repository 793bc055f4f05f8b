/*
 * Runs the Animation node against a recording render system and checks which step it shows and
 * which events it raises. Tests build a node from an XML description over one four-frame image,
 * activate it, play it and pass time in through update, in milliseconds. Listeners put their calls
 * in a script list, which takeEvents returns as text and empties; drawn tells which image frame
 * reached the renderer. The tests cover step timing, pausing and stopping, random start, unusable
 * resources and a script that destroys the node during its own event.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Animation.h"

#include "foundation/Random.h"

#include <string>
#include <vector>

using namespace TovikTest;
using Tovik::Animation;

namespace
{
    class AnimationTest
        : public NodesTest
    {
    protected:
        void SetUp() override
        {
            NodesTest::SetUp();
            frames = addImage( "Frames", { FrameDesc::plain( 8.f, 8.f ), FrameDesc::plain( 8.f, 8.f )
                , FrameDesc::plain( 8.f, 8.f ), FrameDesc::plain( 8.f, 8.f ) } );
        }

        // An animation over "Frames" from the description, listened to as "a".
        Animation * animation( const std::string & _xml, const std::string & _methods = "onFrameEnd=record('frame'), onAnimationEnd=record('end')" )
        {
            // The node comes back loaded but not active. Loading succeeds even for an animation
            // name that does not exist; the failure shows at activate.
            Animation * node = make<Animation>( "Animation", "anim" );
            EXPECT_TRUE( load( *node, "<ImageMap Name=\"Frames\"/>" + _xml ) );
            listen( *node, "a", _methods );
            return node;
        }

        // The image frame the animation draws now.
        std::string drawn( Animation * _node )
        {
            // Anything but one draw is reported as text with the count, and a texture that is none
            // of the four frames as a question mark, so a failed comparison tells what happened
            // instead.
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { _node } );
            if( draws.size() != 1 )
            {
                return "draws " + std::to_string( draws.size() );
            }
            for( unsigned int i = 0; i != 4; ++i )
            {
                if( draws[0].textures[0] == render.findImage( "Frames#" + std::to_string( i ) ) )
                {
                    return std::to_string( i );
                }
            }
            return "?";
        }

        // Kept for its reference count, which must be 0 again once a node has failed to activate
        // or is destroyed.
        FakeImage * frames = nullptr;
    };

    TEST_F( AnimationTest, StepsEndWhenTheirTimeIsReached )
    {
        struct Case
        {
            const char * what;
            bool looping;
            // Multiplies the step delays, so larger is slower: with 2 a 100 ms step takes 200 ms.
            float factor;
            std::vector<float> updates;
            // The step after each update, and the events it raised.
            std::vector<unsigned int> frames;
            // One text for each update. A frame event carries the index of the step that ended,
            // not of the one that begins; the end event follows the last frame event, and looping
            // raises none.
            std::vector<std::string> events;
        };
        // Time is carried over between updates and steps. With factor 0.5 the steps take 50 ms: 50
        // ends step 0, 25 is half of step 1, and 75 ends it and the whole of step 2 in one update.
        const Case cases[] = {
            { "50 ms steps", false, 1.f, { 50, 50, 50, 50, 50, 50 }, { 0, 1, 1, 2, 2, 2 }
                , { "[]", "[('frame', a, 0)]", "[]", "[('frame', a, 1)]", "[]", "[('frame', a, 2), ('end', a)]" } },
            // One long update ends two steps in order; 50 ms are left of the third.
            { "one long update", false, 1.f, { 250, 49, 1 }, { 2, 2, 2 }
                , { "[('frame', a, 0), ('frame', a, 1)]", "[]", "[('frame', a, 2), ('end', a)]" } },
            { "looping", true, 1.f, { 100, 100, 100, 100 }, { 1, 2, 0, 1 }
                , { "[('frame', a, 0)]", "[('frame', a, 1)]", "[('frame', a, 2)]", "[('frame', a, 0)]" } },
            { "factor 2", false, 2.f, { 100, 100, 200, 200 }, { 0, 1, 2, 2 }
                , { "[]", "[('frame', a, 0)]", "[('frame', a, 1)]", "[('frame', a, 2), ('end', a)]" } },
            { "factor 0.5", false, 0.5f, { 50, 25, 75 }, { 1, 1, 2 }
                , { "[('frame', a, 0)]", "[]", "[('frame', a, 1), ('frame', a, 2), ('end', a)]" } },
        };
        addAnimation( "Steps", { 100.f, 100.f, 100.f } );
        for( const Case & c : cases )
        {
            Animation * node = animation( "<Animation Name=\"Steps\"/>" );
            node->setLooped( c.looping );
            node->setAnimationFactor( c.factor );
            ASSERT_TRUE( node->activate() );
            node->play();
            for( size_t i = 0; i != c.updates.size(); ++i )
            {
                node->update( c.updates[i] );
                EXPECT_EQ( node->getCurrentFrame(), c.frames[i] ) << c.what << " #" << i;
                EXPECT_EQ( drawn( node ), std::to_string( c.frames[i] ) ) << c.what << " #" << i;
                EXPECT_EQ( takeEvents(), c.events[i] ) << c.what << " #" << i;
            }
            node->destroy();
            forget( node );
        }
    }

    TEST_F( AnimationTest, PlayPauseAndStop )
    {
        addAnimation( "Steps", { 100.f, 100.f, 100.f } );
        Animation * node = animation( "<Animation Name=\"Steps\"/>" );

        // Not active: play does nothing.
        node->play();
        ASSERT_TRUE( node->activate() );
        // A node that remembered the early play would be past its 300 ms here.
        node->update( 500.f );
        EXPECT_EQ( node->getCurrentFrame(), 0u );

        // Pause keeps step and time; play goes on from there.
        node->play();
        node->update( 150.f );
        node->pause();
        node->update( 500.f );
        EXPECT_EQ( node->getCurrentFrame(), 1u );
        node->play();
        // The 50 ms from before the pause and these 50 make up the 100 of step 1; the 500 ms
        // update in between does not count.
        node->update( 50.f );
        EXPECT_EQ( node->getCurrentFrame(), 2u );
        EXPECT_EQ( takeEvents(), "[('frame', a, 0), ('frame', a, 1)]" );

        // Stop while playing ends it once and shows the first step; stop
        // while paused raises nothing.
        node->stop();
        EXPECT_EQ( takeEvents(), "[('end', a)]" );
        EXPECT_EQ( node->getCurrentFrame(), 0u );
        EXPECT_EQ( drawn( node ), "0" );
        node->play();
        node->update( 150.f );
        node->pause();
        node->stop();
        EXPECT_EQ( node->getCurrentFrame(), 0u );
        EXPECT_EQ( drawn( node ), "0" );
        node->stop();
        EXPECT_EQ( takeEvents(), "[('frame', a, 0)]" );

        // After the natural end, play shows the last step again for its delay.
        node->play();
        node->update( 300.f );
        EXPECT_EQ( takeEvents(), "[('frame', a, 0), ('frame', a, 1), ('frame', a, 2), ('end', a)]" );
        node->play();
        // One millisecond short of the delay: the time starts at 0 again, while the step stays at
        // 2 instead of going back to 0.
        node->update( 99.f );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_EQ( drawn( node ), "2" );
        node->update( 1.f );
        EXPECT_EQ( takeEvents(), "[('frame', a, 2), ('end', a)]" );
    }

    TEST_F( AnimationTest, TheCurrentStepCanBeSetWithinTheSteps )
    {
        addAnimation( "Steps", { 100.f, 100.f, 100.f } );
        Animation * node = animation( "<Animation Name=\"Steps\"/>" );
        ASSERT_TRUE( node->activate() );
        EXPECT_EQ( node->getFrameCount(), 3u );

        node->play();
        node->update( 40.f );
        node->setCurrentFrame( 2 );
        EXPECT_EQ( drawn( node ), "2" );
        // Three steps have indices 0 to 2, so an index equal to the count is refused, logged, and
        // leaves the step as it was.
        node->setCurrentFrame( 3 );
        EXPECT_TRUE( logged( "Animation::setCurrentFrame index > FrameCount" ) );
        EXPECT_EQ( node->getCurrentFrame(), 2u );
        // The time in the step is kept.
        node->update( 60.f );
        EXPECT_EQ( takeEvents(), "[('frame', a, 2), ('end', a)]" );
    }

    TEST_F( AnimationTest, RandomStartDrawsTheStepAndTheTimeFromTheEngineGenerator )
    {
        addAnimation( "Slow", { 1000.f, 2000.f, 3000.f } );
        const float delays[3] = { 1000.f, 2000.f, 3000.f };

        struct Case
        {
            unsigned int seed;
            bool autoStart;
        };
        const Case cases[] = { { 7, true }, { 12345, true }, { 99, false } };
        for( const Case & c : cases )
        {
            // Repeats the node's two draws in their order, step first and then time. The generator
            // is seeded again below so that the node gets the same numbers; a further draw between
            // seeding and activation would shift them.
            Tovik::srand( c.seed );
            const int r1 = Tovik::rand();
            const int r2 = Tovik::rand();
            const unsigned int step = static_cast<unsigned int>( r1 ) % 3;
            const float time = static_cast<float>( r2 ) / 32767.f * delays[step];

            Tovik::srand( c.seed );
            Animation * node = animation( std::string( "<Animation Name=\"Slow\"/><RandomStart Value=\"1\"/>" )
                + ( c.autoStart ? "<AutoStart Value=\"1\"/>" : "" ) );
            ASSERT_TRUE( node->activate() );

            // Without AutoStart activation goes back to step 0 and keeps the
            // random time, so step 0 ends early once playing.
            const unsigned int expected = c.autoStart ? step : 0;
            // The time was scaled by the drawn step's delay but counts against the step actually
            // shown. Without AutoStart that is step 0 with 1000 ms, so a new seed must draw less
            // time than that: 1500 ms would make the rest -500.
            const float rest = delays[expected] - time;
            EXPECT_EQ( node->getCurrentFrame(), expected ) << c.seed;
            node->play();
            node->update( rest - 1.f );
            EXPECT_EQ( takeEvents(), "[]" ) << c.seed;
            node->update( 2.f );
            EXPECT_EQ( takeEvents(), "[('frame', a, " + std::to_string( expected ) + ")]" ) << c.seed << " rest " << rest;
            node->destroy();
            forget( node );
        }
    }

    TEST_F( AnimationTest, ADescriptionStartsItOnActivation )
    {
        addAnimation( "Steps", { 100.f, 100.f, 100.f } );
        Animation * node = animation( "<Animation Name=\"Steps\"/><AutoStart Value=\"1\"/><Looping Value=\"1\"/>"
            , "onAnimationEnd=record('end')" );
        EXPECT_TRUE( node->getLooped() );
        ASSERT_TRUE( node->activate() );

        // No onFrameEnd method: no frame events, drawn all the same.
        node->update( 350.f );
        // 350 ms is one round of 300 and 50 ms into step 0; the completed round raised no end
        // event.
        EXPECT_EQ( node->getCurrentFrame(), 0u );
        EXPECT_EQ( drawn( node ), "0" );
        EXPECT_EQ( takeEvents(), "[]" );
        node->setLooped( false );
        // 50 + 250 = 300 completes the second round, which now ends because looping was switched
        // off while playing.
        node->update( 250.f );
        EXPECT_EQ( takeEvents(), "[('end', a)]" );

        // A new resource recompiles and keeps the node active; the same one
        // does nothing.
        addAnimation( "Short", { 10.f } );
        node->setAnimationResource( "Steps" );
        node->setAnimationResource( "Short" );
        EXPECT_TRUE( node->isActivate() );
        EXPECT_EQ( node->getFrameCount(), 1u );
    }

    // Steps that use up no time could keep a looping animation going round forever inside one
    // update. So one such step ends in an update, however much time is passed in: four updates of
    // 16 ms lead to steps 1, 2, 0 and 1.
    TEST_F( AnimationTest, AStepThatTakesNoTimeEndsOncePerUpdate )
    {
        struct Case
        {
            const char * what;
            std::vector<float> delays;
            float factor;
        };
        const Case cases[] = {
            { "zero delays", { 0.f, 0.f, 0.f }, 1.f },
            { "factor 0", { 100.f, 100.f, 100.f }, 0.f },
            { "negative factor", { 100.f, 100.f, 100.f }, -1.f },
            // So small against the time that subtracting it changes nothing.
            { "vanishing factor", { 100.f, 100.f, 100.f }, 1e-30f },
        };
        int n = 0;
        for( const Case & c : cases )
        {
            const std::string name = "Still" + std::to_string( n++ );
            addAnimation( name, c.delays );
            Animation * node = animation( "<Animation Name=\"" + name + "\"/><Looping Value=\"1\"/>" );
            node->setAnimationFactor( c.factor );
            ASSERT_TRUE( node->activate() );
            node->play();
            const unsigned int expected[4] = { 1, 2, 0, 1 };
            for( unsigned int i = 0; i != 4; ++i )
            {
                node->update( 16.f );
                EXPECT_EQ( node->getCurrentFrame(), expected[i] ) << c.what << " #" << i;
            }
            EXPECT_EQ( takeEvents(), "[('frame', a, 0), ('frame', a, 1), ('frame', a, 2), ('frame', a, 0)]" ) << c.what;
            node->destroy();
            forget( node );
        }
    }

    TEST_F( AnimationTest, AnAnimationWithoutStepsOrResourceDoesNotCompile )
    {
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Empty\" Type=\"ResourceAnimation\"/>" ), nullptr );
        // Fetched just to have the pointer for the count check below. The reference is given back
        // at once, so the count is 0 before the cases start and any reference left over comes from
        // a node.
        Tovik::ResourceReference * empty = resources->getResource( "Empty" );
        resources->releaseResource( empty );

        struct Case
        {
            const char * xml;
            // The animation's own complaint; nullptr where it must add none.
            const char * line;
        };
        // The first row adds RandomStart because a step drawn as a remainder by the step count
        // would divide by 0 here.
        const Case cases[] = {
            { "<Animation Name=\"Empty\"/><RandomStart Value=\"1\"/>", "Animation anim: animation resource 'Empty' has no frames" },
            { "<Animation Name=\"Empty\"/>", "Animation anim: animation resource 'Empty' has no frames" },
            { "<Animation Name=\"Missing\"/>", nullptr },
            { "", nullptr },
            // The image under the animation's name is of another kind.
            { "<Animation Name=\"Frames\"/>", nullptr },
        };
        for( const Case & c : cases )
        {
            scriptLog().clear();
            Animation * node = animation( c.xml );
            EXPECT_FALSE( node->activate() ) << c.xml;
            if( c.line != nullptr )
            {
                EXPECT_TRUE( logged( c.line ) ) << c.xml;
            }
            else
            {
                // Only the resource manager's own verbose line for a missing name.
                for( const RecordingLogSystem::Message & line : scriptLog().written() )
                {
                    EXPECT_EQ( line.text.find( "Warning: resource named " ), 0u ) << c.xml << ": " << line.text;
                }
            }
            // What the sprite part took is back.
            EXPECT_EQ( frames->countReference(), 0u ) << c.xml;
            EXPECT_EQ( empty->countReference(), 0u ) << c.xml;
            EXPECT_TRUE( drawFrame( { node } ).empty() );

            // Without steps nothing breaks.
            EXPECT_EQ( node->getFrameCount(), 0u );
            // The count is 0, so even index 0 is out of range; like stop, play and update, it must
            // do no harm on a node that failed to activate.
            node->setCurrentFrame( 0 );
            node->stop();
            node->play();
            node->update( 100.f );
            node->destroy();
            forget( node );
        }
    }

    TEST_F( AnimationTest, AStepPastTheImageFramesKeepsTheFrameBefore )
    {
        // Index names the image frame, not the step: the steps ask for frames 1, 9 and 3 of an
        // image that has 0 to 3.
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Wide\" Type=\"ResourceAnimation\"><Sequences>"
            "<Sequence Index=\"1\" Delay=\"100\"/><Sequence Index=\"9\" Delay=\"100\"/><Sequence Index=\"3\" Delay=\"100\"/>"
            "</Sequences></Resource>" ), nullptr );
        Animation * node = animation( "<Animation Name=\"Wide\"/>" );
        ASSERT_TRUE( node->activate() );
        EXPECT_TRUE( logged( "Animation anim: step 1 shows image index 9, but resource 'Frames' has 4 frames" ) );
        node->play();
        EXPECT_EQ( drawn( node ), "1" );
        node->update( 100.f );
        // Step 1 has begun, but its frame 9 does not exist, so frame 1 stays on screen until step
        // 2 brings frame 3.
        EXPECT_EQ( drawn( node ), "1" );
        node->update( 100.f );
        EXPECT_EQ( drawn( node ), "3" );
    }

    TEST_F( AnimationTest, AScriptMayDestroyTheAnimationFromItsEvents )
    {
        // Records the event first, then destroys the node that the test has put in victim().
        exec( "def die(*args):\n"
              "    events.append(('die',) + args)\n"
              "    TovikTestNodes.destroyVictim()\n" );
        addAnimation( "Steps", { 100.f, 100.f, 100.f } );
        const char * listeners[] = { "onFrameEnd=die", "onAnimationEnd=die" };
        for( const char * methods : listeners )
        {
            Animation * node = animation( "<Animation Name=\"Steps\"/>", methods );
            ASSERT_TRUE( node->activate() );
            node->play();
            forget( node );
            victim() = node;
            // A long update would end all three steps.
            node->update( 1000.f );
            EXPECT_EQ( victim(), nullptr );
            EXPECT_EQ( frames->countReference(), 0u );
        }
        // Three steps were due in the first run, yet one frame event is recorded: update must
        // stop, touching the node no more, once a listener has destroyed it. The second run gets
        // as far as the end event, which carries no step index.
        EXPECT_EQ( takeEvents(), "[('die', a, 0), ('die', a)]" );
    }
}
