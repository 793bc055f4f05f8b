/*
 * Checks the sound and music functions of the Tovik module by reading the volume, position and
 * calls that arrive at fake sound sources. One emitter and one playlist are started for each test,
 * so effects on sounds and on music can be told apart. Time moves only when a test updates the
 * engine: one soundUpdate() carries out a pending play, and a further one of 1000 ms lets the
 * track end and the next one open. A second, smaller fixture runs the same functions with no sound
 * engine or music player present.
 */
#include "tests/bindings/SoundModuleFixture.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // The music source's volume and a sound source's, as the sound engine
    // hands them to the system: their own volume times the factors.
    class SoundFunctions
        : public SoundModuleTest
    {
    protected:
        void SetUp() override
        {
            SoundModuleTest::SetUp();
            ASSERT_TRUE( run(
                "click = Tovik.SoundEmitter()\n"
                "click.setSoundResource('Click')\n"
                "Tovik.musicPlayList('Three')\n" ) ) << takeOutput();
            // The order in the script matters: the click's source is made first and has number 0,
            // and the music's is the newest.
            m_clickSource = soundSystem().source( 0 );
            m_musicSource = lastSource();
            ASSERT_NE( m_clickSource, m_musicSource );
        }

        void TearDown() override
        {
            // The emitter is destroyed while the sound engine is still there, before the base
            // takes it down.
            EXPECT_TRUE( run( "click.destroy()\n" ) );
            SoundModuleTest::TearDown();
        }

        FakeSoundSource * m_clickSource = nullptr;
        // This is the source of the first track. A playlist that moves on gets a new one, so tests
        // that change tracks ask lastSource() instead.
        FakeSoundSource * m_musicSource = nullptr;
    };

    TEST_F( SoundFunctions, TheVolumeFactorsReachTheirSourcesAndMuteSilencesAllWithoutForgettingThem )
    {
        struct Case
        {
            const char * code;
            // soundGetVolume(), musicGetVolume(), commonGetVolume().
            const char * factors;
            float click;
            float music;
        };
        // The cases build on one another. After commonSetVolume(0.5) the click is at 0.5 * 0.5 =
        // 0.25 and the music at 0.25 * 0.5 = 0.125. Muting sends 0 to both while the getters still
        // answer the factors. In the last case the emitter's own 0.5 times 1.0 times 0.5 gives
        // 0.25.
        const Case cases[] = {
            { "", "(1.0, 1.0, 1.0)", 1.f, 1.f },
            { "Tovik.soundSetVolume(0.5)\n", "(0.5, 1.0, 1.0)", 0.5f, 1.f },
            { "Tovik.musicSetVolume(0.25)\n", "(0.5, 0.25, 1.0)", 0.5f, 0.25f },
            { "Tovik.commonSetVolume(0.5)\n", "(0.5, 0.25, 0.5)", 0.25f, 0.125f },
            { "Tovik.soundMute(True)\n", "(0.5, 0.25, 0.5)", 0.f, 0.f },
            // A factor set while muted waits for the end of the mute.
            { "Tovik.soundSetVolume(1.0)\n", "(1.0, 0.25, 0.5)", 0.f, 0.f },
            { "Tovik.soundMute(False)\n", "(1.0, 0.25, 0.5)", 0.5f, 0.125f },
            // The emitter's own volume is on top of the factors.
            { "click.setVolume(0.5)\n", "(1.0, 0.25, 0.5)", 0.25f, 0.125f },
        };
        for( const Case & c : cases )
        {
            ASSERT_TRUE( run( c.code ) ) << c.code << takeOutput();
            EXPECT_EQ( value( "(Tovik.soundGetVolume(), Tovik.musicGetVolume(), Tovik.commonGetVolume())" ), c.factors ) << c.code;
            EXPECT_FLOAT_EQ( m_clickSource->volume, c.click ) << c.code;
            EXPECT_FLOAT_EQ( m_musicSource->volume, c.music ) << c.code;
        }
        // The emitter answers its own volume, not the 0.25 that its source plays at.
        EXPECT_EQ( value( "click.getVolume()" ), "0.5" );
    }

    TEST_F( SoundFunctions, APlaylistPlaysTrackAfterTrackAndLoops )
    {
        // Both files were opened by SetUp. Taking them here empties the list, so each pass below
        // sees just the track that it opened.
        EXPECT_EQ( takeOpenedSounds(), ( std::vector<std::string>{ "Sounds/click.ogg", "Music/a.ogg" } ) );
        EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetNumTracks())" ), "('Three', 3)" );

        // Each track runs to its end (the fake sources last a second) and
        // the next one starts; after the last the list starts again.
        for( const char * track : { "Music/b.ogg", "Music/c.ogg", "Music/a.ogg" } )
        {
            // The new track has to receive its play first; the full second that follows can then
            // run it out.
            soundUpdate();
            EXPECT_EQ( lastSource()->callString(), "play" );
            soundUpdate( 1000.f );
            EXPECT_EQ( takeOpenedSounds(), std::vector<std::string>{ track } );
        }

        // Stopped: the source goes at once and nothing follows it.
        ASSERT_TRUE( run( "Tovik.musicStop()\n" ) );
        FakeSoundSource * stopped = lastSource();
        EXPECT_TRUE( stopped->released );
        soundUpdate( 1000.f );
        soundUpdate( 1000.f );
        // Two more seconds bring no newer source, so the player has not moved on to another track.
        EXPECT_EQ( lastSource(), stopped );
        EXPECT_TRUE( takeOpenedSounds().empty() );
        // Stopping does not clear the playlist's name; only the position falls back to 0.0.
        EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetPosMs())" ), "('Three', 0.0)" );
    }

    TEST_F( SoundFunctions, OneTrackPlaysOnceOrForEver )
    {
        struct Case
        {
            const char * code;
            // The tracks opened by the call and then by the ends of two
            // tracks.
            std::vector<std::string> opened;
        };
        // A looped track is opened by the call and once more after each of the two ends, three
        // times in all. Unlooped it is opened just once. "Once" opens its second track at the
        // first end and nothing at the second.
        const Case cases[] = {
            { "Tovik.musicPlayTrack('Three', 2, True)\n", { "Music/c.ogg", "Music/c.ogg", "Music/c.ogg" } },
            { "Tovik.musicPlayTrack('Three', 1, False)\n", { "Music/b.ogg" } },
            // Without its loop a playlist plays through once and ends.
            { "Tovik.musicPlayList('Once')\n", { "Music/a.ogg", "Music/b.ogg" } },
        };
        for( const Case & c : cases )
        {
            // Drops what was opened earlier, at first by SetUp, so that the list holds this case's
            // tracks only.
            takeOpenedSounds();
            ASSERT_TRUE( run( c.code ) ) << c.code;
            soundUpdate();
            soundUpdate( 1000.f );
            soundUpdate();
            soundUpdate( 1000.f );
            EXPECT_EQ( takeOpenedSounds(), c.opened ) << c.code;
            // Stopped so that a looping track cannot run on into the next case.
            ASSERT_TRUE( run( "Tovik.musicStop()\n" ) );
        }

        // The track plays at the music volume, not at its square.
        ASSERT_TRUE( run( "Tovik.musicSetVolume(0.5)\nTovik.musicPlayTrack('One', 0, False)\n" ) );
        EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetNumTracks())" ), "('One', 1)" );
        // With the factor applied twice this would be 0.25.
        EXPECT_FLOAT_EQ( lastSource()->volume, 0.5f );
    }

    TEST_F( SoundFunctions, ShuffleMakesItsPlaylistCurrentButLeavesThePlayingName )
    {
        // The track count follows the shuffled playlist, while the name stays that of the one
        // being played, so for a while the two answers describe different lists.
        ASSERT_TRUE( run( "Tovik.musicPlayList('One')\nTovik.musicShuffle('Three')\n" ) );
        EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetNumTracks())" ), "('One', 3)" );
        // What plays goes on.
        EXPECT_FALSE( lastSource()->released );
    }

    TEST_F( SoundFunctions, VolumeToFadesTheMusicOverTheTimeThatComesFirst )
    {
        // The time comes first, in milliseconds, and the target second. From 1.0 to 0.5, half the
        // time gives 0.75. The next 600 ms overrun the end by 100, and the volume stops at 0.5
        // instead of falling further.
        ASSERT_TRUE( run( "Tovik.musicVolumeTo(1000, 0.5)\n" ) );
        EXPECT_EQ( value( "Tovik.musicGetVolume()" ), "1.0" );
        m_amplifier->update( 500.f );
        EXPECT_EQ( value( "Tovik.musicGetVolume()" ), "0.75" );
        EXPECT_FLOAT_EQ( m_musicSource->volume, 0.75f );
        m_amplifier->update( 600.f );
        EXPECT_EQ( value( "Tovik.musicGetVolume()" ), "0.5" );

        // No time: at once.
        ASSERT_TRUE( run( "Tovik.musicVolumeTo(0, 0.25)\n" ) );
        EXPECT_EQ( value( "Tovik.musicGetVolume()" ), "0.25" );
        // The fade belongs to the music alone, so the click keeps its full volume.
        EXPECT_FLOAT_EQ( m_clickSource->volume, 1.f );
    }

    TEST_F( SoundFunctions, ThePositionInTheTrackIsTheMusicSourcesInMilliseconds )
    {
        ASSERT_TRUE( run( "Tovik.musicSetPosMs(250.5)\n" ) );
        EXPECT_EQ( m_musicSource->calls.back(), "setPosMs" );
        EXPECT_FLOAT_EQ( m_musicSource->posMs, 250.5f );
        // Changed behind the player's back, to show that the answer is read from the source and is
        // not the last value set.
        m_musicSource->posMs = 400.f;
        EXPECT_EQ( value( "Tovik.musicGetPosMs()" ), "400.0" );
    }

    TEST_F( SoundFunctions, BadPlaylistsAndTracksAreLoggedAndTheMusicGoesQuiet )
    {
        struct Case
        {
            const char * code;
            std::vector<std::string> lines;
            const char * playing;
        };
        // A playlist that cannot be had leaves the name and the count as they were. A playlist
        // that loads becomes current even if its only track cannot be decoded, as "Noise" shows.
        const Case cases[] = {
            { "Tovik.musicPlayList('Nothing')\n", { "Warning: resource named \"Nothing\" does not exist", "Amplifier: no found playlist with name \"Nothing\"" }, "('Three', 3)" },
            { "Tovik.musicPlayTrack('Image', 0, True)\n", { "Amplifier: no found playlist with name \"Image\"" }, "('Three', 3)" },
            { "Tovik.musicShuffle('Nothing')\n", { "Amplifier: no found playlist with name \"Nothing\"" }, "('Three', 3)" },
            { "Tovik.musicPlayList('Lost')\n", { "Warning: resource playlist not found file \"lost.xml\"", "Amplifier: no found playlist with name \"Lost\"" }, "('Three', 3)" },
            // A track that is not there is left out of the list.
            { "Tovik.musicPlayList('Holes')\n", { "ResourcePlaylist : \"gone.ogg\" not exist" }, "('Holes', 2)" },
            // A track that does not decode plays nothing.
            { "Tovik.musicPlayList('Noise')\n", { "Error: Can't create sound decoder for file \"Music/noise.ogg\"", "Warning: Amplifier can't load sample \"Music/noise.ogg\"" }, "('Noise', 1)" },
        };
        for( const Case & c : cases )
        {
            ASSERT_TRUE( run( c.code ) ) << c.code << takeOutput();
            for( const std::string & line : c.lines )
            {
                EXPECT_TRUE( logged( line ) ) << c.code << line << "\n" << takeOutput();
            }
            EXPECT_EQ( value( "(Tovik.musicGetPlaying(), Tovik.musicGetNumTracks())" ), c.playing ) << c.code;
            // Cleared so that a line left by one case cannot satisfy the next.
            moduleLog().clear();
        }
        // Nothing is left to play, and the game's frames go on.
        const std::size_t sources = soundSystem().sourceCount();
        soundUpdate();
        soundUpdate( 1000.f );
        EXPECT_EQ( soundSystem().sourceCount(), sources );
        EXPECT_EQ( value( "Tovik.musicGetPosMs()" ), "0.0" );
        ASSERT_TRUE( run( "Tovik.musicPlayList('Holes')\n" ) );
        // The list still holds everything opened since SetUp, so only its last entry is looked at.
        // Taking it also empties it for the check below.
        EXPECT_EQ( takeOpenedSounds().back(), "Music/a.ogg" );
        soundUpdate();
        soundUpdate( 1000.f );
        // The missing track between the two was dropped when the list was loaded, so the music
        // goes from a.ogg straight to c.ogg.
        EXPECT_EQ( takeOpenedSounds(), std::vector<std::string>{ "Music/c.ogg" } );
    }

    TEST_F( SoundFunctions, TheArgumentsAreCountedAndConverted )
    {
        // The message gives the number of arguments received first and the number wanted second.
        // The last call has the right number but passes an integer for a name, so it fails as
        // well.
        const struct
        {
            const char * call;
            const char * error;
        } cases[] = {
            { "Tovik.musicPlayTrack('Three', 1)", "invalid function call args is not equal 2 != 3" },
            { "Tovik.musicVolumeTo(1000)", "invalid function call args is not equal 1 != 2" },
            { "Tovik.soundSetVolume()", "invalid function call args is not equal 0 != 1" },
            { "Tovik.musicPlayList(3)", "" },
        };
        for( const auto & c : cases )
        {
            EXPECT_FALSE( run( c.call ) ) << c.call;
            EXPECT_THAT( takeOutput(), HasSubstr( c.error ) ) << c.call;
        }
        // Functions without arguments ignore what they are given.
        EXPECT_EQ( value( "(Tovik.musicGetNumTracks(1, 2), Tovik.musicGetPlaying('x'))" ), "(3, 'Three')" );
    }

    // Without the sound engine and the music player every function answers
    // nothing or 0.
    class SoundFunctionsWithoutSound
        : public ModuleTest
    {
    };

    TEST_F( SoundFunctionsWithoutSound, EveryFunctionDoesNothingAndAnswersZero )
    {
        // Both must be absent for this test to mean anything, since the functions would otherwise
        // act on them.
        ASSERT_EQ( Tovik::Holder<Tovik::SoundEngine>::get(), nullptr );
        ASSERT_EQ( Tovik::Holder<Tovik::Amplifier>::get(), nullptr );
        ASSERT_TRUE( run(
            "Tovik.soundSetVolume(0.5)\nTovik.soundMute(True)\nTovik.commonSetVolume(0.5)\n"
            "Tovik.musicPlayList('Three')\nTovik.musicPlayTrack('Three', 1, True)\nTovik.musicSetVolume(0.5)\n"
            "Tovik.musicStop()\nTovik.musicShuffle('Three')\nTovik.musicVolumeTo(100, 0.5)\nTovik.musicSetPosMs(10)\n"
            "Tovik.setEnoughBlow(3)\nTovik.setBlowCallback(print)\n" ) ) << takeOutput();
        // The answers keep their usual types, 0.0 for volumes and position, 0 for the count and an
        // empty string for the name, so scripts can use them unchanged.
        EXPECT_EQ( value( "(Tovik.soundGetVolume(), Tovik.commonGetVolume(), Tovik.musicGetVolume(), Tovik.musicGetPosMs())" ),
            "(0.0, 0.0, 0.0, 0.0)" );
        EXPECT_EQ( value( "(Tovik.musicGetNumTracks(), Tovik.musicGetPlaying())" ), "(0, '')" );
        EXPECT_EQ( value( "(Tovik.setBlow(True), Tovik.getBlow())" ), "(False, 0.0)" );
        // Nothing is printed either: the functions pass over the absent engine without a log line.
        EXPECT_EQ( takeOutput(), "" );
    }
}
