// The sound functions and the sound emitter's class over the OpenAL back-end:
// with a device (the null driver) or without one, what the scripts see is
// the same; without one the sound is silent.

#include "tests/bindings/SoundModuleFixture.h"

#include "codecs/DecoderManager.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "engine/SoundEngine.h"
#include "systems/sound_openal/OALSoundSystem.h"

#include <gmock/gmock.h>

using namespace TovikTest;

#if TOVIK_TEST_SOUND_DEVICE
// The fixture class takes its name from this macro, so the same tests report under another suite
// name in each build.
#define TOVIK_OPENAL_SUITE ScriptSoundOnTheNullDriver
#else
#define TOVIK_OPENAL_SUITE ScriptSoundWithoutADevice
#endif

namespace
{
    // The sound engine over the OpenAL system, started as the shell starts
    // it, the Vorbis decoder, the music player and the packs of the other
    // sound tests.
    class TOVIK_OPENAL_SUITE
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            m_decoders.reset( new Tovik::DecoderManager( &m_files ) );
            m_decoders->registerDecoder( "oggSound", &Tovik::SoundDecoderOGGVorbis::genObject );
            Tovik::Holder<Tovik::DecoderManager>::set( m_decoders.get() );
            m_sound.reset( new Tovik::SoundEngine( &m_system ) );
            Tovik::Holder<Tovik::SoundEngine>::set( m_sound.get() );
            // The result is kept and not asserted: without a device initialize fails, and the
            // tests still run over the engine in that state.
            m_started = m_sound->initialize();
            m_amplifier.reset( new Tovik::Amplifier() );
            Tovik::Holder<Tovik::Amplifier>::set( m_amplifier.get() );
            addSoundPacks( m_files, *m_services->resources );
        }

        void TearDown() override
        {
            // Script emitters are destroyed while the engine still stands. isinstance also finds
            // the scripts' subclasses, such as Click.
            EXPECT_TRUE( run( "for n in [v for v in list(globals().values()) if isinstance(v, Tovik.SoundEmitter)]:\n    n.destroy()\n" ) )
                << takeOutput();
            Tovik::ScriptMethod::releaseBlowCallback();
            // The rest of the script's objects go before the services they may use.
            Py_CLEAR( m_ns );
            // Each holder is cleared after its object is destroyed, so a destructor that looks the
            // object up still finds the pointer. The amplifier goes before the sound engine, and
            // the engine before the decoders, so a user goes before what it uses.
            m_amplifier.reset();
            Tovik::Holder<Tovik::Amplifier>::clear();
            m_services.reset();
            m_sound.reset();
            Tovik::Holder<Tovik::SoundEngine>::clear();
            m_decoders.reset();
            Tovik::Holder<Tovik::DecoderManager>::clear();
            EXPECT_EQ( m_files.openStreamCount(), 0 );
            ModuleTest::TearDown();
        }

        std::vector<std::string> takeOpenedSounds()
        {
            // The method hides the helper of the same name, hence the full qualification. m_seen
            // marks how far the list of opened files has been read, so each call answers only the
            // files opened since the last.
            return TovikTest::takeOpenedSounds( m_files, m_seen );
        }

        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<Tovik::DecoderManager> m_decoders;
        // Outlives what the engine made of it, which TearDown gives back.
        Tovik::OALSoundSystem m_system;
        std::unique_ptr<Tovik::SoundEngine> m_sound;
        std::unique_ptr<Tovik::Amplifier> m_amplifier;
        bool m_started = false;
        std::size_t m_seen = 0;
    };

    TEST_F( TOVIK_OPENAL_SUITE, TheSoundStartsOrSaysWhyNot )
    {
        EXPECT_EQ( m_started, TOVIK_TEST_SOUND_DEVICE == 1 );
        EXPECT_TRUE( logged( "Starting OpenAL Sound System..." ) );
        EXPECT_EQ( logged( "OALSoundSystem: Failed to open default sound device" ), TOVIK_TEST_SOUND_DEVICE == 0 ) << takeOutput();
        // Neither has a microphone.
        EXPECT_EQ( value( "(Tovik.setBlow(True), Tovik.getBlow())" ), "(False, 0.0)" );
    }

    TEST_F( TOVIK_OPENAL_SUITE, AScriptsClickPlaysAndStopsAndItsEndReachesTheScriptOneUpdateLater )
    {
        ASSERT_TRUE( run(
            "events = []\n"
            "class Click(Tovik.SoundEmitter):\n"
            "    def onStopped(self, node):\n"
            "        events.append(('stopped', self.isPlaying()))\n"
            "c = Click()\nc.setListener(c)\nc.setSoundResource('Click')\nc.activate()\nc.play()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(c.isCompile(), c.isPlaying(), c.getVolume())" ), "(True, True, 1.0)" );
        // A playing sound is untouched by an update of no time. After stop the event waits for the
        // next update, and by then isPlaying already answers False.
        m_sound->update( 0.f );
        EXPECT_EQ( value( "(c.isPlaying(), events)" ), "(True, [])" );
        ASSERT_TRUE( run( "c.stop()\n" ) );
        m_sound->update( 0.f );
        EXPECT_EQ( value( "events" ), "[('stopped', False)]" );

        // Played again it runs out (a tenth of a second) by the sound
        // engine's count.
        ASSERT_TRUE( run( "events.clear()\nc.play()\n" ) );
        // The 1000 ms are ten times the sound's length, and the list was emptied first, so the one
        // entry can only come from this second run.
        m_sound->update( 0.f );
        m_sound->update( 1000.f );
        EXPECT_EQ( value( "events" ), "[('stopped', False)]" );
    }

    TEST_F( TOVIK_OPENAL_SUITE, APlaylistStreamsTrackAfterTrackWithTheFactorsInForce )
    {
        ASSERT_TRUE( run( "Tovik.musicSetVolume(0.5)\nTovik.musicPlayList('Three')\nTovik.musicVolumeTo(1000, 0.0)\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetNumTracks(), Tovik.musicGetVolume())" ), "('Three', 3, 0.5)" );
        EXPECT_EQ( takeOpenedSounds(), std::vector<std::string>{ "Music/a.ogg" } );
        // Each pair of updates runs a track out and opens exactly one file; after the last track
        // the list starts again with a.ogg.
        for( const char * track : { "Music/b.ogg", "Music/c.ogg", "Music/a.ogg" } )
        {
            m_sound->update( 0.f );
            m_sound->update( 1000.f );
            EXPECT_EQ( takeOpenedSounds(), std::vector<std::string>{ track } );
        }
        // The fade goes from 0.5 to 0 in 1000 ms, so halfway it stands at 0.25. Only the
        // amplifier's update moves it: the 3000 ms given to the sound engine above have not.
        m_amplifier->update( 500.f );
        EXPECT_EQ( value( "Tovik.musicGetVolume()" ), "0.25" );
        ASSERT_TRUE( run( "Tovik.musicStop()\n" ) );
        m_sound->update( 1000.f );
        EXPECT_TRUE( takeOpenedSounds().empty() );
    }

    TEST_F( TOVIK_OPENAL_SUITE, BadSoundsAndMusicAreLoggedAndTheGameGoesOn )
    {
        ASSERT_TRUE( run( "e = Tovik.SoundEmitter()\ne.setSoundResource('Broken')\ne.activate()\ne.play()\n"
                          "Tovik.musicPlayList('Noise')\n" ) ) << takeOutput();
        EXPECT_TRUE( logged( "Error: Can't create sound decoder for file \"Sounds/broken.ogg\"" ) );
        EXPECT_TRUE( logged( "Warning: Amplifier can't load sample \"Music/noise.ogg\"" ) );
        // A sound that cannot be decoded leaves the emitter uncompiled, so its play has no effect;
        // the updates that follow run with nothing to play.
        EXPECT_EQ( value( "(e.isCompile(), e.isPlaying(), Tovik.musicGetPosMs())" ), "(False, False, 0.0)" );
        m_sound->update( 0.f );
        m_sound->update( 1000.f );

        // The same emitter works once it is given a good sound, so the failure does not stick to
        // it. The missing file of the playlist is logged and the list still counts two tracks.
        ASSERT_TRUE( run( "e.setSoundResource('Click')\ne.activate()\ne.play()\nTovik.musicPlayList('Holes')\n" ) ) << takeOutput();
        EXPECT_TRUE( logged( "ResourcePlaylist : \"gone.ogg\" not exist" ) );
        EXPECT_EQ( value( "(e.isPlaying(), Tovik.musicGetNumTracks())" ), "(True, 2)" );
    }
}
