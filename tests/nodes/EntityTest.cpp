/*
 * Checks how an entity's moves, turns and scalings run over frames, which script events they
 * raise, and how they behave with a physics body, without a world, and when a script destroys the
 * entity midway. Script handlers write into an event list that takeEvents() hands over and
 * empties, so a test acts, advances time with update() and compares the list's text. Some handlers
 * also call a probe, a C++ callback installed with installProbe(), which lets a test look at the
 * world or destroy the node from inside a hook. Most tests build their entity with make() and end
 * it with discard(); those that destroy the node themselves create it through the scene manager.
 */
#include "tests/nodes/PhysicsNodeTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace TovikTest;
using Tovik::Entity;

namespace
{
    const float s_pi = static_cast<float>( M_PI );

    // Adds entity building to the physics fixture. An entity from make() is already active and has
    // an empty event list, and it should be handed back through discard() so that its release runs
    // before its memory goes.
    class EntityTest
        : public PhysicsNodeTest
    {
    protected:
        // A compiled, active entity at the origin with its own script object.
        std::unique_ptr<Entity> make( const char * _class, const char * _tag, const std::string & _xml = std::string() )
        {
            std::unique_ptr<Entity> entity( new Entity() );
            entity->setName( _tag );
            // Set by hand because the entity comes from new; one created through the scene manager
            // already has this type.
            entity->setType( "Entity" );
            embed( *entity, _class, _tag );
            if( _xml.empty() == false )
            {
                // Loaded before activation, because the body is built from this data when the
                // entity compiles.
                EXPECT_TRUE( loadNode( *entity, _xml ) );
            }
            EXPECT_TRUE( entity->activate() );
            // Activation raises onCompile and onActivate. Dropping them here lets a test compare
            // just the events of its own steps.
            takeEvents();
            return entity;
        }

        // Takes the pointer by reference and leaves it null. The release comes first so that
        // onRelease still runs on a whole entity.
        static void discard( std::unique_ptr<Entity> & _entity )
        {
            _entity->release();
            _entity.reset();
        }
    };

    // One 20 by 20 box with density 1, so an entity loaded with it ends up with a body of exactly
    // one shape.
    const char * const s_physicalXml =
        "<PhysicBody><ShapeBox><Width Value=\"20\"/><Height Value=\"20\"/></ShapeBox><Density Value=\"1\"/></PhysicBody>";
}

