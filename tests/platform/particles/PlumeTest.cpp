/*
 * Writes small particle effects as text, plays them through the plume functions and compares
 * births, deaths, movement, colours and bounds with values worked out by hand. The usual path is
 * that text becomes an open file, the file gives an emitter, a copy of it is advanced in 10 ms
 * steps, and its particles are read under a lock. The fixture keeps the handles its helpers made
 * and gives them back after the test. An emitter's randomness comes from its seed, so a run can be
 * repeated exactly.
 */
#include "platform/particles/EmitterRandom.h"
#include "platform/particles/Plume.h"

#include "tests/support/EffectFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using TovikTest::effectFile;

namespace
{
    // One particle born every 10 ms step, living long, moving right at
    // 100 px/s; a second type with two textures, additive.
    const std::string s_stream =
        "emitter Stream\n"
        "    seed 3\n"
        "    duration 0\n"
        "    type\n"
        "        texture dot.png\n"
        "        frame 8 8\n"
        "        rate 100\n"
        "        life 100000 100000\n"
        "        speed 100 100\n"
        "    end\n"
        "    type\n"
        "        texture a.png\n"
        "        frame 4 4\n"
        "        texture b.png\n"
        "        frame 16 8\n"
        "        pivot 1 2\n"
        "        additive 1\n"
        "    end\n"
        "end\n";

    // Five particles at the start of a 50 ms run, each living 100 ms.
    const std::string s_oneShot =
        "emitter Pop\n"
        "    duration 50\n"
        "    type\n"
        "        texture dot.png\n"
        "        frame 8 8\n"
        "        burst 5\n"
        "        life 100 100\n"
        "        speed 10 80\n"
        "        spread 360\n"
        "    end\n"
        "end\n";

