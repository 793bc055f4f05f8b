/*
 * Tests emitter nodes against a fake particle system that records the calls it gets and serves
 * particles prepared in advance. The fixture writes a container file, its textures and a resource
 * pack into the fake file system; a node then opens the container by name, makes its emitter at
 * compile time, and passes on operations, placement and drawing from there. Since the fake keeps
 * emitters after their release, tests can still inspect them when the node has let go or has been
 * destroyed. Reference counts, the lock record and the recorded draws show whether everything
 * taken is given back and drawn as expected.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Emitter.h"
#include "nodes/ParticleSettingsInterface.h"

#include "resources/ResourceEmitterContainer.h"
#include "tests/support/FakeParticleSystem.h"
#include "tests/support/ParticleServices.h"
#include "tests/support/PngFile.h"
#include "tests/support/ResourceCount.h"

#include <cmath>

using namespace TovikTest;
using Tovik::Emitter;

namespace
{
    // The application's particles switch, as the shell gives it to the nodes.
    struct ParticlesSwitch
        : Tovik::ParticleSettingsInterface
    {
        bool getParticlesEnabled() const override
        {
            return enabled;
        }

        bool enabled = true;
    };

    // A particle's quad of corners 0 to 3 around (x, y), 2w wide and 2h
    // high, in the back-end's order: right-top, left-top, left-bottom,
    // right-bottom.
    Tovik::RenderParticle s_quad( float _x, float _y, float _w, float _h, unsigned int _color = 0xFFFFFFFFu )
    {
        // Clears the whole structure first, so fields not set below have a known value.
        Tovik::RenderParticle quad = {};
        // For centre (10, 20), half width 4 and half height 2 the corners are (14, 18), (6, 18),
        // (6, 22) and (14, 22). The drawing test expects the node to rearrange this order.
        const float x[4] = { _x + _w, _x - _w, _x - _w, _x + _w };
        const float y[4] = { _y - _h, _y - _h, _y + _h, _y + _h };
        for( int i = 0; i != 4; ++i )
        {
            quad.x[i] = x[i];
            quad.y[i] = y[i];
        }
        // The texture coordinates span the full image, from (0, 0) to (1, 1).
        quad.uv[0] = 0.f;
        quad.uv[1] = 0.f;
        quad.uv[2] = 1.f;
        quad.uv[3] = 1.f;
        quad.color = _color;
        return quad;
    }

    // Emitter nodes over the particle engine and the fake particle system,
    // whose file "Particles/Fire.ptc" holds the emitters Sparks (one type),
    // Smoke (two types, intensive), Many (700 particles), Lost (its second
    // type's texture is missing) and Empty (no live particle), with their
    // textures in "Particles/Textures/". The pack "Particles/Particles.resource"
    // declares it as "Fire", and "Plain", an image.
    class EmitterTest
        : public NodesTest
    {
    protected:
        // The base is set up first because the particle services and the pack below use its files
        // and resources.
        void SetUp() override
        {
            NodesTest::SetUp();
            particles.reset( new ParticleServices( &files, &system ) );
            Tovik::Holder<Tovik::ParticleSettingsInterface>::set( &particlesSwitch );

            std::vector<Tovik::RenderParticle> many;
            for( int i = 0; i != 700; ++i )
            {
                // A row of 1 x 1 quads centred at x = 0 to 699, which makes the expected box easy
                // to name: -0.5 to 699.5 across, -0.5 to 0.5 down.
                many.push_back( s_quad( static_cast<float>( i ), 0.f, 0.5f, 0.5f ) );
            }
            // Each setup lists one texture a type, then one list of particles a type, then whether
            // the emitter is intensive. The two outer lists have to run in step.
            system.setups["Sparks"] = { { "Spark.png" }, { { s_quad( 10.f, 20.f, 4.f, 2.f, 0x80FF0000u ), s_quad( 30.f, 40.f, 1.f, 1.f ) } }, false };
            system.setups["Smoke"] = { { "Spark.png", "Smoke.png" }, { { s_quad( 1.f, 1.f, 1.f, 1.f ) }, { s_quad( 5.f, 5.f, 1.f, 1.f ) } }, true };
            system.setups["Many"] = { { "Spark.png" }, { many }, false };
            // Gone.png is not among the files added below, so the compile gets through the first
            // type and fails at the second.
            system.setups["Lost"] = { { "Spark.png", "Gone.png" }, { {}, {} }, false };
            system.setups["Empty"] = { { "Spark.png" }, { {} }, false };

            files.addFile( "Particles/Fire.ptc", FakeParticleSystem::containerFile( { "Sparks", "Smoke", "Many", "Lost", "Empty" } ) );
            files.addFile( "Particles/Textures/Spark.png", makePngFilled( 8, 8 ) );
            files.addFile( "Particles/Textures/Smoke.png", makePngFilled( 16, 16 ) );
            files.addFile( "Particles/Plain.png", makePngFilled( 2, 2 ) );
            files.addFile( "Particles/Particles.resource",
                "<DataBlock>"
                "<Resource Name=\"Fire\" Type=\"ResourceEmitterContainer\"><File Path=\"Fire.ptc\"/><Folder Path=\"Textures/\"/></Resource>"
                "<Resource Name=\"Plain\" Type=\"ResourceImageDefault\"><File Path=\"Plain.png\"/></Resource>"
                "</DataBlock>" );
            // Loading declares the resources from the files just added; the tests rely on their
            // reference counts being 0 until a node compiles.
            resources->loadResource( "Particles/", "Particles", "Particles/Particles.resource" );
        }

        // The base goes first, so that nodes it still holds can give back their emitters while the
        // particle services exist. The switch is a member, so its address leaves the holder before
        // the fixture ends.
        void TearDown() override
        {
            NodesTest::TearDown();
            Tovik::Holder<Tovik::ParticleSettingsInterface>::clear();
            particles.reset();
        }

        // An emitter node of the resource and emitter, not compiled.
        Emitter * emitter( const std::string & _name, const std::string & _emitter, const std::string & _resource = "Fire" )
        {
            // Names that lead nowhere are accepted here and show up as a failure at compile time,
            // which the failure cases depend on.
            Emitter * node = this->make<Emitter>( "Emitter", _name );
            load( *node, "<Resource Name=\"" + _resource + "\"/><Emitter Name=\"" + _emitter + "\"/>" );
            return node;
        }

        // The fake emitter the node made last.
        FakeEmitter * lastEmitter() const
        {
            // The guard matters because the count is unsigned: with no emitters, subtracting one
            // would wrap round to a huge index.
            return system.emitterCount() == 0 ? nullptr : system.emitter( system.emitterCount() - 1 );
        }

        unsigned int count( const std::string & _name )
        {
            // Takes resource names as well as full image paths, as textures loaded by a container
            // are counted under their path.
            return countedReferences( *resources, _name );
        }

        // Whether every lock of the particle system was undone before the next.
        bool locksBalanced() const
        {
            // Walks the recorded calls with a running depth that may be 0 or 1. Two locks in a row
            // reach 2, an unlock without a lock reaches -1, and a lock left open ends at 1; each
            // gives false.
            int depth = 0;
            for( const std::string & call : system.calls )
            {
                depth += call == "lock" ? 1 : call == "unlock" ? -1 : 0;
                if( depth < 0 || depth > 1 )
                {
                    return false;
                }
            }
            return depth == 0;
        }

        // Declared before the services that are given its address, so it outlives them.
        FakeParticleSystem system;
        std::unique_ptr<ParticleServices> particles;
        ParticlesSwitch particlesSwitch;
    };

    // Smoke has two types, so the lock, texture, unlock sequence appears twice. Each type gets its
    // own short lock instead of one held over both.
    TEST_F( EmitterTest, CompileMakesTheEmitterAndOneRenderObjectATypeAndReleaseGivesEverythingBack )
    {
        Emitter * smoke = this->emitter( "Smoke", "Smoke" );
        EXPECT_EQ( smoke->getType(), "Emitter" );
        ASSERT_TRUE( smoke->compile() );
        FakeEmitter * made = this->lastEmitter();
        ASSERT_NE( made, nullptr );
        EXPECT_EQ( made->name, "Smoke" );
        // Cast to the listener base before comparing, because that base may lie at a different
        // address from the node object itself.
        EXPECT_EQ( made->listener, static_cast<Tovik::ParticleEmitterListenerInterface *>( smoke ) );
        EXPECT_EQ( made->x, 0.f );
        EXPECT_EQ( made->y, 0.f );
        EXPECT_EQ( system.calls, ( std::vector<std::string>{ "lock", "texture", "unlock", "lock", "texture", "unlock" } ) );
        EXPECT_EQ( this->count( "Fire" ), 1u );
        EXPECT_EQ( this->count( "Particles/Textures/Spark.png" ), 1u );
        EXPECT_EQ( this->count( "Particles/Textures/Smoke.png" ), 1u );

        smoke->release();
        // Reading the emitter after the release works because the fake system keeps it and merely
        // marks it.
        EXPECT_TRUE( made->released );
        EXPECT_EQ( this->count( "Fire" ), 0u );
        EXPECT_EQ( this->count( "Particles/Textures/Spark.png" ), 0u );
        // The node held the last reference to the container resource, so giving that back releases
        // the particle system's container too.
        EXPECT_TRUE( system.container( 0 )->released );
        EXPECT_TRUE( this->locksBalanced() );
    }

    // The cases fail at successive stages: no resource, a resource of the wrong kind, no such
    // emitter in the container, and a texture missing after an emitter was already made. Each
    // stage has more to undo than the one before.
    TEST_F( EmitterTest, AFailedCompileLogsItsLineAndGivesBackWhatItTookUpToThere )
    {
        struct Case
        {
            const char * resource;
            const char * emitter;
            const char * line;
        };
        const Case cases[] = {
            { "None", "Sparks", "Emitter can't open resource file \"None\"" },
            // An image under the name is not a container: it goes back at once.
            { "Plain", "Sparks", "Emitter can't open resource file \"Plain\"" },
            // The resource's name, not the emitter's.
            { "Fire", "Water", "Emitter can't create emitter source \"Fire\"" },
            // Its first type locked and drawn, its second type's texture missing.
            { "Fire", "Lost", "Image can't loaded \"Gone.png\"" },
        };
        for( const Case & c : cases )
        {
            Emitter * node = this->emitter( std::string( "Broken" ) + c.emitter, c.emitter, c.resource );
            // Remembers how many emitters earlier cases left in the fake, so that the release
            // check below covers this case's own.
            const std::size_t emittersBefore = system.emitterCount();
            // A retry fails alike and leaves nothing of the first try behind.
            for( int attempt = 0; attempt != 2; ++attempt )
            {
                // Empties the log so that the expected line must come from this attempt, not from
                // the one before.
                scriptLog().clear();
                EXPECT_FALSE( node->compile() ) << c.line;
                EXPECT_TRUE( this->logged( c.line ) ) << c.line;
                // Activating compiles again when the node is not compiled, so each round tries
                // twice and fails twice.
                EXPECT_FALSE( node->activate() ) << c.line;
                EXPECT_FALSE( node->isCompile() ) << c.line;
            }
            EXPECT_TRUE( this->locksBalanced() ) << c.line;
            for( std::size_t i = emittersBefore; i != system.emitterCount(); ++i )
            {
                EXPECT_TRUE( system.emitter( i )->released ) << c.line;
            }
            EXPECT_EQ( this->count( "Fire" ), 0u ) << c.line;
            EXPECT_EQ( this->count( "Plain" ), 0u ) << c.line;
            EXPECT_EQ( this->count( "Particles/Textures/Spark.png" ), 0u ) << c.line;
        }
        // Only the Lost case gets as far as making an emitter: two rounds with a compile and an
        // activation each make 4.
        EXPECT_EQ( system.emitterCount(), 4u );

        // Without the particle engine the file gives no container.
        Tovik::Holder<Tovik::ParticleEngine>::clear();
        // No reference to the container is left at this point, so the compile has to open it anew
        // and runs into the absent engine. The message is the same as for a resource that does not
        // exist.
        Emitter * none = this->emitter( "NoEngine", "Sparks" );
        EXPECT_FALSE( none->compile() );
        EXPECT_TRUE( this->logged( "Emitter can't open resource file \"Fire\"" ) );
        EXPECT_EQ( this->count( "Fire" ), 0u );
    }

    // Runs the same list of operations twice, on a compiled but inactive node and then on an
    // active one, so the difference comes from the activation alone.
    TEST_F( EmitterTest, TheEmittersOperationsActOnlyWhileTheNodeIsActive )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        load( *sparks, "<StartPosition Value=\"250\"/>" );
        ASSERT_TRUE( sparks->compile() );
        FakeEmitter * made = this->lastEmitter();

        // The lambdas take the node by reference and can be run again; their order fixes the call
        // list expected further down.
        const std::function<void ()> operations[] = {
            [&]() { sparks->play(); },
            [&]() { sparks->playFromPosition( 40.f ); },
            [&]() { sparks->stop(); },
            [&]() { sparks->pause(); },
            [&]() { sparks->restart(); },
            [&]() { sparks->setLooped( 3 ); },
            [&]() { sparks->setLeftBorder( 7.f ); },
        };
        for( const std::function<void ()> & operation : operations )
        {
            operation();
        }
        EXPECT_TRUE( made->calls.empty() );
        EXPECT_EQ( made->looped, 0 );
        EXPECT_EQ( made->leftBorder, 0.f );
        // Written straight into the fake, so the 0 that follows is the inactive node's answer and
        // not the emitter's value.
        made->looped = 5;
        EXPECT_EQ( sparks->getLooped(), 0 );

        ASSERT_TRUE( sparks->activate() );
        // Asked before the operations run again, since one of them sets the looping to 3.
        EXPECT_EQ( sparks->getLooped(), 5 );
        for( const std::function<void ()> & operation : operations )
        {
            operation();
        }
        // Play steps the node by the start position; playing from a
        // position restarts, plays and advances by it.
        EXPECT_EQ( made->calls, ( std::vector<std::string>{ "play", "update", "restart", "play", "update", "stop", "pause", "restart" } ) );
        // Play advances by the configured 250, while playing from position 40 advances by 40
        // alone; the start position is not added. Looping and the left border are set as values
        // and leave no entry in the call list.
        EXPECT_EQ( made->updates, ( std::vector<float>{ 250.f, 40.f } ) );
        EXPECT_EQ( made->looped, 3 );
        EXPECT_EQ( made->leftBorder, 7.f );
    }

    // The node has not been compiled, so activation does everything in one go: it makes the
    // emitter, plays it, steps it by the start position and sets the looping.
    TEST_F( EmitterTest, AutoPlayStartsTheEmitterAtItsStartPositionAndLoopedMakesItLoop )
    {
        Emitter * smoke = this->emitter( "Smoke", "Smoke" );
        load( *smoke, "<AutoPlay Value=\"1\"/><Looped Value=\"1\"/><StartPosition Value=\"1500\"/>" );
        ASSERT_TRUE( smoke->activate() );
        FakeEmitter * made = this->lastEmitter();
        EXPECT_EQ( made->calls, ( std::vector<std::string>{ "play", "update" } ) );
        EXPECT_EQ( made->updates, ( std::vector<float>{ 1500.f } ) );
        EXPECT_EQ( made->looped, 1 );

        // Looped false keeps the looping the emitter was made with.
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        load( *sparks, "<Looped Value=\"0\"/>" );
        ASSERT_TRUE( sparks->compile() );
        // Set between compile and activation, to show that activating with the flag off does not
        // overwrite it with 0.
        this->lastEmitter()->looped = 4;
        ASSERT_TRUE( sparks->activate() );
        // Without the autoplay flag activation starts nothing, so the call list stays empty.
        EXPECT_TRUE( this->lastEmitter()->calls.empty() );
        EXPECT_EQ( sparks->getLooped(), 4 );
    }

    // The fake's finish stands for an effect that ran out, and gives the end event; a stop asked
    // of the node gives the stop event and no end.
    TEST_F( EmitterTest, TheEndAndStopEventsReachTheListenerUntilASecondListenerSilencesThem )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        ASSERT_TRUE( sparks->activate() );
        this->listen( *sparks, "sparks", "onEmitterEnd=record('end'), onEmitterStop=record('stop')" );
        FakeEmitter * made = this->lastEmitter();

        sparks->play();
        made->finish();
        // Reading the events also empties the record, which is why the next check sees the stop
        // event alone.
        EXPECT_EQ( this->takeEvents(), "[('end', sparks)]" );
        sparks->stop();
        EXPECT_EQ( this->takeEvents(), "[('stop', sparks)]" );

        // Both events are taken, so a second listener registers neither.
        this->exec( "again = listener(onEmitterEnd=record('end2'), onEmitterStop=record('stop2'))\n" );
        sparks->setListener( this->name( "again" ) );
        made->finish();
        sparks->stop();
        // Neither listener hears anything now: the second was not registered, and the first no
        // longer gets its events after the change.
        EXPECT_EQ( this->takeEvents(), "[]" );
    }

    // The angle has the opposite sign to the direction's y: (0, 1) gives minus a quarter turn and
    // (0, -1) plus a quarter. For (-1, 0) the half turn has to come out positive, since the check
    // would refuse the equivalent negative value.
    TEST_F( EmitterTest, UpdatesPlaceTheEmitterAtTheNodesWorldPositionAndDirectionUnlessRelative )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        ASSERT_TRUE( sparks->activate() );
        FakeEmitter * made = this->lastEmitter();

        struct Case
        {
            mt::vec2f direction;
            float angle;
        };
        const Case cases[] = {
            { mt::vec2f( 1.f, 0.f ), 0.f },
            { mt::vec2f( 0.f, 1.f ), static_cast<float>( -M_PI / 2 ) },
            { mt::vec2f( 0.f, -1.f ), static_cast<float>( M_PI / 2 ) },
            { mt::vec2f( -1.f, 0.f ), static_cast<float>( M_PI ) },
        };
        sparks->setLocalPosition( mt::vec2f( 100.f, 50.f ) );
        for( const Case & c : cases )
        {
            sparks->setLocalDirection( c.direction );
            // The emitter is moved during the update, so a new position or direction does not show
            // in the fake before this call.
            sparks->update( 16.f );
            EXPECT_FLOAT_EQ( made->x, 100.f );
            EXPECT_FLOAT_EQ( made->y, 50.f );
            EXPECT_NEAR( made->angle, c.angle, 1e-5f ) << c.direction.x << ", " << c.direction.y;
        }
        EXPECT_EQ( made->updates.back(), 16.f );

        // Relative: the emitter stays at the origin whatever the node does.
        sparks->setEmitterRelative( true );
        EXPECT_EQ( made->x, 0.f );
        sparks->setLocalPosition( mt::vec2f( 300.f, 300.f ) );
        sparks->update( 16.f );
        EXPECT_EQ( made->x, 0.f );
        EXPECT_EQ( made->y, 0.f );

        // The flag is kept on a node that has no emitter yet.
        Emitter * later = this->emitter( "Later", "Sparks" );
        later->setEmitterRelative( true );
        later->setLocalPosition( mt::vec2f( 300.f, 300.f ) );
        // Here activation makes the emitter after the flag was set, and the update must still
        // leave it at 0 although the node is at 300.
        ASSERT_TRUE( later->activate() );
        later->update( 16.f );
        EXPECT_EQ( this->lastEmitter()->x, 0.f );
    }

    // Covers geometry, colour and blending for two particles of one type, then the order of types
    // for an intensive emitter.
    TEST_F( EmitterTest, DrawsEachParticleAsATintedQuadOfItsTypesImageInTheBackEndsCornerOrder )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        ASSERT_TRUE( sparks->activate() );
        sparks->setLocalColor( Tovik::ColourValue( 0.5f, 1.f, 1.f, 1.f ) );
        // One draw a particle, so the two particles of Sparks give two.
        const std::vector<RecordingRenderSystem::Draw> draws = this->drawFrame( { sparks } );
        ASSERT_EQ( draws.size(), 2u );

        // The first particle: x 6 to 14, y 18 to 22; red, half opaque,
        // tinted by the node's half red.
        const std::vector<DrawnVertex> first = this->drawnVertices( draws[0] );
        ASSERT_EQ( first.size(), 6u );
        // Two triangles: left-top, left-bottom, right-top, then right-top, left-bottom,
        // right-bottom. Each row is x, y, u, v, so a corner that kept the back-end's order would
        // show up with the wrong texture coordinate as well.
        const float expected[6][4] = {
            { 6, 18, 0, 0 }, { 6, 22, 0, 1 }, { 14, 18, 1, 0 }, { 14, 18, 1, 0 }, { 6, 22, 0, 1 }, { 14, 22, 1, 1 } };
        for( int i = 0; i != 6; ++i )
        {
            EXPECT_FLOAT_EQ( first[i].x, expected[i][0] ) << i;
            EXPECT_FLOAT_EQ( first[i].y, expected[i][1] ) << i;
            EXPECT_FLOAT_EQ( first[i].u, expected[i][2] ) << i;
            EXPECT_FLOAT_EQ( first[i].v, expected[i][3] ) << i;
        }
        // The colours multiply channel by channel: red 0xFF times 0.5 gives 0x7F, and alpha stays
        // 0x80. The second particle is opaque white, so only its red drops.
        EXPECT_EQ( draws[0].textureFactor, 0x807F0000u );
        EXPECT_EQ( draws[1].textureFactor, 0xFF7FFFFFu );
        EXPECT_EQ( draws[0].blendSrc, Tovik::BF_SOURCE_ALPHA );
        EXPECT_EQ( draws[0].blendDst, Tovik::BF_ONE_MINUS_SOURCE_ALPHA );
        EXPECT_EQ( draws[0].textures[0], this->render.findImage( "Particles/Textures/Spark.png" ) );

        // The next frame draws them again, in the same passes.
        EXPECT_EQ( this->drawFrame( { sparks } ).size(), 2u );

        // An intensive emitter draws additively, its last type first.
        Emitter * smoke = this->emitter( "Smoke", "Smoke" );
        ASSERT_TRUE( smoke->activate() );
        const std::vector<RecordingRenderSystem::Draw> intensive = this->drawFrame( { smoke } );
        ASSERT_EQ( intensive.size(), 2u );
        EXPECT_EQ( intensive[0].blendDst, Tovik::BF_ONE );
        // Smoke.png belongs to the second type and comes out before Spark.png, the first type's
        // texture.
        EXPECT_EQ( intensive[0].textures[0], this->render.findImage( "Particles/Textures/Smoke.png" ) );
        EXPECT_EQ( intensive[1].textures[0], this->render.findImage( "Particles/Textures/Spark.png" ) );
    }

    // The limit of 500 applies to the quads drawn, not to the measuring: the right edge at 699.5
    // comes from particle 699, which is not drawn in this frame.
    TEST_F( EmitterTest, SevenHundredParticlesDrawFiveHundredAFrameWhileTheBoxCoversAll )
    {
        Emitter * many = this->emitter( "Many", "Many" );
        ASSERT_TRUE( many->activate() );
        EXPECT_EQ( this->drawFrame( { many } ).size(), 500u );

        const mt::box2f & box = many->getBoundingBox();
        EXPECT_FLOAT_EQ( box.minimum.x, -0.5f );
        EXPECT_FLOAT_EQ( box.minimum.y, -0.5f );
        EXPECT_FLOAT_EQ( box.maximum.x, 699.5f );
        EXPECT_FLOAT_EQ( box.maximum.y, 0.5f );

        // Without particles the box keeps what it was; an inactive node's is
        // its position.
        Emitter * empty = this->emitter( "Empty", "Empty" );
        empty->setLocalPosition( mt::vec2f( 40.f, 30.f ) );
        // Copied rather than bound by reference, as the node hands out a reference and its box may
        // change with the later calls.
        const mt::box2f inactive = empty->getBoundingBox();
        EXPECT_EQ( inactive.minimum.x, 40.f );
        EXPECT_EQ( inactive.maximum.y, 30.f );
        ASSERT_TRUE( empty->activate() );
        // An update with no live particle has nothing to measure, so the box must stay at the
        // node's position and not collapse to the origin.
        empty->update( 10.f );
        EXPECT_EQ( empty->getBoundingBox().minimum.x, 40.f );
        EXPECT_TRUE( this->drawFrame( { empty } ).empty() );
    }

    // The emitter itself stays at the origin in this mode, so the particles come back in the
    // node's own space and the world matrix has to be applied to every corner.
    TEST_F( EmitterTest, InRelativeModeTheNodesWorldMatrixPlacesTheParticles )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        sparks->setEmitterRelative( true );
        sparks->setLocalPosition( mt::vec2f( 100.f, 200.f ) );
        // A quarter turn, so a version that only added the position would place the corners
        // wrongly.
        sparks->setLocalDirection( mt::vec2f( 0.f, 1.f ) );
        ASSERT_TRUE( sparks->activate() );
        const std::vector<RecordingRenderSystem::Draw> draws = this->drawFrame( { sparks } );
        ASSERT_EQ( draws.size(), 2u );

        const mt::mat3f & world = sparks->getWorldMatrix();
        // The first particle's corners clockwise on the screen from the left-top, which is the
        // order the node's indices refer to.
        const mt::vec2f corners[4] = { mt::vec2f( 6, 18 ), mt::vec2f( 14, 18 ), mt::vec2f( 14, 22 ), mt::vec2f( 6, 22 ) };
        const std::vector<DrawnVertex> drawn = this->drawnVertices( draws[0] );
        ASSERT_EQ( drawn.size(), 6u );
        // Indices 0, 3, 1, 1, 3, 2 of the four.
        const int vertex[6] = { 0, 3, 1, 1, 3, 2 };
        for( int i = 0; i != 6; ++i )
        {
            const mt::vec2f placed = mt::mul_v2_m3( corners[vertex[i]], world );
            EXPECT_NEAR( drawn[i].x, placed.x, 1e-3f ) << i;
            EXPECT_NEAR( drawn[i].y, placed.y, 1e-3f ) << i;
        }

        // The box of both particles' placed corners.
        mt::box2f expected;
        // Starts the box from one real corner instead of an empty box; the loop below widens it
        // with the other seven.
        mt::reset_box2f( expected, mt::mul_v2_m3( mt::vec2f( 6, 18 ), world ) );
        // The second particle is centred at (30, 40) with half size 1, hence 29 to 31 and 39 to
        // 41. All corners are added because after a rotation the extremes need not come from the
        // same corners as before.
        for( const mt::vec2f & corner : { mt::vec2f( 14, 22 ), mt::vec2f( 6, 22 ), mt::vec2f( 14, 18 ),
                 mt::vec2f( 29, 39 ), mt::vec2f( 31, 41 ), mt::vec2f( 29, 41 ), mt::vec2f( 31, 39 ) } )
        {
            mt::add_internal_point( expected, mt::mul_v2_m3( corner, world ) );
        }
        const mt::box2f & box = sparks->getBoundingBox();
        EXPECT_NEAR( box.minimum.x, expected.minimum.x, 1e-3f );
        EXPECT_NEAR( box.minimum.y, expected.minimum.y, 1e-3f );
        EXPECT_NEAR( box.maximum.x, expected.maximum.x, 1e-3f );
        EXPECT_NEAR( box.maximum.y, expected.maximum.y, 1e-3f );
    }

    // The switch affects drawing alone, so an effect goes on running while it is hidden and
    // appears at its current state when switched back.
    TEST_F( EmitterTest, WithParticlesSwitchedOffNothingIsDrawnButTheEmitterStillUpdates )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        ASSERT_TRUE( sparks->activate() );
        particlesSwitch.enabled = false;
        // Not even the box outline of the debug bit.
        EXPECT_TRUE( this->drawFrame( { sparks }, 4 ).empty() );
        sparks->update( 16.f );
        // Exactly one step is recorded, so rendering the hidden node did not advance the emitter.
        EXPECT_EQ( this->lastEmitter()->updates, ( std::vector<float>{ 16.f } ) );

        particlesSwitch.enabled = true;
        // Two particles and, with the debug bit set, one box outline.
        EXPECT_EQ( this->drawFrame( { sparks }, 4 ).size(), 3u );

        // Without the application's switch they are drawn.
        Tovik::Holder<Tovik::ParticleSettingsInterface>::clear();
        // An absent switch counts as enabled; the node must cope with an empty holder.
        EXPECT_EQ( this->drawFrame( { sparks } ).size(), 2u );
    }

    // Counting the emitters made tells a recompile from a call that did nothing, as every compile
    // of these valid names adds one.
    TEST_F( EmitterTest, ANewResourceOrEmitterNameRecompilesACompiledNodeAndTheSameNameNothing )
    {
        Emitter * node = this->emitter( "Node", "Sparks" );
        // On a node that is not compiled the new name is just stored, and no emitter is made until
        // activation.
        node->setEmitter( "Smoke" );
        EXPECT_EQ( system.emitterCount(), 0u );
        ASSERT_TRUE( node->activate() );
        ASSERT_EQ( system.emitterCount(), 1u );
        EXPECT_EQ( this->lastEmitter()->name, "Smoke" );

        node->setEmitter( "Smoke" );
        node->setResource( "Fire" );
        // Both names equal the current ones, so the running effect is not torn down and started
        // over.
        EXPECT_EQ( system.emitterCount(), 1u );

        node->setEmitter( "Sparks" );
        ASSERT_EQ( system.emitterCount(), 2u );
        EXPECT_TRUE( system.emitter( 0 )->released );
        EXPECT_EQ( this->lastEmitter()->name, "Sparks" );
        // The node was active before the change and has to be active again after its recompile,
        // without help from the caller.
        EXPECT_TRUE( node->isActivate() );

        // The old emitter and container are given back before the new name is tried. When that
        // fails the node ends up not compiled; it does not return to the resource it had.
        node->setResource( "None" );
        EXPECT_FALSE( node->isCompile() );
        EXPECT_TRUE( this->lastEmitter()->released );
        EXPECT_EQ( this->count( "Fire" ), 0u );
    }

    // The script destroys the node from within the event, so when control returns to the emitter
    // and the node's calling code the object is gone and must not be touched.
    TEST_F( EmitterTest, AnEndEventMayDestroyTheNode )
    {
        Emitter * sparks = this->emitter( "Sparks", "Sparks" );
        ASSERT_TRUE( sparks->activate() );
        // The script will destroy this node, so it is taken from the fixture, and the victim slot
        // tells the script's helper which one to destroy.
        this->forget( sparks );
        victim() = sparks;
        this->listen( *sparks, "sparks", "onEmitterEnd=lambda node: TovikTestNodes.destroyVictim()" );
        FakeEmitter * made = this->lastEmitter();
        made->finish();
        // An empty slot shows that the handler really ran; without this check a lost event would
        // go unnoticed here.
        EXPECT_EQ( victim(), nullptr );
        EXPECT_TRUE( made->released );

        // Also while it is activated: an effect that ends within its start.
        Emitter * flash = this->emitter( "Flash", "Sparks" );
        load( *flash, "<AutoPlay Value=\"1\"/><Looped Value=\"1\"/>" );
        // Compiled ahead of the activation so that the fake emitter exists and can be told to
        // finish during its first update.
        ASSERT_TRUE( flash->compile() );
        this->forget( flash );
        victim() = flash;
        this->listen( *flash, "flash", "onEmitterEnd=lambda node: TovikTestNodes.destroyVictim()" );
        made = this->lastEmitter();
        made->finishOnUpdate = true;
        // Autoplay steps the emitter inside activate, the step ends the effect, and the handler
        // destroys the node before activate has returned. False is the only sensible answer, as
        // there is no active node any more.
        EXPECT_FALSE( flash->activate() );
        EXPECT_EQ( victim(), nullptr );
        EXPECT_TRUE( made->released );
        // Looping was asked for, so a 1 here would mean that activation carried on with the
        // emitter after the node had been destroyed.
        EXPECT_EQ( made->looped, 0 );
    }
}