TEST_F( EntityTest, MovesTurnsAndScalingsRaiseTheirEventsAndEndWhereAsked )
{
    // One row of the table: an action, the frames that follow it, and what must be seen. The
    // events list needs one entry more than frames, since entry 0 belongs to the start and entry i
    // + 1 to frame i; the loop below indexes it without a check.
    struct Case
    {
        const char * what;
        std::function<void( Entity & )> start;
        // Frame times in milliseconds, passed to update() in order. Empty when the start alone
        // must finish the change.
        std::vector<float> frames;
        // After the start, then after each frame.
        std::vector<const char *> events;
        // This and the fields below describe the state after the last frame, not after each one.
        mt::vec2f position;
        mt::vec2f velocity;
        float angle;
        mt::vec2f scale;
    };
    const mt::vec2f origin( 0.f, 0.f );
    const mt::vec2f one( 1.f, 1.f );
    // Some end values follow from the state at the interruption. A move halfway to (100, 0) stands
    // at (50, 0), so going on to (50, 100) in 100 ms gives velocity (0, 1). A turn by 1 replaced
    // halfway stands at 0.5, and angleTo adds 0.5 to that, giving 1. Moving away at (-1, 0.5) from
    // a target on the x axis keeps just the part along that axis, (-1, 0). Without a body a
    // velocity alone moves nothing, which is why such rows stay at the origin.
    const std::vector<Case> cases = {
        { "moveTo without time jumps",
            []( Entity & e ) { e.moveTo( 0.f, mt::vec2f( 50.f, 20.f ), false ); },
            {}, { "['onMoveEnd']" }, mt::vec2f( 50.f, 20.f ), origin, 0.f, one },
        { "moveTo without time during a move stops it, then jumps",
            []( Entity & e ) { e.moveTo( 100.f, mt::vec2f( 100.f, 0.f ), false ); e.update( 50.f ); e.moveTo( 0.f, mt::vec2f( 0.f, 30.f ), false ); },
            { 100.f }, { "['onMoveStop', 'onMoveEnd']", "[]" }, mt::vec2f( 0.f, 30.f ), mt::vec2f( 1.f, 0.f ), 0.f, one },
        { "moveTo where it stands ends at once",
            []( Entity & e ) { e.moveTo( 100.f, mt::vec2f( 0.f, 0.f ), false ); },
            {}, { "['onMoveEnd']" }, origin, origin, 0.f, one },
        // Not when the frames add up to the time, only once they exceed it.
        { "moveTo over time",
            []( Entity & e ) { e.moveTo( 100.f, mt::vec2f( 100.f, 0.f ), false ); },
            { 50.f, 50.f, 1.f }, { "[]", "[]", "[]", "['onMoveEnd']" }, mt::vec2f( 100.f, 0.f ), mt::vec2f( 1.f, 0.f ), 0.f, one },
        { "moveTo replacing a move stops it first",
            []( Entity & e ) { e.moveTo( 100.f, mt::vec2f( 100.f, 0.f ), false ); e.update( 50.f ); e.moveTo( 100.f, mt::vec2f( 50.f, 100.f ), false ); },
            { 101.f }, { "['onMoveStop']", "['onMoveEnd']" }, mt::vec2f( 50.f, 100.f ), mt::vec2f( 0.f, 1.f ), 0.f, one },
        { "moveTo with a turn stops the turn, running or not",
            []( Entity & e ) { e.moveTo( 100.f, mt::vec2f( 0.f, 100.f ), true ); },
            { 101.f }, { "['onRotateStop']", "['onMoveEnd']" }, mt::vec2f( 0.f, 100.f ), mt::vec2f( 0.f, 1.f ), s_pi * 0.5f, one },
        // From rest over 100 pixels at 0.2 px/ms: 2 d / s = 1000 ms.
        { "accelerateTo from rest",
            []( Entity & e ) { e.accelerateTo( 0.2f, mt::vec2f( 100.f, 0.f ), false ); },
            { 500.f, 500.f, 1.f }, { "[]", "[]", "[]", "['onMoveEnd']" }, mt::vec2f( 100.f, 0.f ), mt::vec2f( 0.2f, 0.f ), 0.f, one },
        { "accelerateTo at the speed it has needs no move",
            []( Entity & e ) { e.setVelocity( mt::vec2f( 0.2f, 0.f ) ); e.accelerateTo( 0.2f, mt::vec2f( 100.f, 0.f ), false ); },
            { 100.f }, { "['onMoveStop', 'onMoveEnd']", "[]" }, origin, mt::vec2f( 0.2f, 0.f ), 0.f, one },
        { "accelerateTo where it stands needs no move",
            []( Entity & e ) { e.setVelocity( mt::vec2f( 0.f, 0.3f ) ); e.accelerateTo( 0.5f, mt::vec2f( 0.f, 0.f ), true ); },
            { 100.f }, { "['onMoveStop', 'onMoveEnd']", "[]" }, origin, mt::vec2f( 0.f, 0.3f ), 0.f, one },
        { "accelerateTo while moving away faster than the speed needs no move",
            []( Entity & e ) { e.setVelocity( mt::vec2f( -1.f, 0.5f ) ); e.accelerateTo( 0.5f, mt::vec2f( 100.f, 0.f ), false ); },
            { 100.f }, { "['onMoveStop', 'onMoveEnd']", "[]" }, origin, mt::vec2f( -1.f, 0.f ), 0.f, one },
        { "moveTo interrupting accelerateTo ends with its end velocity",
            []( Entity & e ) { e.accelerateTo( 0.2f, mt::vec2f( 100.f, 0.f ), false ); e.update( 100.f ); e.moveTo( 100.f, mt::vec2f( 0.f, 50.f ), false ); },
            { 101.f }, { "['onMoveStop']", "['onMoveEnd']" }, mt::vec2f( 0.f, 50.f ), mt::vec2f( 0.2f, 0.f ), 0.f, one },
        { "rotateTo over time",
            []( Entity & e ) { e.rotateTo( 100.f, mt::vec2f( 0.f, 100.f ) ); },
            { 50.f, 51.f }, { "[]", "[]", "['onRotateEnd']" }, origin, origin, s_pi * 0.5f, one },
        { "rotateTo without time turns at once",
            []( Entity & e ) { e.rotateTo( 0.f, mt::vec2f( 0.f, -100.f ) ); },
            {}, { "['onRotateEnd']" }, origin, origin, -s_pi * 0.5f, one },
        { "rotateTo its own position does not turn",
            []( Entity & e ) { e.rotateTo( 100.f, mt::vec2f( 0.f, 0.00005f ) ); },
            { 200.f }, { "['onRotateEnd']", "[]" }, origin, origin, 0.f, one },
        { "directTo points along the direction",
            []( Entity & e ) { e.directTo( 0.f, mt::vec2f( -1.f, 0.f ) ); },
            {}, { "['onRotateEnd']" }, origin, origin, s_pi, one },
        { "angleTo turns by the angle over time",
            []( Entity & e ) { e.setRotate( 0.5f ); e.angleTo( 100.f, 1.f ); },
            { 60.f, 60.f }, { "[]", "[]", "['onRotateEnd']" }, origin, origin, 1.5f, one },
        { "angleTo by nothing ends at once",
            []( Entity & e ) { e.angleTo( 100.f, 0.f ); },
            {}, { "['onRotateEnd']" }, origin, origin, 0.f, one },
        { "scaleTo over time",
            []( Entity & e ) { e.scaleTo( 100.f, mt::vec2f( 2.f, 3.f ) ); },
            { 50.f, 51.f }, { "[]", "[]", "['onScaleEnd']" }, origin, origin, 0.f, mt::vec2f( 2.f, 3.f ) },
        // The entity kind replaces a running change without its stop event.
        { "angleTo over a running turn replaces it",
            []( Entity & e ) { e.angleTo( 100.f, 1.f ); e.update( 50.f ); e.angleTo( 100.f, 0.5f ); },
            { 101.f }, { "[]", "['onRotateEnd']" }, origin, origin, 1.f, one },
        { "scaleTo over a running scaling replaces it",
            []( Entity & e ) { e.scaleTo( 100.f, mt::vec2f( 3.f, 3.f ) ); e.update( 50.f ); e.scaleTo( 100.f, mt::vec2f( 1.f, 1.f ) ); },
            { 50.f, 51.f }, { "[]", "[]", "['onScaleEnd']" }, origin, origin, 0.f, one },
        { "scaleTo the present scale ends at once",
            []( Entity & e ) { e.scaleTo( 100.f, mt::vec2f( 1.f, 1.f ) ); },
            {}, { "['onScaleEnd']" }, origin, origin, 0.f, one },
        { "flip mirrors each axis asked for",
            []( Entity & e ) { e.flip( true, false ); e.flip( true, true ); },
            {}, { "[]" }, origin, origin, 0.f, mt::vec2f( 1.f, -1.f ) },
        { "stops raise their events whether or not a change runs",
            []( Entity & e ) { e.moveStop(); e.rotateStop(); e.scaleStop(); },
            {}, { "['onMoveStop', 'onRotateStop', 'onScaleStop']" }, origin, origin, 0.f, one },
    };

    for( const Case & c : cases )
    {
        // A fresh entity per row, so that no velocity, angle or running change carries over into
        // the next.
        std::unique_ptr<Entity> entity = make( "Actor", "hero" );
        c.start( *entity );
        // Read before the first frame, to tell events raised inside the call from those raised by
        // update().
        EXPECT_EQ( c.events[0], takeEvents() ) << c.what;
        for( std::size_t i = 0; i != c.frames.size(); ++i )
        {
            entity->update( c.frames[i] );
            EXPECT_EQ( c.events[i + 1], takeEvents() ) << c.what << ", frame " << i;
        }
        EXPECT_NEAR( c.position.x, entity->getLocalPosition().x, 1e-3f ) << c.what;
        EXPECT_NEAR( c.position.y, entity->getLocalPosition().y, 1e-3f ) << c.what;
        EXPECT_NEAR( c.velocity.x, entity->getVelocity().x, 1e-5f ) << c.what;
        EXPECT_NEAR( c.velocity.y, entity->getVelocity().y, 1e-5f ) << c.what;
        // Angles compared as directions: pi and -pi are one turn.
        EXPECT_NEAR( std::cos( c.angle ), std::cos( entity->getAngle() ), 1e-4f ) << c.what;
        // Sine and cosine are both needed: the cosine alone can't tell a quarter turn from its
        // opposite, and the sine alone can't tell 0 from pi.
        EXPECT_NEAR( std::sin( c.angle ), std::sin( entity->getAngle() ), 1e-4f ) << c.what;
        EXPECT_NEAR( c.scale.x, entity->getScale().x, 1e-5f ) << c.what;
        EXPECT_NEAR( c.scale.y, entity->getScale().y, 1e-5f ) << c.what;
        EXPECT_TRUE( std::isfinite( entity->getLocalPosition().x ) && std::isfinite( entity->getLocalPosition().y ) ) << c.what;
        discard( entity );
    }
}

