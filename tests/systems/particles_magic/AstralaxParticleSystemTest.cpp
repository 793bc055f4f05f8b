/*
 * Runs effects through the Tovik::ParticleSystemInterface back end and checks what comes out as
 * quads, bounds and listener calls. Effect text is wrapped by effectFile and loaded into a
 * container, an emitter is made from the container by name, and play, update and a lock with
 * nextParticle then drive and read it. The expected counts follow from steps of 10 ms and the
 * rates and lives written in the effect text. A few tests also talk to plume directly, to compare
 * the back end with the run-time below it.
 */
#include "systems/particles_magic/AstralaxEmitter.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"

#include "interfaces/ParticleEmitterListenerInterface.h"
#include "platform/particles/Plume.h"
#include "tests/support/EffectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using TovikTest::effectFile;

namespace
{
    // A type of one particle every 10 ms step, living long, moving right at
    // 100 px/s.
    const std::string s_streamType =
        "type\ntexture dot.png\nframe 8 8\nrate 100\nlife 100000 100000\nspeed 100 100\nend\n";

    // Counts the ends it is told of and then does what it is given.
    struct Listener
        : Tovik::ParticleEmitterListenerInterface
    {
        void onStopped() override
        {
            ++stopped;
            if( then )
            {
                then();
            }
        }

        int stopped = 0;
        std::function<void ()> then;
    };

