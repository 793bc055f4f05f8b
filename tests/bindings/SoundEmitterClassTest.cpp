/*
 * Checks Tovik.SoundEmitter as scripts use it, both directly and through a Python subclass,
 * against fake sound sources that note the calls they receive. A play, pause or stop from a script
 * changes what isPlaying() answers at once, but reaches the source, and then the listener, at the
 * next soundUpdate(). The tests therefore run a piece of script, look at the emitter, update, and
 * only then look at the source or at the "events" list. The emitters live as script globals, and
 * TearDown destroys them while the fixture is still up.
 */
#include "tests/bindings/SoundModuleFixture.h"

#include "nodes/SoundEmitter.h"
#include "pyshim/type_cast.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    // A script's own kind of sound emitter, "Click", which is its own
    // listener and writes what it hears into "events".
    class SoundEmitterClass
        : public SoundModuleTest
    {
    protected:
        void SetUp() override
        {
            // The base goes first, because the script below needs the Tovik module to derive from.
            SoundModuleTest::SetUp();
            // Each event records whether the node handed over is the script's very own object, and
            // what isPlaying() answers during the call, so the order of flag and callback can be
            // checked.
            ASSERT_TRUE( run(
                "events = []\n"
                "class Click(Tovik.SoundEmitter):\n"
                "    def onStopped(self, node):\n"
                "        events.append(('stopped', node is self, self.isPlaying()))\n"
                "    def onPaused(self, node):\n"
                "        events.append(('paused', node is self, self.isPlaying()))\n" ) ) << takeOutput();
        }

        void TearDown() override
        {
            // The emitters are gathered into a list before the loop begins, since n becomes a
            // global itself and would add to the dictionary being searched. The base is torn down
            // after this, once no emitter is left.
            EXPECT_TRUE( run( "for n in [v for v in list(globals().values()) if isinstance(v, Tovik.SoundEmitter)]:\n    n.destroy()\n" ) )
                << takeOutput();
            SoundModuleTest::TearDown();
        }

        std::string takeEvents()
        {
            // Reads and then empties the list, so each call answers with what was heard since the
            // last one.
            const std::string events = value( "events" );
            EXPECT_TRUE( run( "events.clear()\n" ) );
            return events;
        }
    };

    TEST_F( SoundEmitterClass, AScriptMadeEmitterIsTheNodesScriptObjectWithItsMethodsInOrder )
    {
        ASSERT_TRUE( run( "e = Tovik.SoundEmitter()\nc = Click()\n" ) ) << takeOutput();
        for( const char * name : { "e", "c" } )
        {
            Tovik::SoundEmitter * emitter = pyshim::extract<Tovik::SoundEmitter *>( object( name ) );
            ASSERT_NE( emitter, nullptr ) << name;
            EXPECT_EQ( emitter->getType(), "SoundEmitter" ) << name;
            // The node must point back to the same Python object that the script holds; otherwise
            // callbacks could reach a different one.
            EXPECT_TRUE( emitter->isEmbedding( object( name ) ) ) << name;
        }
        // The expression lists the names that are missing, so a failure shows which method is
        // gone.
        EXPECT_EQ( value( "[n for n in ('play', 'pause', 'stop', 'isPlaying', 'setVolume', 'getVolume', 'setLooped', "
                          "'isLooping', 'setSoundResource', 'activate', 'getName') if not hasattr(e, n)]" ), "[]" );
        // Without a sound the emitter is not compiled and answers volume 0.0; with one it starts
        // at 1.0.
        EXPECT_EQ( value( "(isinstance(c, Tovik.SoundEmitter), e.isCompile(), e.getVolume())" ), "(True, False, 0.0)" );
    }

    TEST_F( SoundEmitterClass, PlaysOnlyWhileActiveAndTheSoundEngineCarriesTheRequestsOutAtItsUpdate )
    {
        ASSERT_TRUE( run( "e = Tovik.SoundEmitter()\ne.setSoundResource('Click')\n" ) ) << takeOutput();
        // Setting the sound compiles the emitter and opens the file straight away, before it is
        // activated.
        EXPECT_EQ( value( "(e.isCompile(), e.isActivate())" ), "(True, False)" );
        FakeSoundSource * source = lastSource();
        ASSERT_NE( source, nullptr );
        EXPECT_EQ( takeOpenedSounds(), std::vector<std::string>{ "Sounds/click.ogg" } );

        struct Case
        {
            const char * code;
            const char * playing;
            // What reached the source by the next update.
            const char * calls;
        };
        // The cases build on one another, and the source's calls are not cleared between them, so
        // each string repeats the one before plus what is new. The first play adds nothing because
        // the emitter is inactive. In the last case play and stop both fall before the update, and
        // neither reaches the source.
        const Case cases[] = {
            { "e.play()\n", "False", "" },
            { "e.activate()\ne.play()\n", "True", "play" },
            { "e.pause()\n", "False", "play,pause" },
            { "e.play()\n", "True", "play,pause,play" },
            { "e.stop()\n", "False", "play,pause,play,stop" },
            // Stop and pause work while inactive too.
            { "e.play()\ne.deactivate()\ne.stop()\n", "False", "play,pause,play,stop" },
        };
        for( const Case & c : cases )
        {
            ASSERT_TRUE( run( c.code ) ) << c.code << takeOutput();
            EXPECT_EQ( value( "e.isPlaying()" ), c.playing ) << c.code;
            soundUpdate();
            EXPECT_EQ( source->callString(), c.calls ) << c.code;
        }
    }

    TEST_F( SoundEmitterClass, StopsAndPausesReachTheScriptsOwnClassOneUpdateLater )
    {
        ASSERT_TRUE( run( "c = Click()\nc.setListener(c)\nc.setSoundResource('Click')\nc.activate()\nc.play()\n" ) ) << takeOutput();
        // Carries out the first play, so that the cases start from a sound that is already
        // running.
        soundUpdate();
        struct Case
        {
            const char * code;
            float timing;
            const char * events;
        };
        const Case cases[] = {
            // The flag is down before the listener hears of it.
            { "c.pause()\n", 0.f, "[('paused', True, False)]" },
            { "c.play()\n", 0.f, "[]" },
            { "c.stop()\n", 0.f, "[('stopped', True, False)]" },
            { "c.play()\n", 0.f, "[]" },
            // The sound runs out by itself (a fake source lasts a second).
            { "", 1000.f, "[('stopped', True, False)]" },
        };
        for( const Case & c : cases )
        {
            ASSERT_TRUE( run( c.code ) ) << c.code;
            // Still empty right after the call: a listener is told during the update, not from
            // inside the script's own pause() or stop().
            EXPECT_EQ( takeEvents(), "[]" ) << c.code;
            soundUpdate( c.timing );
            EXPECT_EQ( takeEvents(), c.events ) << c.code;
        }
        EXPECT_EQ( value( "c.isPlaying()" ), "False" );
    }

    TEST_F( SoundEmitterClass, LoopingSetBeforeTheSoundIsKeptForTheSourceAndNeverRunsOut )
    {
        ASSERT_TRUE( run( "c = Click()\nc.setListener(c)\nc.setLooped(True)\nc.setSoundResource('Click')\nc.activate()\nc.play()\n" ) );
        EXPECT_EQ( value( "c.isLooping()" ), "True" );
        // The source did not exist yet when looping was set, so the emitter has to remember the
        // setting and hand it over here.
        EXPECT_TRUE( lastSource()->looped );
        soundUpdate();
        soundUpdate( 1000.f );
        // Two full seconds have passed on a source that lasts one, so without looping a stop would
        // have been heard by now.
        soundUpdate( 1000.f );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_EQ( value( "c.isPlaying()" ), "True" );

        ASSERT_TRUE( run( "c.setLooped(False)\n" ) );
        EXPECT_EQ( value( "c.isLooping()" ), "False" );
        // On an existing source the change arrives at once, without an update.
        EXPECT_FALSE( lastSource()->looped );
    }

    TEST_F( SoundEmitterClass, ANewSoundOnAnActiveEmitterKeepsItActiveButSilentUntilPlay )
    {
        ASSERT_TRUE( run( "e = Tovik.SoundEmitter()\ne.setSoundResource('Click')\ne.activate()\ne.play()\n" ) ) << takeOutput();
        soundUpdate();
        FakeSoundSource * first = lastSource();
        ASSERT_EQ( first->callString(), "play" );

        ASSERT_TRUE( run( "e.setVolume(0.5)\ne.setSoundResource('Click')\n" ) );
        FakeSoundSource * second = lastSource();
        EXPECT_NE( first, second );
        EXPECT_TRUE( first->released );
        // A new sound starts fresh: the 0.5 set on the old source is not carried over, and neither
        // is the playing state, though the emitter stays active.
        EXPECT_EQ( value( "(e.isCompile(), e.isActivate(), e.isPlaying(), e.getVolume())" ), "(True, True, False, 1.0)" );
        soundUpdate();
        // An update passes without a call, which shows that the play asked of the first sound is
        // not repeated on the second.
        EXPECT_EQ( second->callString(), "" );
        ASSERT_TRUE( run( "e.play()\n" ) );
        soundUpdate();
        EXPECT_EQ( second->callString(), "play" );
    }

    TEST_F( SoundEmitterClass, ASoundThatCannotBeHadLeavesTheEmitterSilentAndTheScriptGoesOn )
    {
        ASSERT_TRUE( run( "e = Tovik.SoundEmitter()\ne.activate()\n" ) );
        // Counted before the failing cases, so that the check after the loop can show that none of
        // them made a source.
        const std::size_t sources = soundSystem().sourceCount();
        struct Case
        {
            const char * resource;
            const char * line;
        };
        const Case cases[] = {
            { "Broken", "Error: Can't create sound decoder for file \"Sounds/broken.ogg\"" },
            { "Gone", "Error: Can't create sound decoder for file \"Sounds/gone.ogg\"" },
            { "Nothing", "Warning: resource named \"Nothing\" does not exist" },
        };
        for( const Case & c : cases )
        {
            moduleLog().clear();
            ASSERT_TRUE( run( ( std::string( "e.setSoundResource('" ) + c.resource + "')\ne.setVolume(0.5)\ne.play()\n" ).c_str() ) )
                << c.resource << takeOutput();
            EXPECT_TRUE( logged( c.line ) ) << c.resource << "\n" << takeOutput();
            // With no sound behind it, setVolume(0.5) has nothing to act on and the volume reads
            // 0.0. The script itself runs on without an error.
            EXPECT_EQ( value( "(e.isCompile(), e.getVolume())" ), "(False, 0.0)" ) << c.resource;
            soundUpdate();
        }
        EXPECT_EQ( soundSystem().sourceCount(), sources );

        // A sound that is there plays again.
        ASSERT_TRUE( run( "e.setSoundResource('Click')\ne.activate()\ne.play()\n" ) ) << takeOutput();
        soundUpdate();
        EXPECT_EQ( lastSource()->callString(), "play" );
    }
}