TEST_F( EntityTest, AnAcceleratedMoveSpeedsUpUntilItArrives )
{
    std::unique_ptr<Entity> entity = make( "Actor", "hero" );
    // Covers 100 pixels in 2 * 100 / 0.2 = 1000 ms, so the ten frames of 100 ms below use up the
    // time exactly and the move is still running after them.
    entity->accelerateTo( 0.2f, mt::vec2f( 0.f, 100.f ), false );
    float speed = 0.f;
    float y = 0.f;
    for( int i = 0; i != 10; ++i )
    {
        entity->update( 100.f );
        // Each frame moves by the velocity it started with.
        EXPECT_GT( entity->getVelocitySpeed(), speed );
        // With even acceleration the speed grows by 0.2 / 10 = 0.02 a frame, so the second frame
        // must cover at least 0.02 * 100 = 2 pixels. The small allowance is for float rounding.
        EXPECT_GE( entity->getLocalPosition().y, y + speed * 100.f - 1e-3f );
        // The target may be reached but not overshot, even in the last of the ten frames.
        EXPECT_LE( entity->getLocalPosition().y, 100.f );
        speed = entity->getVelocitySpeed();
        y = entity->getLocalPosition().y;
    }
    EXPECT_EQ( "[]", takeEvents() );
    // One more millisecond takes the time past 1000 and so ends the move.
    entity->update( 1.f );
    EXPECT_EQ( "['onMoveEnd']", takeEvents() );
    EXPECT_NEAR( 0.2f, entity->getVelocitySpeed(), 1e-6f );
    discard( entity );
}