    // Owns the handles that its helpers hand out, so a test may stop at a failed ASSERT without
    // leaking them into the next one. A test that frees something by hand must take it off these
    // lists or accept a second, refused call in TearDown.
    class Plume
        : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // The lock belongs to the library and not to an emitter: nextParticle takes no handle.
            // A test that stopped between lockType and unlockType would otherwise pass its lock on
            // to the next test.
            plume::unlockType();
            for( int emitter : m_emitters )
            {
                // The result does not matter: a test may have freed the emitter itself, and a
                // second free just answers false.
                plume::freeEmitter( emitter );
            }
            for( int file : m_files )
            {
                plume::closeFile( file );
            }
        }

        // Notes the handle for TearDown. A failed open is reported by EXPECT, since ASSERT cannot
        // be used in a function that returns a value; the handle then stays 0, which the other
        // functions refuse.
        int open( const std::string & _body )
        {
            int file = 0;
            // The string made by effectFile lives until the end of this statement, so the pointer
            // is good for the call but not longer.
            EXPECT_TRUE( plume::openFromMemory( effectFile( _body ).c_str(), &file ) );
            m_files.push_back( file );
            return file;
        }

        // A copy of the file's emitter, freed at the end of the test.
        int emitter( const std::string & _body, const char * _path )
        {
            int loaded = 0;
            EXPECT_TRUE( plume::loadEmitter( this->open( _body ), _path, &loaded ) ) << _path;
            int copy = 0;
            EXPECT_TRUE( plume::copyEmitter( loaded, &copy ) );
            // The copy alone is noted: the loaded emitter goes when its file is closed, while a
            // copy has to be freed.
            m_emitters.push_back( copy );
            return copy;
        }

        // The live particles of the type, read through the lock.
        static std::vector<plume::ParticleRecord> particles( int _emitter, int _type = 0 )
        {
            // The records are copied out, so a test can go on advancing the emitter and still
            // compare what it read here. They keep the order of the walk, and tests rely on
            // finding the oldest particle at index 0.
            std::vector<plume::ParticleRecord> live;
            EXPECT_TRUE( plume::lockType( _emitter, _type ) );
            while( const plume::ParticleRecord * p = plume::nextParticle() )
            {
                live.push_back( *p );
            }
            plume::unlockType();
            return live;
        }

        // Uses the emitter's own step time, so n calls mean n rounds of movement and births. The
        // results of advance are dropped: a finished effect answers false, and tests that care
        // call advance themselves.
        static void advanceSteps( int _emitter, int _steps )
        {
            for( int i = 0; i != _steps; ++i )
            {
                plume::advance( _emitter, plume::stepTime( _emitter ) );
            }
        }

        std::vector<int> m_files;
        std::vector<int> m_emitters;
    };

    TEST_F( Plume, FindFirstAndNextWalkTheEntriesOfTheKindsAskedForInFileOrder )
    {
        const int file = this->open( "folder Fire\n" + s_oneShot + "end\n" + s_stream );

        struct Case
        {
            std::uint32_t kinds;
            std::vector<std::string> names;
            std::vector<std::uint32_t> found;
        };
        const Case cases[] = {
            { plume::ENTRY_FOLDER | plume::ENTRY_EMITTER, { "Fire", "Fire/Pop", "Stream" },
                { plume::ENTRY_FOLDER, plume::ENTRY_EMITTER, plume::ENTRY_EMITTER } },
            { plume::ENTRY_EMITTER, { "Fire/Pop", "Stream" }, { plume::ENTRY_EMITTER, plume::ENTRY_EMITTER } },
            { plume::ENTRY_FOLDER, { "Fire" }, { plume::ENTRY_FOLDER } },
            { 0, {}, {} },
        };
        for( const Case & c : cases )
        {
            std::vector<std::string> names;
            std::vector<std::uint32_t> found;
            plume::FindRecord record;
            // findNext gets no kinds, so it goes on with those given to findFirst; both calls need
            // the same record. The name is returned, the kind comes back in the record.
            for( const char * name = plume::findFirst( file, &record, c.kinds ); name != nullptr; name = plume::findNext( file, &record ) )
            {
                names.push_back( name );
                found.push_back( record.kind );
            }
            EXPECT_EQ( names, c.names ) << c.kinds;
            EXPECT_EQ( found, c.found ) << c.kinds;
            // Asking again past the end stays at the end, and the kind reads 0 instead of that of
            // the last entry found.
            EXPECT_EQ( plume::findNext( file, &record ), nullptr );
            EXPECT_EQ( record.kind, 0u );
        }

        plume::FindRecord record;
        EXPECT_EQ( plume::findFirst( file + 1000, &record, plume::ENTRY_EMITTER ), nullptr );
        EXPECT_EQ( plume::findFirst( file, nullptr, plume::ENTRY_EMITTER ), nullptr );
    }

    TEST_F( Plume, EmittersLoadByPathTheFirstOfOnePathAndGoWithTheirFileWhileCopiesLiveOn )
    {
        // Two emitters called Pop: the first has one type, the second two.
        const int file = this->open( s_oneShot + "emitter Pop\n" + s_stream.substr( s_stream.find( "    type" ) ) );
        // The second Pop takes the tail of s_stream from its first type on and so has two types. A
        // typeCount of 1 therefore tells that the first Pop was found.
        int pop = 0;
        ASSERT_TRUE( plume::loadEmitter( file, "Pop", &pop ) );
        EXPECT_EQ( plume::typeCount( pop ), 1 );
        EXPECT_EQ( plume::birthFactor( pop, 0 ), 1.f );
        EXPECT_EQ( plume::stepTime( pop ), 10.0 );
        EXPECT_EQ( plume::loopMode( pop ), 0 );
        int missing = 0;
        EXPECT_FALSE( plume::loadEmitter( file, "Fire/Pop", &missing ) );
        EXPECT_FALSE( plume::loadEmitter( file, nullptr, &missing ) );

        // This copy is not put on m_emitters, because the test frees it by hand below.
        int copy = 0;
        ASSERT_TRUE( plume::copyEmitter( pop, &copy ) );
        EXPECT_NE( copy, pop );
        EXPECT_TRUE( plume::detachFile( file ) );
        EXPECT_TRUE( plume::closeFile( file ) );
        // The file is closed already; without this TearDown would close it a second time.
        m_files.clear();

        // The loaded emitter went with its file; its copy did not.
        EXPECT_EQ( plume::typeCount( pop ), 0 );
        EXPECT_FALSE( plume::advance( pop, 10.0 ) );
        EXPECT_EQ( plume::stepTime( pop ), 0.0 );
        EXPECT_EQ( plume::typeCount( copy ), 1 );
        EXPECT_TRUE( plume::advance( copy, 10.0 ) );
        EXPECT_EQ( particles( copy ).size(), 5u );
        EXPECT_TRUE( plume::freeEmitter( copy ) );
        EXPECT_FALSE( plume::freeEmitter( copy ) );
        EXPECT_FALSE( plume::closeFile( file ) );
    }

    TEST_F( Plume, ACopyHasItsOwnParticlesTimeFactorsAndPosition )
    {
        const int original = this->emitter( s_stream, "Stream" );
        plume::setPosition( original, 10.f, 20.f );
        advanceSteps( original, 3 );
        int copy = 0;
        ASSERT_TRUE( plume::copyEmitter( original, &copy ) );
        m_emitters.push_back( copy );

        // The copy starts as the original is now, then each goes its way.
        EXPECT_EQ( particles( copy ).size(), 3u );
        // With factor 0 the copy gets no more births, so its count stays 3 while the original goes
        // on to 5. The original's factor must still read 1.
        plume::setBirthFactor( copy, 0, 0.f );
        plume::setPosition( copy, 500.f, 500.f );
        advanceSteps( copy, 4 );
        advanceSteps( original, 2 );

        const std::vector<plume::ParticleRecord> mine = particles( original );
        const std::vector<plume::ParticleRecord> its = particles( copy );
        ASSERT_EQ( mine.size(), 5u );
        ASSERT_EQ( its.size(), 3u );
        EXPECT_EQ( plume::birthFactor( original, 0 ), 1.f );
        // The first particle was born at (10, 20) and moved 1 px a step since.
        EXPECT_FLOAT_EQ( mine[0].x, 10.f + 4.f );
        // The copy took over three steps and made four more, 7 in all. The birth step itself does
        // not move a particle, so 6 px remain. The original made 5 steps, hence 4 px.
        EXPECT_FLOAT_EQ( its[0].x, 10.f + 6.f );
        EXPECT_FLOAT_EQ( mine[4].y, 20.f );
        EXPECT_FLOAT_EQ( mine[4].x, 10.f );
    }

    TEST_F( Plume, BirthsStopAtFactorZeroWhileTheLiveParticlesGoOnUntilTheLastDies )
    {
        const int stream = this->emitter(
            "emitter S\nduration 0\ntype\ntexture d.png\nframe 8 8\nrate 100\nlife 45 45\nspeed 100 100\nend\nend\n", "S" );
        advanceSteps( stream, 3 );
        ASSERT_EQ( particles( stream ).size(), 3u );

        plume::setBirthFactor( stream, 0, 0.f );
        EXPECT_EQ( plume::birthFactor( stream, 0 ), 0.f );
        EXPECT_TRUE( plume::advance( stream, 10.0 ) );
        const std::vector<plume::ParticleRecord> after = particles( stream );
        ASSERT_EQ( after.size(), 3u );
        // Still moving: the oldest was born three steps ago.
        EXPECT_FLOAT_EQ( after[0].x, 3.f );

        // The oldest dies at 45 ms of age, the youngest 20 ms later; then
        // nothing can be born any more and the effect has finished.
        std::vector<std::size_t> live;
        std::vector<bool> running;
        // Ages before the loop are 30, 20 and 10 ms. The first round makes them 40, 30 and 20, the
        // second 50, 40 and 30, which is past 45 ms for the oldest. One particle thus drops out in
        // each of rounds two, three and four, and advance answers false in the very round that
        // empties the emitter.
        for( int i = 0; i != 5; ++i )
        {
            running.push_back( plume::advance( stream, 10.0 ) );
            live.push_back( particles( stream ).size() );
        }
        EXPECT_EQ( live, ( std::vector<std::size_t>{ 3, 2, 1, 0, 0 } ) );
        EXPECT_EQ( running, ( std::vector<bool>{ true, true, true, false, false } ) );

        // Births come back with the factor.
        plume::setBirthFactor( stream, 0, 2.f );
        // Rate 100 times factor 2 is 200 births a second, or two in a 10 ms step. Having finished
        // is no final state: advance answers true again.
        EXPECT_TRUE( plume::advance( stream, 10.0 ) );
        EXPECT_EQ( particles( stream ).size(), 2u );
        // A factor that is no number stops them too.
        plume::setBirthFactor( stream, 0, std::nanf( "" ) );
        EXPECT_EQ( plume::birthFactor( stream, 0 ), 0.f );
    }

    TEST_F( Plume, AOneShotEffectFinishesOnceItsRunIsOverAndItsLastParticleDiedAndSaysSoFromThenOn )
    {
        const int pop = this->emitter( s_oneShot, "Pop" );
        std::vector<int> finishedAt;
        // Steps 1 to 19 are played. The burst comes in step 1 with age 0, so in step n its age is
        // (n - 1) * 10 ms. It reaches 100 ms in step 11, and steps 11 to 19 answer false nine
        // times.
        for( int step = 1; step != 20; ++step )
        {
            if( plume::advance( pop, 10.0 ) == false )
            {
                finishedAt.push_back( step );
            }
            if( step == 1 )
            {
                EXPECT_EQ( particles( pop ).size(), 5u );
            }
        }
        // Born at the end of the first step, dead 100 ms later.
        ASSERT_FALSE( finishedAt.empty() );
        EXPECT_EQ( finishedAt.front(), 11 );
        EXPECT_EQ( finishedAt.size(), 9u );

        // A restart plays it again from the beginning; so does a loop.
        EXPECT_TRUE( plume::restart( pop ) );
        EXPECT_EQ( particles( pop ).size(), 0u );
        EXPECT_TRUE( plume::advance( pop, 10.0 ) );
        EXPECT_EQ( particles( pop ).size(), 5u );
        EXPECT_TRUE( plume::setLoopMode( pop, 1 ) );
        EXPECT_EQ( plume::loopMode( pop ), 1 );
        // With the step before the loop this makes 31 steps. A run lasts 5 steps, so bursts fall
        // in steps 1, 6, 11, 16, 21, 26 and 31. At the end those of 26 and 31 are 50 and 0 ms old,
        // while that of 21 has just reached 100 ms and died.
        for( int step = 0; step != 30; ++step )
        {
            EXPECT_TRUE( plume::advance( pop, 10.0 ) ) << step;
        }
        // Every 50 ms run starts with its burst; those of the last two runs
        // are alive.
        EXPECT_EQ( particles( pop ).size(), 10u );
    }

    TEST_F( Plume, TheSameEffectGivesTheSameParticlesFromAGeneratorOfItsOwn )
    {
        // The generator's sequence is fixed, whatever the machine.
        plume::EmitterRandom random( 7 );
        // Exact values pin the algorithm itself: with another generator existing effects would
        // look different, though the comparisons between emitters further down could still pass.
        EXPECT_EQ( random.next(), 0x63cbe1e459320dd7ull );
        EXPECT_EQ( random.next(), 0x044c3cd7f43c661cull );
        EXPECT_EQ( random.next(), 0xe6984080bab12a02ull );

        const int first = this->emitter( s_oneShot, "Pop" );
        const int second = this->emitter( s_oneShot, "Pop" );
        const int reseeded = this->emitter( "emitter Pop\nseed 2\n" + s_oneShot.substr( s_oneShot.find( "    duration" ) ), "Pop" );
        for( int emitter : { first, second, reseeded } )
        {
            advanceSteps( emitter, 5 );
        }
        const std::vector<plume::ParticleRecord> a = particles( first );
        const std::vector<plume::ParticleRecord> b = particles( second );
        const std::vector<plume::ParticleRecord> c = particles( reseeded );
        ASSERT_EQ( a.size(), 5u );
        ASSERT_EQ( b.size(), 5u );
        ASSERT_EQ( c.size(), 5u );
        bool differs = false;
        for( std::size_t i = 0; i != a.size(); ++i )
        {
            EXPECT_EQ( a[i].x, b[i].x );
            EXPECT_EQ( a[i].y, b[i].y );
            differs = differs || a[i].x != c[i].x || a[i].y != c[i].y;
        }
        EXPECT_TRUE( differs );

        // Repeating runs start from the seed again; continuing ones go on.
        plume::restart( first );
        advanceSteps( first, 5 );
        EXPECT_EQ( particles( first )[0].x, a[0].x );
        // Set before the restart, so that this restart leaves the generator where the first run
        // ended instead of going back to the seed.
        plume::setRandomMode( second, plume::RANDOM_CONTINUE );
        plume::restart( second );
        advanceSteps( second, 5 );
        EXPECT_NE( particles( second )[0].x, a[0].x );
    }

    TEST_F( Plume, DirectionOffsetsTurnATypesDirectionsAndTheEmittersArea )
    {
        const int stream = this->emitter( s_stream, "Stream" );
        // Up the screen: counter-clockwise, y grows downwards.
        EXPECT_TRUE( plume::setDirectionOffset( stream, 0, 90.f ) );
        advanceSteps( stream, 3 );
        const std::vector<plume::ParticleRecord> up = particles( stream );
        ASSERT_EQ( up.size(), 3u );
        // Three steps move the oldest particle 2 px. Its direction to the right, turned by 90
        // degrees, points to negative y; the tolerance absorbs the rounding in the rotation.
        EXPECT_NEAR( up[0].x, 0.f, 1e-4f );
        EXPECT_NEAR( up[0].y, -2.f, 1e-4f );
        EXPECT_FALSE( plume::setDirectionOffset( stream, 2, 90.f ) );

        // An area 100 wide and 0 high, turned a quarter, is 100 high.
        const int area = this->emitter( "emitter A\narea 100 0\nduration 0\ntype\ntexture d.png\nframe 8 8\nrate 1000\nend\nend\n", "A" );
        // Index -1 addresses the emitter's area and not a type.
        EXPECT_TRUE( plume::setDirectionOffset( area, -1, 90.f ) );
        // Rate 1000 gives 10 births a step, 20 in all, spread over 50 px on either side of the
        // emitter at the origin. One of so many is expected beyond 30 px, but none can lie beyond
        // 50.
        advanceSteps( area, 2 );
        float spanX = 0.f;
        float spanY = 0.f;
        for( const plume::ParticleRecord & p : particles( area ) )
        {
            spanX = std::max( spanX, std::fabs( p.x ) );
            spanY = std::max( spanY, std::fabs( p.y ) );
        }
        EXPECT_LT( spanX, 1e-3f );
        EXPECT_GT( spanY, 30.f );
        EXPECT_LE( spanY, 50.f );
    }

    TEST_F( Plume, FollowingParticlesMoveWithTheEmitterAndTheOthersStayWhereTheyWereBorn )
    {
        const int world = this->emitter( s_stream, "Stream" );
        const int follow = this->emitter( s_stream, "Stream" );
        EXPECT_TRUE( plume::setPositionMode( follow, plume::POSITION_FOLLOW ) );
        EXPECT_EQ( plume::positionMode( follow ), plume::POSITION_FOLLOW );
        EXPECT_EQ( plume::positionMode( world ), plume::POSITION_WORLD );
        for( int emitter : { world, follow } )
        {
            plume::setPosition( emitter, 100.f, 100.f );
            advanceSteps( emitter, 1 );
            // The emitter moves after the step and is not advanced again. The particles have age 0
            // and sit at their birth place, so the reads below show the effect of the move alone.
            plume::setPosition( emitter, 200.f, 50.f );
        }
        EXPECT_FLOAT_EQ( particles( world )[0].x, 100.f );
        EXPECT_FLOAT_EQ( particles( follow )[0].x, 200.f );
        EXPECT_FLOAT_EQ( particles( follow )[0].y, 50.f );

        // Turning the mode keeps the particles where they are on the screen.
        plume::setPositionMode( follow, plume::POSITION_WORLD );
        // Moving the emitter after the switch tells the modes apart: a particle that still
        // followed would jump to 0.
        plume::setPosition( follow, 0.f, 0.f );
        EXPECT_FLOAT_EQ( particles( follow )[0].x, 200.f );
    }

    TEST_F( Plume, ALockedTypeGivesItsTexturesItsParticlesAndTheFrameEachShows )
    {
        const int stream = this->emitter(
            "emitter S\nduration 0\nseed 9\n"
            "type\ntexture dot.png\nframe 8 8\nrate 100\nlife 1000 1000\nsize 10 20\ncolor FF0000 0000FF\nalpha 1 0\nend\n"
            "type\ntexture a.png\nframe 4 4\ntexture b.png\nframe 16 8\npivot 1 2\nrate 1000\nadditive 1\nend\n"
            "type\ntexture x.png\nframe 2 2\ntexture y.png\nframe 2 2\ntexture z.png\nframe 2 2\nframes life\nrate 100\nlife 30 30\nend\n"
            "end\n", "S" );
        EXPECT_EQ( plume::typeCount( stream ), 3 );
        EXPECT_FALSE( plume::lockType( stream, 3 ) );
        EXPECT_EQ( plume::lockedTextureCount(), 0 );
        EXPECT_EQ( plume::nextParticle(), nullptr );
        EXPECT_FALSE( plume::lockedTypeAdditive() );

        advanceSteps( stream, 1 );
        ASSERT_TRUE( plume::lockType( stream, 1 ) );
        EXPECT_TRUE( plume::lockedTypeAdditive() );
        ASSERT_EQ( plume::lockedTextureCount(), 2 );
        plume::TextureRecord texture;
        ASSERT_TRUE( plume::lockedTexture( 1, &texture ) );
        EXPECT_STREQ( texture.file, "b.png" );
        EXPECT_EQ( texture.frameWidth, 16 );
        EXPECT_EQ( texture.frameHeight, 8 );
        EXPECT_EQ( texture.pivotX, 1.f );
        EXPECT_EQ( texture.pivotY, 2.f );
        EXPECT_FALSE( plume::lockedTexture( 2, &texture ) );
        EXPECT_FALSE( plume::lockedTexture( -1, &texture ) );
        // Ten born, each showing one of the two at random.
        int shown[2] = { 0, 0 };
        int count = 0;
        while( plume::nextParticle() != nullptr )
        {
            // particleFrame speaks of the particle that nextParticle gave last, so it has to be
            // asked inside the walk.
            ASSERT_GE( plume::particleFrame(), 0 );
            ASSERT_LT( plume::particleFrame(), 2 );
            ++shown[plume::particleFrame()];
            ++count;
        }
        EXPECT_EQ( count, 10 );
        EXPECT_GT( shown[0], 0 );
        EXPECT_GT( shown[1], 0 );

        // Size, colour and opacity go from start to end over the life.
        advanceSteps( stream, 50 );
        // With the first step this makes 51. The oldest particle is then 500 of 1000 ms old,
        // halfway: size 15, opacity and red down to 0x80, blue up to 0x80. The youngest has age 0
        // and shows the start values.
        const std::vector<plume::ParticleRecord> first = particles( stream, 0 );
        ASSERT_EQ( first.size(), 51u );
        EXPECT_FLOAT_EQ( first[0].size, 15.f );
        EXPECT_EQ( first[0].color, 0x80800080u );
        EXPECT_EQ( first[50].color, 0xFFFF0000u );
        EXPECT_FLOAT_EQ( first[50].size, 10.f );

        // Over its life a particle goes through the textures in order.
        ASSERT_TRUE( plume::lockType( stream, 2 ) );
        std::vector<int> frames;
        while( plume::nextParticle() != nullptr )
        {
            frames.push_back( plume::particleFrame() );
        }
        // The walk goes from the oldest to the youngest: ages 20, 10 and 0 of 30 ms, times three
        // textures, give frames 2, 1 and 0. At 30 ms a particle is dead, so a frame 3 does not
        // come up.
        EXPECT_EQ( frames, ( std::vector<int>{ 2, 1, 0 } ) );

        // The count is taken afresh: an advance while locked ends the walk
        // at the particles still alive, and freeing the emitter unlocks it.
        ASSERT_TRUE( plume::lockType( stream, 2 ) );
        ASSERT_NE( plume::nextParticle(), nullptr );
        // Without new births, three more steps bring even the youngest to 30 ms, so the walk that
        // had begun finds nothing left.
        plume::setBirthFactor( stream, 2, 0.f );
        advanceSteps( stream, 3 );
        EXPECT_EQ( plume::nextParticle(), nullptr );
        ASSERT_TRUE( plume::lockType( stream, 0 ) );
        plume::freeEmitter( stream );
        EXPECT_EQ( plume::nextParticle(), nullptr );
        EXPECT_EQ( plume::lockedTextureCount(), 0 );
    }

    TEST_F( Plume, TheBoundsCoverEveryLiveParticleAndAreTheEmittersPositionWithoutAny )
    {
        const int stream = this->emitter( s_stream, "Stream" );
        plume::setPosition( stream, 10.5f, -4.f );
        int left = 1;
        int top = 1;
        int right = 1;
        int bottom = 1;
        ASSERT_TRUE( plume::bounds( stream, &left, &top, &right, &bottom ) );
        // With no particle the box is the position rounded outwards: 10.5 gives 10 and 11, while
        // -4 is whole and gives a box of height 0.
        EXPECT_EQ( ( std::vector<int>{ left, top, right, bottom } ), ( std::vector<int>{ 10, -4, 11, -4 } ) );

        advanceSteps( stream, 11 );
        ASSERT_TRUE( plume::bounds( stream, &left, &top, &right, &bottom ) );
        // The first particle has gone 10 px; each of the type's 16 px
        // squares reaches out by its half diagonal.
        const float reach = std::sqrt( 128.f );
        // The reach is about 11.31, so the edges are left -1, top -16, right 32 and bottom 8. A
        // cast without floor would round toward zero and turn -0.81 into 0, leaving part of a
        // particle outside.
        EXPECT_EQ( left, static_cast<int>( std::floor( 10.5f - reach ) ) );
        EXPECT_EQ( right, static_cast<int>( std::ceil( 20.5f + reach ) ) );
        EXPECT_EQ( top, static_cast<int>( std::floor( -4.f - reach ) ) );
        EXPECT_EQ( bottom, static_cast<int>( std::ceil( -4.f + reach ) ) );
        EXPECT_FALSE( plume::bounds( stream, nullptr, &top, &right, &bottom ) );
    }

    TEST_F( Plume, HandlesThatAreNoneDoNothing )
    {
        int handle = 0;
        EXPECT_FALSE( plume::openFromMemory( nullptr, &handle ) );
        EXPECT_FALSE( plume::openFromMemory( "PLUME 1 0\n", nullptr ) );
        EXPECT_FALSE( plume::openFromMemory( "not an effect", &handle ) );
        EXPECT_EQ( handle, 0 );
        // 0 is what an unset handle holds, -1 is negative and 123456 was not given out. None of
        // the calls may write to handle, which is checked after the loop.
        for( int none : { 0, -1, 123456 } )
        {
            EXPECT_FALSE( plume::detachFile( none ) );
            EXPECT_FALSE( plume::closeFile( none ) );
            EXPECT_FALSE( plume::loadEmitter( none, "Pop", &handle ) );
            EXPECT_FALSE( plume::copyEmitter( none, &handle ) );
            EXPECT_FALSE( plume::freeEmitter( none ) );
            EXPECT_EQ( plume::typeCount( none ), 0 );
            EXPECT_EQ( plume::birthFactor( none, 0 ), 0.f );
            EXPECT_FALSE( plume::setBirthFactor( none, 0, 1.f ) );
            EXPECT_FALSE( plume::setDirectionOffset( none, -1, 1.f ) );
            EXPECT_FALSE( plume::setRandomMode( none, 1 ) );
            EXPECT_FALSE( plume::setPositionMode( none, 1 ) );
            EXPECT_FALSE( plume::setPosition( none, 1.f, 1.f ) );
            EXPECT_FALSE( plume::restart( none ) );
            EXPECT_EQ( plume::stepTime( none ), 0.0 );
            EXPECT_FALSE( plume::advance( none, 10.0 ) );
            EXPECT_FALSE( plume::setLoopMode( none, 1 ) );
            EXPECT_EQ( plume::loopMode( none ), 0 );
            EXPECT_FALSE( plume::lockType( none, 0 ) );
        }
        EXPECT_EQ( handle, 0 );
    }
}
