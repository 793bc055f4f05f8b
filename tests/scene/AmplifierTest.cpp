/*
 * Checks the music player on top of the sound engine and a fake sound system. A test starts a
 * playlist or a single track, drives the engine through the end of the music, and looks at which
 * files were opened, which source was used and what was given back. Two updates must be kept
 * apart: the engine's update runs the sources and tells the player about their end, which makes it
 * open the next track, while the player's own update moves the volume fade.
 */
#include "tests/scene/MusicFixture.h"

#include "scene/Amplifier.h"

using namespace TovikTest;
using Tovik::Amplifier;

namespace
{
    class AmplifierTest
        : public MusicFixture
    {
    protected:
        // The player uses the fixture's sound engine, so it has to go before the base class takes
        // its services down.
        void TearDown() override
        {
            m_amplifier.reset();
            MusicFixture::TearDown();
        }

        // Lets the sound engine run the music source to its end: one update
        // starts what was asked for, the next finds it over (the fake
        // sources last a second) and tells the player.
        void playToTheEnd()
        {
            m_sound->update( 0.f );
            m_sound->update( 1000.f );
        }

        FakeSoundSource * lastSource() const
        {
            return m_soundServices->lastSource();
        }

        FakeSoundSystem & soundSystem() const
        {
            return m_soundServices->system;
        }

        // Built with the fixture object, which is before SetUp runs.
        std::unique_ptr<Amplifier> m_amplifier{ new Amplifier() };
    };

    TEST_F( AmplifierTest, PlaysAPlaylistTrackAfterTrack )
    {
        struct Case
        {
            const char * playlist;
            // The tracks opened by the play and by each end after it.
            std::vector<std::vector<std::string>> tracks;
        };
        // In "Broken" the play opens noise.ogg, cannot use it and goes on to a.ogg within the same
        // call. After b.ogg the list starts over and meets noise.ogg again, so two files are
        // opened at that end too. The two empty entries of "Once" show that it stays silent after
        // its last track.
        const Case cases[] = {
            { "Three", { { "Music/a.ogg" }, { "Music/b.ogg" }, { "Music/c.ogg" }, { "Music/a.ogg" } } },
            // Without the loop flag the list plays through once.
            { "Once", { { "Music/a.ogg" }, { "Music/b.ogg" }, {}, {} } },
            // A track that cannot be played is passed over for the next.
            { "Broken", { { "Music/noise.ogg", "Music/a.ogg" }, { "Music/b.ogg" }, { "Music/noise.ogg", "Music/a.ogg" } } },
        };
        for( const Case & c : cases )
        {
            m_amplifier->playAllTracks( c.playlist );
            EXPECT_EQ( m_amplifier->getPlaying(), c.playlist );
            // Taking the list also empties it, so each check sees only the files opened since the
            // one before.
            EXPECT_EQ( this->takeOpenedTracks(), c.tracks[0] ) << c.playlist;
            ASSERT_NE( this->lastSource(), nullptr );
            // A music source, streamed, placed in the world.
            EXPECT_FALSE( this->lastSource()->headMode );
            EXPECT_TRUE( this->soundSystem().buffer( this->soundSystem().bufferCount() - 1 )->isStream );

            // Starts at 1 because entry 0 belongs to the play itself.
            for( std::size_t end = 1; end < c.tracks.size(); ++end )
            {
                this->playToTheEnd();
                EXPECT_EQ( this->takeOpenedTracks(), c.tracks[end] ) << c.playlist << ", end " << end;
            }
            // Ends this playlist, so that no running track reaches into the next case.
            m_amplifier->stop();
        }
    }

    TEST_F( AmplifierTest, PlaysOneTrackOnceOrForEver )
    {
        m_sound->setMusicVolume( 0.5f );
        for( bool looped : { true, false } )
        {
            // Tracks count from 0, so 1 is b.ogg.
            m_amplifier->playTrack( "Three", 1, looped );
            EXPECT_EQ( this->takeOpenedTracks(), std::vector<std::string>{ "Music/b.ogg" } );
            // The track keeps its own volume and plays at the music volume.
            EXPECT_FLOAT_EQ( m_sound->getVolume( m_soundServices->lastId() ), 1.f );
            EXPECT_FLOAT_EQ( this->lastSource()->volume, 0.5f );

            for( int end = 0; end != 3; ++end )
            {
                this->playToTheEnd();
                // A looped track is opened again at each end and never moves on to c.ogg; an
                // unlooped one is followed by nothing, though the playlist has more tracks.
                EXPECT_EQ( this->takeOpenedTracks(), looped ? std::vector<std::string>{ "Music/b.ogg" } : std::vector<std::string>{} ) << looped;
            }
            m_amplifier->stop();
        }
    }