TEST_F( EntityTest, OnUpdateIsRaisedEveryFrameWithItsTime )
{
    // Ticker's onUpdate records the frame time with its name, while the Actor rows above show no
    // entry for a plain frame.
    std::unique_ptr<Entity> entity = make( "Ticker", "ticker" );
    entity->update( 16.f );
    entity->update( 20.f );
    EXPECT_EQ( "[('onUpdate', 16.0), ('onUpdate', 20.0)]", takeEvents() );
    discard( entity );
}

TEST_F( EntityTest, HooksRunInTheirOrderAndTheBodyComesAfterOnCompile )
{
    // Built by hand instead of with make(), which would drop the activation events that are
    // checked here.
    std::unique_ptr<Entity> entity( new Entity() );
    entity->setName( "hero" );
    embed( *entity, "Actor", "hero" );
    ASSERT_TRUE( loadNode( *entity, s_physicalXml ) );
    // Notes the number of bodies at the moment a hook calls the probe. It has to be installed
    // before activate(), or onCompile would go unseen.
    installProbe( m_ns, [this]( const std::string & _what ) {
        probes.push_back( _what + " bodies=" + std::to_string( physics.bodyCount() ) );
    } );

    ASSERT_TRUE( entity->activate() );
    entity->deactivate();
    entity->release();
    EXPECT_EQ( "['onCompile', 'onActivate', 'onDeactivate', 'onRelease']", takeEvents() );
    // Zero bodies during onCompile shows that the hook runs before the body is made. Only these
    // two hooks call the probe; onActivate and onDeactivate just enter the event list.
    EXPECT_EQ( ( std::vector<std::string>{ "onCompile bodies=0", "onRelease bodies=1" } ), probes );
    EXPECT_EQ( 1u, physics.destroyedBodies.size() );

    // Freezing runs the same hooks, once each way.
    ASSERT_TRUE( entity->activate() );
    takeEvents();
    // The second call must change nothing: a repeated release would show as another onRelease and
    // as a third destroyed body.
    entity->freeze( true );
    entity->freeze( true );
    EXPECT_EQ( "['onRelease']", takeEvents() );
    EXPECT_EQ( nullptr, entity->getInterface() );
    EXPECT_EQ( 2u, physics.destroyedBodies.size() );
    entity->freeze( false );
    entity->freeze( false );
    EXPECT_EQ( "['onCompile']", takeEvents() );
    // One body from each activation and one from unfreezing. Two of them are destroyed by now, so
    // bodyCount() counts the bodies made, not those still alive.
    EXPECT_EQ( 3u, physics.bodyCount() );
    discard( entity );
}