    // Keeps a list of the containers and emitters made during a test, so that a test which stops
    // early at a failed ASSERT still gives them back in TearDown. A test that makes an emitter or
    // a container directly on m_system has to add it to the list itself.
    class ParticleBackEnd
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE( initInterfaceSystem( &m_system ) );
        }

        void TearDown() override
        {
            // Emitters are released before the containers they were made from, and the system goes
            // last because both releases are calls on it.
            for( Tovik::EmitterInterface * emitter : m_emitters )
            {
                m_system->releaseEmitter( emitter );
            }
            for( Tovik::EmitterContainerInterface * container : m_containers )
            {
                m_system->releaseEmitterContainer( container );
            }
            releaseInterfaceSystem( m_system );
        }

        Tovik::EmitterContainerInterface * container( const std::string & _body )
        {
            // The loader takes a pointer to writable memory, so the text lives in a local string.
            // That string dies on return while the container lives on in the list, so the
            // container must not depend on the buffer.
            std::string file = effectFile( _body );
            Tovik::EmitterContainerInterface * made = m_system->createEmitterContainerFromMemory( &file[0] );
            // A refused file is returned as null but not recorded, which lets a test use this
            // helper for bodies that are expected to fail.
            if( made != nullptr )
            {
                m_containers.push_back( made );
            }
            return made;
        }

        // An emitter of the one emitter "E" of the body, given back at the end.
        Tovik::EmitterInterface * emitter( const std::string & _settings, const std::string & _types = s_streamType )
        {
            Tovik::EmitterContainerInterface * file = this->container( "emitter E\n" + _settings + _types + "end\n" );
            // EXPECT is used since ASSERT cannot stand in a function that returns a value. The
            // null checks below therefore carry the failure on to the caller, who gets null.
            EXPECT_NE( file, nullptr );
            Tovik::EmitterInterface * made = file != nullptr ? m_system->createEmitterFromContainer( "E", file ) : nullptr;
            EXPECT_NE( made, nullptr );
            if( made != nullptr )
            {
                m_emitters.push_back( made );
            }
            return made;
        }

        void release( Tovik::EmitterInterface * _emitter )
        {
            // Taken off the list so that TearDown does not release it a second time. The emitter
            // must be on the list: erasing the end iterator is undefined.
            m_emitters.erase( std::find( m_emitters.begin(), m_emitters.end(), _emitter ) );
            m_system->releaseEmitter( _emitter );
        }

        // The quads of the type's live particles.
        std::vector<Tovik::RenderParticle> quads( Tovik::EmitterInterface * _emitter, int _type = 0 )
        {
            // The quads are copied by value, so the result can be read after the unlock and
            // compared with a later call's. Reading does not step the effect; only update does.
            std::vector<Tovik::RenderParticle> live;
            m_system->lockEmitter( _emitter, _type );
            while( Tovik::RenderParticle * quad = m_system->nextParticle() )
            {
                live.push_back( *quad );
            }
            m_system->unlockEmitter( _emitter );
            return live;
        }

        Tovik::ParticleSystemInterface * m_system = nullptr;
        std::vector<Tovik::EmitterContainerInterface *> m_containers;
        std::vector<Tovik::EmitterInterface *> m_emitters;
    };

    TEST_F( ParticleBackEnd, AContainerHoldsTheEmittersOfItsFileByPathTheFirstOfOneName )
    {
        std::string file = effectFile(
            "folder Fire\nemitter Sparks\n" + s_streamType + "end\nend\n"
            "emitter Smoke\n" + s_streamType + "end\n"
            "emitter Smoke\n" + s_streamType + s_streamType + "end\n" );
        Tovik::EmitterContainerInterface * loaded = m_system->createEmitterContainerFromMemory( &file[0] );
        ASSERT_NE( loaded, nullptr );
        m_containers.push_back( loaded );
        // The memory is the caller's again at once.
        file.assign( file.size(), 'x' );

        struct Case
        {
            const char * name;
            int types;
        };
        // The second Smoke of the file has two types, so a count of 1 shows that the first was
        // taken. A count of -1 marks a name that must give no emitter: Sparks without its folder,
        // the folder itself, and no name.
        const Case cases[] = { { "Fire/Sparks", 1 }, { "Smoke", 1 }, { "Sparks", -1 }, { "Fire", -1 }, { "", -1 } };
        for( const Case & c : cases )
        {
            Tovik::EmitterInterface * made = m_system->createEmitterFromContainer( c.name, loaded );
            EXPECT_EQ( made != nullptr, c.types != -1 ) << c.name;
            if( made != nullptr )
            {
                m_emitters.push_back( made );
                EXPECT_EQ( made->getNumTypes(), c.types ) << c.name;
            }
        }
        EXPECT_EQ( m_system->createEmitterFromContainer( "Smoke", nullptr ), nullptr );

        // Two emitters of one container are independent.
        Tovik::EmitterInterface * first = m_system->createEmitterFromContainer( "Smoke", loaded );
        Tovik::EmitterInterface * second = m_system->createEmitterFromContainer( "Smoke", loaded );
        m_emitters.push_back( first );
        m_emitters.push_back( second );
        // Only the first is played. Its 30 ms are three steps of one birth each, and the second
        // must stay at none although both come from the same entry.
        first->play();
        first->update( 30.f );
        EXPECT_EQ( this->quads( first ).size(), 3u );
        EXPECT_EQ( this->quads( second ).size(), 0u );
    }

    TEST_F( ParticleBackEnd, AFileOfNoEmitterGivesNoContainerAndIsClosed )
    {
        EXPECT_EQ( this->container( "" ), nullptr );
        std::string garbage = "PNG";
        EXPECT_EQ( m_system->createEmitterContainerFromMemory( &garbage[0] ), nullptr );
        EXPECT_EQ( m_system->createEmitterContainerFromMemory( nullptr ), nullptr );

        // The run-time's handles come in order: the system's file is the
        // one after a file of the test's own, and it is gone.
        int before = 0;
        const std::string folders = effectFile( "folder Empty\nend\n" );
        // This file stays open as the control. Finding "Empty" under its handle shows that the
        // search works, so null for the next handle means that file is closed and not that the
        // folder cannot be found.
        ASSERT_TRUE( plume::openFromMemory( folders.c_str(), &before ) );
        EXPECT_EQ( this->container( "folder Empty\nend\n" ), nullptr );
        plume::FindRecord record;
        EXPECT_STREQ( plume::findFirst( before, &record, plume::ENTRY_FOLDER ), "Empty" );
        EXPECT_EQ( plume::findFirst( before + 1, &record, plume::ENTRY_FOLDER ), nullptr );
        plume::closeFile( before );
    }

    TEST_F( ParticleBackEnd, AnEmitterOfMoreParticleTypesThanItsFactorsHoldIsRefused )
    {
        std::string twenty;
        // Fills an emitter exactly to the limit. The same text with one more type is used at the
        // end of the test, where the container still loads and only the making of the emitter is
        // refused.
        for( int i = 0; i != AstralaxEmitter::MAX_TYPES; ++i )
        {
            twenty += s_streamType;
        }
        Tovik::EmitterInterface * full = this->emitter( "duration 0\n", twenty );
        ASSERT_NE( full, nullptr );
        EXPECT_EQ( full->getNumTypes(), 20 );
        // Every one of the twenty is stopped and played again.
        full->play();
        full->update( 10.f );
        full->stop();
        full->update( 10.f );
        // Index 19 is the last of the twenty. It had one birth in the first step and, being
        // stopped, none in the second, so one particle is left.
        EXPECT_EQ( this->quads( full, 19 ).size(), 1u );
        // The stopped effect has not finished, as its particle lives 100000 ms. Play lets the
        // births go on beside that particle, so the next step gives two and not one.
        full->play();
        full->update( 10.f );
        EXPECT_EQ( this->quads( full, 19 ).size(), 2u );

        Tovik::EmitterContainerInterface * more = this->container( "emitter E\n" + twenty + s_streamType + "end\n" );
        ASSERT_NE( more, nullptr );
        EXPECT_EQ( m_system->createEmitterFromContainer( "E", more ), nullptr );
    }

    TEST_F( ParticleBackEnd, AParticleShowingATexturePastTheTableIsSkippedAndRecordsOfAnotherTypeAreNeverRead )
    {
        // 25 textures, texture i (i + 1) texels high: a quad's height tells
        // which one it shows.
        std::string many = "type\nrate 10000\nlife 100000 100000\nsize 8 8\n";
        // The quads are 8 wide on frames 8 wide, so nothing is scaled and texture i gives a height
        // of exactly i + 1. At a rate of 10000, one 10 ms step gives 10000 * 0.01 = 100 particles.
        for( int i = 0; i != 25; ++i )
        {
            many += "texture t" + std::to_string( i ) + ".png\nframe 8 " + std::to_string( i + 1 ) + "\n";
        }
        many += "end\n";
        const std::string few = "type\ntexture one.png\nframe 8 2\nrate 100\nlife 100000 100000\nsize 8 8\nend\n";
        Tovik::EmitterInterface * made = this->emitter( "duration 0\n", many + few );
        ASSERT_NE( made, nullptr );
        made->play();
        made->update( 10.f );

        // What the run-time itself gives: every particle and its texture.
        const int handle = static_cast<AstralaxEmitter *>( made )->getId();
        // The run-time is locked directly through the emitter's handle, past the back end, to
        // count what it holds. It is unlocked again before the back end takes its own lock on the
        // same type.
        ASSERT_TRUE( plume::lockType( handle, 0 ) );
        int inTable = 0;
        int total = 0;
        while( plume::nextParticle() != nullptr )
        {
            // Counts the particles whose texture index fits the back end's table. The loop through
            // the back end further down has to give this same number of quads.
            inTable += plume::particleFrame() < AstralaxParticleSystem::MAX_TEXTURES ? 1 : 0;
            ++total;
        }
        plume::unlockType();
        ASSERT_EQ( total, 100 );
        // Both kinds of particle must be there. If every texture fitted, no skipping would be
        // tested, and if none did, no drawing.
        ASSERT_GT( inTable, 0 );
        ASSERT_LT( inTable, total );

        m_system->lockEmitter( made, 0 );
        EXPECT_EQ( m_system->getTextureName(), "t0.png" );
        int drawn = 0;
        while( Tovik::RenderParticle * quad = m_system->nextParticle() )
        {
            // Corner 1 is the top left and corner 2 the bottom left, so the difference is the
            // height. The highest allowed, 20, is that of texture 19; textures 20 to 24 would give
            // 21 to 25.
            const float height = quad->y[2] - quad->y[1];
            EXPECT_LE( height, 20.f + 1e-3f );
            ++drawn;
        }
        m_system->unlockEmitter( made );
        // A skipped particle must not end the walk. If nextParticle gave null at the first one
        // past the table, fewer quads than inTable would be drawn.
        EXPECT_EQ( drawn, inTable );

        // The second type has one texture: its particle's quad is that
        // texture's, two high, whatever the first type left in the table.
        m_system->lockEmitter( made, 1 );
        EXPECT_EQ( m_system->getTextureName(), "one.png" );
        Tovik::RenderParticle * quad = m_system->nextParticle();
        // One step at a rate of 100 gives this type a single particle, so the second call must
        // already give null.
        ASSERT_NE( quad, nullptr );
        EXPECT_NEAR( quad->y[2] - quad->y[1], 2.f, 1e-4f );
        EXPECT_EQ( m_system->nextParticle(), nullptr );
        m_system->unlockEmitter( made );

        // Nothing locked: no texture and no particle.
        m_system->lockEmitter( nullptr, 0 );
        EXPECT_EQ( m_system->getTextureName(), "" );
        EXPECT_EQ( m_system->nextParticle(), nullptr );
        // The emitter has two types, so index 5 names none. The lock must leave nothing to read,
        // not the type that was locked before.
        m_system->lockEmitter( made, 5 );
        EXPECT_EQ( m_system->getTextureName(), "" );
        EXPECT_EQ( m_system->nextParticle(), nullptr );
        m_system->unlockEmitter( made );
    }

    TEST_F( ParticleBackEnd, AParticlesQuadIsItsFramesAtItsPositionInItsColour )
    {
        Tovik::EmitterInterface * made = this->emitter( "duration 0\n",
            "type\ntexture a.png\nframe 64 32\npivot 10 20\nrate 100\nlife 1000 1000\nsize 32 32\ncolor 102030 102030\nalpha 0.5 0.5\nend\n"
            "type\ntexture b.png\nframe 4 4\nadditive 1\nend\n" );
        made->setPosition( 100.f, 50.f );
        // The position is set before the first birth. The type has no speed, so its one particle
        // is still at (100, 50) when it is read.
        made->play();
        made->update( 10.f );
        const std::vector<Tovik::RenderParticle> live = this->quads( made );
        ASSERT_EQ( live.size(), 1u );
        // Size 32 on a frame 64 wide is a scale of 0.5, so the quad is 32 by 16. The pivot (10,
        // 20) scales to (5, 10) and moves the centre to (95, 40), which gives 79 to 111 across and
        // 32 to 48 down.
        const float x[4] = { 111, 79, 79, 111 };
        const float y[4] = { 32, 32, 48, 48 };
        for( int i = 0; i != 4; ++i )
        {
            EXPECT_NEAR( live[0].x[i], x[i], 1e-4f ) << i;
            EXPECT_NEAR( live[0].y[i], y[i], 1e-4f ) << i;
        }
        // The top byte is the alpha, 0.5 becoming 0x80, and the effect's 102030 follows as red,
        // green and blue.
        EXPECT_EQ( live[0].color, 0x80102030u );

        // The intensive flag is the locked type's.
        m_system->lockEmitter( made, 0 );
        EXPECT_FALSE( made->isIntensive() );
        m_system->unlockEmitter( made );
        m_system->lockEmitter( made, 1 );
        EXPECT_TRUE( made->isIntensive() );
        m_system->unlockEmitter( made );
    }

    TEST_F( ParticleBackEnd, UpdateStepsWholeStepsAndKeepsTheRemainder )
    {
        Tovik::EmitterInterface * made = this->emitter( "duration 0\nstep 10\n" );
        // Not playing yet: nothing is stepped.
        made->update( 100.f );
        EXPECT_EQ( this->quads( made ).size(), 0u );

        made->play();
        struct Case
        {
            float timing;
            std::size_t live;
        };
        // The counts add up, since no particle dies here. 25 ms are two steps with 5 left over; 5
        // more make the third; 9.5 is short of a step; 0.5 completes the fourth; 0 changes
        // nothing; 40 are four more, which makes 8.
        const Case cases[] = { { 25.f, 2 }, { 5.f, 3 }, { 9.5f, 3 }, { 0.5f, 4 }, { 0.f, 4 }, { 40.f, 8 } };
        for( const Case & c : cases )
        {
            made->update( c.timing );
            EXPECT_EQ( this->quads( made ).size(), c.live ) << c.timing;
        }
        // Play while playing clears the account but starts nothing over.
        made->update( 5.f );
        // The 5 ms waiting are dropped, so the 5 that follow make no step. A kept remainder would
        // give 9 particles, and a fresh start none.
        made->play();
        made->update( 5.f );
        EXPECT_EQ( this->quads( made ).size(), 8u );
    }

    TEST_F( ParticleBackEnd, AnEffectThatFinishesIsNotSteppedAgainAndTellsItsListenerOnce )
    {
        // Five particles at the start, dead 100 ms later.
        Tovik::EmitterInterface * made = this->emitter( "duration 50\n",
            "type\ntexture d.png\nframe 8 8\nburst 5\nlife 100 100\nend\n" );
        Listener listener;
        made->setListener( &listener );
        made->play();
        // The burst is born in the first step at age 0, so after ten steps it is 90 ms old and
        // still alive. The eleventh step brings it to 100 ms, its whole life, and ends the effect.
        made->update( 100.f );
        EXPECT_EQ( this->quads( made ).size(), 5u );
        EXPECT_EQ( listener.stopped, 0 );

        // Ten pending steps; the first ends it.
        made->update( 100.f );
        // Nine of the ten steps are still pending when the effect ends. They must be dropped: one
        // call is expected, not one for each step.
        EXPECT_EQ( listener.stopped, 1 );
        made->update( 1000.f );
        EXPECT_EQ( listener.stopped, 1 );

        // Play starts it again from its beginning.
        made->play();
        // After a finish, play begins the effect anew, so the burst comes again. These 10 ms and
        // the 100 below make the eleven steps that it needs to end.
        made->update( 10.f );
        EXPECT_EQ( this->quads( made ).size(), 5u );
        made->update( 100.f );
        EXPECT_EQ( listener.stopped, 2 );

        // A listener may give the emitter back when it hears of the end.
        listener.then = [&]() { this->release( made ); };
        made->play();
        // The end comes in the eleventh of a hundred steps and the emitter is released from inside
        // this very update. After telling the listener, update must not touch the emitter again.
        // release() also takes it off the list, so TearDown leaves it alone.
        made->update( 1000.f );
        EXPECT_EQ( listener.stopped, 3 );
    }

    TEST_F( ParticleBackEnd, StopEndsTheBirthsWhilePauseFreezesAndPlayAfterEitherStartsAfresh )
    {
        Tovik::EmitterInterface * made = this->emitter( "duration 0\n",
            "type\ntexture dot.png\nframe 8 8\nrate 100\nlife 45 45\nspeed 100 100\nend\n" );
        Listener listener;
        made->setListener( &listener );
        made->play();
        made->update( 30.f );
        ASSERT_EQ( this->quads( made ).size(), 3u );

        // Paused: nothing moves, however long.
        made->pause();
        made->update( 1000.f );
        std::vector<Tovik::RenderParticle> frozen = this->quads( made );
        ASSERT_EQ( frozen.size(), 3u );
        // The oldest particle was born in the first of three steps and has moved for two, 20 ms at
        // 100 px/s, which is 2 px. Its left edge is half a quad, 8 px, to the left of that.
        EXPECT_NEAR( frozen[0].x[1], 2.f - 8.f, 1e-4f );

        // Play after a pause starts over.
        made->play();
        // The frozen particles are gone at once, before any update. This differs from play after a
        // stop, which keeps those still alive.
        EXPECT_EQ( this->quads( made ).size(), 0u );
        made->update( 30.f );

        // Stopped: no births, the live ones go on and die; then the end.
        made->stop();
        std::vector<std::size_t> live;
        for( int i = 0; i != 5; ++i )
        {
            made->update( 10.f );
            live.push_back( this->quads( made ).size() );
        }
        // At the stop the three are 20, 10 and 0 ms old and live 45 ms. The first step makes them
        // 30, 20, 10 and the second 40, 30, 20, all alive. The third brings the oldest to 50, past
        // its life, and one more dies in each step after it.
        EXPECT_EQ( live, ( std::vector<std::size_t>{ 3, 3, 2, 1, 0 } ) );
        EXPECT_EQ( listener.stopped, 1 );

        // Restart clears it without stopping the play.
        made->play();
        made->update( 20.f );
        // Two particles are alive here. Restart drops them at once, and the next update gives a
        // birth without another play, so the emitter was still playing.
        made->restart();
        EXPECT_EQ( this->quads( made ).size(), 0u );
        made->update( 10.f );
        EXPECT_EQ( this->quads( made ).size(), 1u );
    }

    TEST_F( ParticleBackEnd, TheAngleInRadiansTurnsTheAreaAndEveryTypesDirectionsInDegrees )
    {
        Tovik::EmitterInterface * made = this->emitter( "duration 0\narea 0 40\n", s_streamType + s_streamType );
        // A quarter turn. Read as degrees, the value would turn the effect by only about 1.6
        // degrees and the particles would still move to the right.
        made->setAngle( static_cast<float>( M_PI / 2 ) );
        made->setPosition( 100.f, 100.f );
        made->play();
        made->update( 30.f );
        // Both types are checked because each has a direction of its own. If the angle reached
        // only the first, the second's particles would not have moved up.
        for( int type = 0; type != 2; ++type )
        {
            const std::vector<Tovik::RenderParticle> live = this->quads( made, type );
            ASSERT_EQ( live.size(), 3u );
            // The area, 40 high, lies flat once turned, and the oldest
            // particle went 2 px up the screen.
            const float centreX = ( live[0].x[0] + live[0].x[2] ) / 2.f;
            // The middle of two opposite corners is the quad's centre however the quad is turned,
            // so the check does not depend on the particle's own angle.
            const float centreY = ( live[0].y[0] + live[0].y[2] ) / 2.f;
            EXPECT_NEAR( centreY, 98.f, 1e-3f ) << type;
            // Once turned, the area's 40 px lie along x, 20 to either side of the emitter.
            EXPECT_LE( std::fabs( centreX - 100.f ), 20.f ) << type;
        }
    }

    TEST_F( ParticleBackEnd, LoopingBoundsAndTheLeftBorderReachTheRunTime )
    {
        Tovik::EmitterInterface * made = this->emitter( "loop 1\n" );
        EXPECT_EQ( made->getLooped(), 1 );
        made->setLooped( 0 );
        EXPECT_EQ( made->getLooped(), 0 );
        made->setLeftBorder( 12.f );

        made->setPosition( 10.f, 20.f );
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        made->getBoundingBox( left, top, right, bottom );
        // Without a particle the box shrinks to the emitter's position, with left equal to right
        // and top equal to bottom.
        EXPECT_EQ( ( std::vector<int>{ left, top, right, bottom } ), ( std::vector<int>{ 10, 20, 10, 20 } ) );
        made->play();
        made->update( 10.f );
        made->getBoundingBox( left, top, right, bottom );
        // One particle has just been born at the emitter, and its quad reaches out to both sides
        // of x = 10. Only the direction is checked, not the rounding to whole pixels.
        EXPECT_LT( left, 10 );
        EXPECT_GT( right, 10 );
    }
}