    TEST_F( AmplifierTest, StopGivesTheSourceBackAtOnceAndNothingFollows )
    {
        m_amplifier->playAllTracks( "Three" );
        // The play only asks for the start; the source begins with this update.
        m_sound->update( 0.f );
        FakeSoundSource * source = this->lastSource();
        ASSERT_NE( source, nullptr );
        EXPECT_TRUE( source->playing );
        EXPECT_EQ( m_amplifier->getNumTracks(), 3u );

        // No update comes between this and the checks below, so the source must be stopped and
        // released inside the call. The pointer is still read afterwards, which needs the fake
        // system to keep released sources alive.
        m_amplifier->stop();
        EXPECT_FALSE( source->playing );
        EXPECT_EQ( this->soundSystem().releasedSources.back(), source );
        EXPECT_TRUE( this->soundSystem().buffer( this->soundSystem().bufferCount() - 1 )->released );
        EXPECT_FLOAT_EQ( m_amplifier->getPosMs(), 0.f );

        // Drops the file opened by the play, which would otherwise appear in the last check.
        this->takeOpenedTracks();
        this->playToTheEnd();
        EXPECT_TRUE( this->takeOpenedTracks().empty() );
    }

    TEST_F( AmplifierTest, FadesTheMusicVolumeAtOnceOrLinearly )
    {
        struct Case
        {
            const char * name;
            float time;
            float target;
            // The music volume after each update of 250 ms.
            std::vector<float> volumes;
        };
        // A fade moves by its whole distance times the elapsed share of its time. From 1 to 0 over
        // 1000 ms, 250 ms take off 0.25; from 1 to 2 over 500 ms they add 0.5. The repeated last
        // values show that the volume stays at the target once the fade is over. A music volume
        // above 1 is accepted as it is.
        const Case cases[] = {
            { "at once", 0.f, 0.2f, { 0.2f, 0.2f } },
            { "over a second", 1000.f, 0.f, { 0.75f, 0.5f, 0.25f, 0.f, 0.f } },
            { "up over half a second", 500.f, 2.f, { 1.5f, 2.f, 2.f } },
            { "nowhere to go", 1000.f, 1.f, { 1.f, 1.f } },
        };
        for( const Case & c : cases )
        {
            // Each case starts from 1, the value its expected steps are counted from.
            m_sound->setMusicVolume( 1.f );
            m_amplifier->volumeTo( c.time, c.target );
            // With no time to fade, the target must be set by volumeTo itself, before any update.
            if( c.time == 0.f )
            {
                EXPECT_FLOAT_EQ( m_sound->getMusicVolume(), c.target ) << c.name;
            }
            for( std::size_t step = 0; step != c.volumes.size(); ++step )
            {
                m_amplifier->update( 250.f );
                EXPECT_NEAR( m_sound->getMusicVolume(), c.volumes[step], 1e-5f ) << c.name << ", step " << step;
            }
        }

        // A new fade replaces the running one.
        m_sound->setMusicVolume( 1.f );
        // After 500 of 1000 ms the volume is 0.5, and the second fade sets out from there, not
        // from 1. Half of its 100 ms gives 0.5 + 0.25 = 0.75.
        m_amplifier->volumeTo( 1000.f, 0.f );
        m_amplifier->update( 500.f );
        m_amplifier->volumeTo( 100.f, 1.f );
        m_amplifier->update( 50.f );
        EXPECT_NEAR( m_sound->getMusicVolume(), 0.75f, 1e-5f );
        // This passes the 50 ms that are left; the volume stops at the target and does not run
        // beyond it.
        m_amplifier->update( 100.f );
        EXPECT_FLOAT_EQ( m_sound->getMusicVolume(), 1.f );
    }