TEST_F( EntityTest, WithABodyTheVelocityMovesTheBodyAndMovesNeverEnd )
{
    std::unique_ptr<Entity> entity = make( "Ticker", "hero", s_physicalXml );
    FakePhysicBody2D * made = bodyOf( *entity );
    // Asserted rather than expected, since the lines below read through the pointer.
    ASSERT_NE( nullptr, made );
    ASSERT_EQ( 1u, made->shapes.size() );

    entity->moveTo( 100.f, mt::vec2f( 100.f, 0.f ), false );
    EXPECT_EQ( mt::vec2f( 1.f, 0.f ), entity->getVelocity() );
    // Two frames of 60 ms at 1 px/ms make 120 pixels. Without a body the move would have ended in
    // the second frame, at 100.
    entity->update( 60.f );
    entity->update( 60.f );
    // Moved by the velocity through the body, past the target; no End, no
    // onUpdate.
    EXPECT_NEAR( 120.f, made->position[0], 1e-3f );
    EXPECT_NEAR( 120.f, entity->getLocalPosition().x, 1e-3f );
    EXPECT_EQ( "[]", takeEvents() );

    // Turns go to the body's angle.
    entity->angleTo( 100.f, 1.f );
    // Unlike the move, a turn does end with a body: 101 ms exceeds its 100. The move is still
    // unfinished, so onRotateEnd stands alone in the list.
    entity->update( 101.f );
    EXPECT_NEAR( 1.f, made->angle, 1e-4f );
    EXPECT_EQ( "['onRotateEnd']", takeEvents() );
    discard( entity );
}

TEST_F( EntityTest, WithoutAWorldABodilyEntityStillCompilesAndTurns )
{
    // Must come before make(), because the missing world has to be met while the entity compiles.
    // make() itself expects activate() to succeed all the same.
    physicEngine.destroyScene();
    scriptLog().clear();
    std::unique_ptr<Entity> entity = make( "Actor", "hero", s_physicalXml );
    EXPECT_TRUE( entity->isCompile() );
    EXPECT_EQ( nullptr, entity->getInterface() );
    EXPECT_TRUE( scriptLog().hasWritten( "RigidBody2D 'hero' can't be compiled" ) );
    // There is no body to take this velocity; the call and the frame after it must still work, and
    // the scaling must end as usual.
    entity->setVelocity( mt::vec2f( 1.f, 0.f ) );
    entity->scaleTo( 10.f, mt::vec2f( 2.f, 2.f ) );
    entity->update( 11.f );
    EXPECT_EQ( "['onScaleEnd']", takeEvents() );
    discard( entity );
}

TEST_F( EntityTest, ValuesThatAreNotNumbersAreRefusedWithALine )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::unique_ptr<Entity> entity = make( "Actor", "hero" );
    // Cleared after make(), so that the count of three below means one line for each refused call.
    scriptLog().clear();
    entity->moveTo( 10.f, mt::vec2f( nan, 0.f ), false );
    entity->accelerateTo( nan, mt::vec2f( 10.f, 0.f ), false );
    entity->setVelocity( mt::vec2f( 0.f, nan ) );
    // Longer than the 10 ms asked for, so a move that had been accepted would show its onMoveEnd
    // here.
    entity->update( 20.f );
    EXPECT_EQ( "[]", takeEvents() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), entity->getLocalPosition() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), entity->getVelocity() );
    EXPECT_EQ( 3u, scriptLog().written().size() );
    EXPECT_TRUE( scriptLog().hasWritten( "Warning: Entity 'hero' moveTo ignores a value that is not a number" ) );
    discard( entity );
}

TEST_F( EntityTest, AScriptMayDestroyTheEntityFromAnyOfItsEvents )
{
    // Replaces Actor's handlers for the end and the stop of a move, as the cases below reach the
    // probe through one or the other.
    exec(
        "class Killer(Actor):\n"
        "    def onMoveEnd(self): probe('kill')\n"
        "    def onMoveStop(self): probe('kill')\n" );
    struct Case
    {
        const char * what;
        std::function<void( Entity & )> act;
    };
    // In the second case the new move first stops the old one, so the entity is gone before its
    // turn is dealt with. In the third, onMoveStop already destroys it, with onMoveEnd still to
    // come.
    const Case cases[] = {
        // Its turn and scaling would run after the move's end.
        { "a move that ends in the frame", []( Entity & e ) {
            e.moveTo( 10.f, mt::vec2f( 5.f, 0.f ), true );
            e.angleTo( 100.f, 1.f );
            e.scaleTo( 100.f, mt::vec2f( 2.f, 2.f ) );
            e.update( 20.f ); } },
        { "a move replaced by a turning move", []( Entity & e ) {
            e.moveTo( 10.f, mt::vec2f( 5.f, 0.f ), false );
            e.moveTo( 10.f, mt::vec2f( 0.f, 5.f ), true ); } },
        { "an accelerated move that needs none", []( Entity & e ) {
            e.accelerateTo( 1.f, mt::vec2f( 0.f, 0.f ), true ); } },
    };
    for( const Case & c : cases )
    {
        // Created by the scene manager and ended by destroy(), so no unique_ptr may hold it and
        // discard() isn't called.
        Tovik::Node * node = sceneManager.createNode( "Entity" );
        Entity * entity = dynamic_cast<Entity *>( node );
        ASSERT_NE( nullptr, entity );
        entity->setName( "victim" );
        embed( *entity, "Killer", "victim" );
        // Actor calls the probe from onCompile too. Without this flag the entity would be
        // destroyed during activate(), before the case has begun.
        bool armed = false;
        bool destroyed = false;
        installProbe( m_ns, [&]( const std::string & ) {
            if( armed == true && destroyed == false )
            {
                // Set before destroy(), because the release may call the probe again through
                // onRelease and must not destroy the node twice.
                destroyed = true;
                node->destroy();
            }
        } );
        ASSERT_TRUE( entity->activate() );
        armed = true;
        c.act( *entity );
        // From here on neither entity nor node may be used; the flag is a local and outlives them.
        EXPECT_TRUE( destroyed ) << c.what;
        takeEvents();
        // The probe refers to locals of this pass of the loop, so it must be replaced before they
        // go out of scope.
        installProbe( m_ns, {} );
    }
}