    TEST_F( AmplifierTest, WhatCannotBePlayedIsLoggedAndLeavesNoSource )
    {
        struct Case
        {
            const char * name;
            const char * playlist;
            bool failSources;
            const char * line;
        };
        // A resource of another kind is reported just like a missing name. The last two cases fail
        // later, one while loading the sample and one when the source is asked for.
        const Case cases[] = {
            { "no such playlist", "Nowhere", false, "Amplifier: no found playlist with name \"Nowhere\"" },
            { "not a playlist", "Image", false, "Amplifier: no found playlist with name \"Image\"" },
            { "no sound in the file", "Noise", false, "Warning: Amplifier can't load sample \"Music/noise.ogg\"" },
            { "no source", "Three", true, "Warning: Amplifier \"Music/a.ogg\" can't create sound source" },
        };
        for( const Case & c : cases )
        {
            takeScriptOutput();
            scriptLog().clear();
            this->soundSystem().failSources = c.failSources;
            // Counted anew for each case, so the check below is about this play alone.
            const std::size_t sources = this->soundSystem().sourceCount();

            m_amplifier->playAllTracks( c.playlist );
            EXPECT_TRUE( loggedAtLevel0( c.line ) ) << c.name;
            EXPECT_EQ( this->soundSystem().sourceCount(), sources ) << c.name;
            EXPECT_FLOAT_EQ( m_amplifier->getPosMs(), 0.f ) << c.name;
            // A buffer without a source is given back.
            for( std::size_t index = 0; index != this->soundSystem().bufferCount(); ++index )
            {
                // The loop goes over all buffers made so far, those of earlier cases included. It
                // matters most for "no source", where the sample is loaded before the source
                // fails.
                EXPECT_TRUE( this->soundSystem().buffer( index )->released ) << c.name;
            }
            m_amplifier->stop();
        }

        scriptLog().clear();
        m_amplifier->shuffle( "Nowhere" );
        EXPECT_TRUE( loggedAtLevel0( "Amplifier: no found playlist with name \"Nowhere\"" ) );
        // "Three" from the last case is still the current playlist: neither stop nor a shuffle
        // with an unknown name replaces it.
        EXPECT_EQ( m_amplifier->getNumTracks(), 3u );
    }

    TEST_F( AmplifierTest, ShuffleMakesAPlaylistCurrentWithoutPlayingIt )
    {
        m_amplifier->shuffle( "Five" );
        EXPECT_EQ( m_amplifier->getNumTracks(), 5u );
        // A playlist can be current without being the one that plays, and the missing buffers show
        // that no track was loaded.
        EXPECT_EQ( m_amplifier->getPlaying(), "" );
        EXPECT_EQ( this->soundSystem().bufferCount(), 0u );

        // A playlist that asks to be shuffled plays all its tracks still.
        m_amplifier->playAllTracks( "Shuffled" );
        std::vector<std::string> heard = this->takeOpenedTracks();
        // The play opened one track and two ends open the other two.
        this->playToTheEnd();
        this->playToTheEnd();
        for( const std::string & track : this->takeOpenedTracks() )
        {
            heard.push_back( track );
        }
        // The shuffled order is not known in advance, so the names are sorted before comparing.
        // This still proves that each track came exactly once.
        std::sort( heard.begin(), heard.end() );
        EXPECT_EQ( heard, ( std::vector<std::string>{ "Music/a.ogg", "Music/b.ogg", "Music/c.ogg" } ) );
    }

    TEST_F( AmplifierTest, ThePositionInTheTrackGoesToTheSource )
    {
        // No track has been started at this point; the test only needs the call to be possible,
        // and the later 300 is what counts.
        m_amplifier->setPosMs( 100.f );
        m_amplifier->playAllTracks( "Three" );
        m_amplifier->setPosMs( 300.f );
        FakeSoundSource * source = this->lastSource();
        ASSERT_NE( source, nullptr );
        // The seek goes straight to the source, without waiting for an engine update.
        EXPECT_EQ( source->calls.back(), "setPosMs" );
        EXPECT_FLOAT_EQ( source->posMs, 300.f );
        EXPECT_FLOAT_EQ( m_amplifier->getPosMs(), 300.f );
    }
}