TEST_F( EntityTest, AScriptMayDestroyTheEntityFromTheHooksThatFreezingRuns )
{
    // Freezing runs "onRelease", unfreezing "onCompile"; the node may be gone
    // when either returns.
    struct Case
    {
        const char * what;
        const char * hook;
    };
    const Case cases[] = { { "freezing", "onRelease" }, { "unfreezing", "onCompile" } };
    for( const Case & c : cases )
    {
        Tovik::Node * node = sceneManager.createNode( "Entity" );
        Entity * entity = dynamic_cast<Entity *>( node );
        ASSERT_NE( nullptr, entity );
        entity->setName( "victim" );
        embed( *entity, "Actor", "victim" );
        ASSERT_TRUE( loadNode( *entity, s_physicalXml ) );
        ASSERT_TRUE( entity->activate() );
        // Unfreezing needs a frozen entity. This happens before the probe is installed, so the
        // hooks run so far destroy nothing.
        if( std::string( c.hook ) == "onCompile" )
        {
            entity->freeze( true );
        }
        bool destroyed = false;
        installProbe( m_ns, [&]( const std::string & _what ) {
            // Filters by hook name, so that the node goes in the hook under test and not in
            // another one that also calls the probe.
            if( _what == c.hook && destroyed == false )
            {
                destroyed = true;
                node->destroy();
            }
        } );
        // True freezes and runs onRelease; false unfreezes and runs onCompile.
        entity->freeze( std::string( c.hook ) == "onRelease" );
        EXPECT_TRUE( destroyed ) << c.what;
        takeEvents();
        installProbe( m_ns, {} );
    }
}

TEST_F( EntityTest, ADestroyedTargetStopsBeingTheCamerasTarget )
{
    std::unique_ptr<Entity> target = make( "Actor", "target" );
    std::unique_ptr<Entity> other = make( "Actor", "other" );
    camera.setTarget( target.get() );
    // Releasing an entity that isn't the target must leave the camera's target alone.
    discard( other );
    EXPECT_EQ( target.get(), camera.getTarget() );
    discard( target );
    EXPECT_EQ( nullptr, camera.getTarget() );
    // With following switched on, the update has to cope with having no target; a pointer kept to
    // the released entity would be used here.
    camera.enableTargetFollowing( true, 1.f );
    camera.update( 16.f );
}

TEST_F( EntityTest, AnEntityOfTheFactoryCallsNoScriptMethods )
{
    Tovik::Node * node = sceneManager.createNode( "Entity" );
    Entity * entity = dynamic_cast<Entity *>( node );
    ASSERT_NE( nullptr, entity );
    EXPECT_EQ( "Entity", entity->getType() );
    EXPECT_TRUE( entity->activate() );
    // With a script object this call would raise onRotateStop and onMoveEnd. No script object is
    // embedded here, so the list must stay empty.
    entity->moveTo( 0.f, mt::vec2f( 1.f, 1.f ), true );
    entity->update( 16.f );
    node->destroy();
    // Read after destroy(), so the check covers the release as well as activation, the move and
    // the frame.
    EXPECT_EQ( "[]", takeEvents() );
}
