/*
 * Drives script-defined entities, rigid bodies and tile polygons from Python snippets and checks
 * the results from both the script side and the C++ side. Tests register script types as modules,
 * create nodes through the script functions, the node factory or a constructor, and compare Python
 * values as text. The shared type Walker notes its callbacks in a module-level list; takeLog()
 * reads and empties it, so an expected log covers only the steps since the previous call. Physics
 * runs on Box2D unless a test switches to the recording fake. Nodes are destroyed by the test that
 * made them.
 */
#include "tests/bindings/PhysicsModuleTest.h"

#include "nodes/Entity.h"
#include "pyshim/type_cast.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // An entity type whose instances note every callback they get.
    const char * const s_walker =
        "log = []\n"
        "class Walker(Tovik.Entity):\n"
        "    def onLoader(self): log.append(('onLoader', xy(self.getLocalPosition())))\n"
        "    def onCompile(self): log.append('onCompile')\n"
        "    def onActivate(self): log.append('onActivate')\n"
        "    def onDeactivate(self): log.append('onDeactivate')\n"
        "    def onRelease(self): log.append('onRelease')\n"
        "    def onMoveEnd(self): log.append(('onMoveEnd', xy(self.getLocalPosition())))\n"
        "    def onMoveStop(self): log.append('onMoveStop')\n"
        "    def onRotateEnd(self): log.append('onRotateEnd')\n"
        "    def onRotateStop(self): log.append('onRotateStop')\n"
        "    def onScaleEnd(self): log.append('onScaleEnd')\n"
        "    def onScaleStop(self): log.append('onScaleStop')\n"
        "    def onUpdate(self, dt): log.append(('onUpdate', dt))\n"
        "def xy(v):\n"
        "    return (round(Tovik.getVec2fX(v), 3), round(Tovik.getVec2fY(v), 3))\n";

    // Adds the Walker type to the physics fixture, so a test can create one straight away and read
    // its callbacks through Walker.log.
    class PhysicalClasses
        : public PhysicsModuleTest
    {
    protected:
        void SetUp() override
        {
            // The base goes first: it prepares the script side, the XML engine and the physics
            // world that the steps below and the tests rely on.
            PhysicsModuleTest::SetUp();
            // Writes Walker.py and registers the type, which has to precede the import. The module
            // carries its own xy(), since the one the base fixture defines lives in the namespace
            // of the test snippets, not in the module's.
            entityType( "Walker", s_walker );
            ASSERT_TRUE( run( "import Walker\n" ) ) << takeOutput();
        }

        // The callbacks noted since the last call, which clears them.
        std::string takeLog()
        {
            // The text is taken before the clear, as the list is emptied in place.
            std::string log = value( "Walker.log" );
            run( "Walker.log.clear()\n" );
            return log;
        }
    };

    // Follows one Walker from creation to release. Callbacks are compared as whole lists, so an
    // extra, missing or reordered one fails the test.
    TEST_F( PhysicalClasses, AScriptEntityHearsItsLifeAndItsMovesInOrder )
    {
        ASSERT_TRUE( run( "w = Tovik.createEntityFromXml('Walker', '<Entity/>', vec2f(10, 20), vec2f(0, 1))\n" ) ) << takeOutput();
        // onLoader runs while the description is being applied, before the position argument: the
        // entity still stands at (0, 0) here and is at (10, 20) only once the call has returned.
        EXPECT_EQ( takeLog(), "[('onLoader', (0.0, 0.0))]" );
        EXPECT_EQ( value( "(type(w) is Walker.Walker, w.getName(), xy(w.getLocalPosition()), xy(w.getLocalDirection()))" ),
            "(True, 'Walker', (10.0, 20.0), (0.0, 1.0))" );

        // Activating an entity that is not compiled yet compiles it first, hence two callbacks
        // from one call.
        ASSERT_TRUE( run( "w.activate()\n" ) ) << takeOutput();
        EXPECT_EQ( takeLog(), "['onCompile', 'onActivate']" );

        // A timed move, interrupted by another that ends in two frames; a
        // move of no time ends at once; a turn and a scaling end on time.
        ASSERT_TRUE( run( "w.moveTo(100, vec2f(110, 20), False)\nw.update(50)\n"
                          "w.moveTo(40, vec2f(60, 60), False)\nw.update(30)\nw.update(30)\n"
                          "w.moveTo(0, vec2f(0, 0), False)\n" ) ) << takeOutput();
        // In a frame the end of a move is reported before onUpdate. The second move needs 40 ms
        // and gets 30 + 30, yet it stops exactly on its target (60, 60). The move of no time
        // reports its end without any update, and no onMoveStop comes with it because the earlier
        // move had already ended.
        EXPECT_EQ( takeLog(), "[('onUpdate', 50.0), 'onMoveStop', ('onUpdate', 30.0), ('onMoveEnd', (60.0, 60.0)), "
                              "('onUpdate', 30.0), ('onMoveEnd', (0.0, 0.0))]" );
        // Both changes last 20 ms, so a single update of 30 finishes them. The flip comes after
        // the scaling has ended and turns the x scale from 2 to -2.
        ASSERT_TRUE( run( "w.angleTo(20, 1.0)\nw.scaleTo(20, vec2f(2, 2))\nw.update(30)\nw.flip(True, False)\n" ) ) << takeOutput();
        // The expected angle below is pi/2 for the direction (0, 1) plus the turn: 1.571 + 1.0 =
        // 2.571. The velocity comes from the second move: halfway through the first one the entity
        // was at (60, 20), and 40 px down in 40 ms gives (0, 1) px per ms.
        EXPECT_EQ( takeLog(), "['onRotateEnd', 'onScaleEnd', ('onUpdate', 30.0)]" );
        // Facing down, a turn of one radian; the last timed move's velocity
        // outlasts it.
        EXPECT_EQ( value( "(round(w.getAngle(), 3), xy(w.getScale()), xy(w.getVelocity()))" ), "(2.571, (-2.0, 2.0), (0.0, 1.0))" );
        ASSERT_TRUE( run( "w.setVelocity(vec2f(3, 4))\n" ) );
        // The speed is the length of the velocity vector: (3, 4) gives 5.
        EXPECT_EQ( value( "(w.getVelocitySpeed(), w.getParent())" ), "(5.0, None)" );

        ASSERT_TRUE( run( "w.deactivate()\nw.release()\n" ) ) << takeOutput();
        EXPECT_EQ( takeLog(), "['onDeactivate', 'onRelease']" );
        ASSERT_TRUE( run( "w.destroy()\n" ) );
    }

    // Shows which place wins: a description may set one, and onLoader sees it, but the arguments
    // of the call are applied last.
    TEST_F( PhysicalClasses, CreateEntityPlacesItAfterItsDescriptionAndOnLoader )
    {
        const struct
        {
            const char * name;
            const char * call;
            // Expected text of Walker.log after the call; "[]" means that onLoader did not run.
            const char * log;
        } cases[] = {
            { "NoDescription", "Tovik.createEntity('Walker', vec2f(5, 6), vec2f(1, 0))", "[]" },
            { "Description", "Tovik.createEntityFromXml('Walker', '<Entity><Transformation Value=\"1;0;0;1;7;8\"/></Entity>', vec2f(5, 6), vec2f(1, 0))",
              "[('onLoader', (7.0, 8.0))]" },
            // A description that does not parse: the entity comes all the
            // same, without "onLoader".
            { "Malformed", "Tovik.createEntityFromXml('Walker', '<Entity>', vec2f(5, 6), vec2f(1, 0))", "[]" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            ASSERT_TRUE( run( ( std::string( "e = " ) + c.call + "\n" ).c_str() ) ) << takeOutput();
            EXPECT_EQ( takeLog(), c.log );
            // The same result is expected of all the cases: whatever the description said,
            // position and direction are those of the arguments, so the (7, 8) seen by onLoader
            // has become (5, 6).
            EXPECT_EQ( value( "(type(e).__name__, e.getName(), xy(e.getLocalPosition()), xy(e.getLocalDirection()))" ),
                "('Walker', 'Walker', (5.0, 6.0), (1.0, 0.0))" );
            Tovik::Entity * entity = pyshim::extract<Tovik::Entity *>( object( "e" ) );
            ASSERT_NE( nullptr, entity );
            // Read back as a Node, through its bases, it is the same node.
            EXPECT_EQ( static_cast<Tovik::Node *>( entity ), pyshim::extract<Tovik::Node *>( object( "e" ) ) );
            // getType() gives the node kind, which is "Entity" for a script type too; the script
            // type's name shows up in getName().
            EXPECT_EQ( "Entity", entity->getType() );
            EXPECT_TRUE( embeds( entity, "e" ) );
            EXPECT_EQ( nullptr, entity->getParent() );
            ASSERT_TRUE( run( "e.destroy()\n" ) );
        }
        takeOutput();
    }

    // A creation that fails gives the script None rather than an exception, and the log tells the
    // reasons apart: an unknown type, a constructor that raises, and a class that does not derive
    // from Tovik.Entity.
    TEST_F( PhysicalClasses, EntitiesThatCannotBeMadeAreNoneWithOneLogLine )
    {
        entityType( "Refusing", "class Refusing(Tovik.Entity):\n    def __init__(self):\n        raise ValueError('no')\n" );
        entityType( "Plain", "class Plain:\n    pass\n" );
        const struct
        {
            const char * call;
            const char * line;
        } cases[] = {
            { "Tovik.createEntity('Nobody', vec2f(0, 0), vec2f(1, 0))", "Can't create entity \"Nobody\"" },
            { "Tovik.createEntityFromXml('Nobody', '<Entity/>', vec2f(0, 0), vec2f(1, 0))", "Can't create entity \"Nobody\"" },
            { "Tovik.createEntity('Refusing', vec2f(0, 0), vec2f(1, 0))", "Can't create entity \"Refusing\" (invalid constructor)" },
            { "Tovik.createEntity('Plain', vec2f(0, 0), vec2f(1, 0))", "Can't create entity \"Plain\" (invalid cast)" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.call );
            EXPECT_EQ( value( c.call ), "None" );
            EXPECT_TRUE( logged( c.line ) ) << takeOutput();
            // Emptied between cases because the first two expect the same line: a leftover from
            // the first would let the second pass without logging anything.
            takeOutput();
        }
    }

    // The factory takes the name of a registered script type as well as that of a node kind, and
    // returns null for a name that is neither.
    TEST_F( PhysicalClasses, SceneDescriptionsNameEntityTypesThroughTheNodeFactory )
    {
        Tovik::Node * made = manager()->createNode( "Walker" );
        ASSERT_NE( nullptr, made );
        EXPECT_EQ( "Entity", made->getType() );
        EXPECT_EQ( "Walker", made->getName() );
        // Binding the embedding lets the script check that the node made from C++ carries a real
        // Walker instance.
        bind( "made", made->getEmbedding() );
        EXPECT_EQ( value( "type(made) is Walker.Walker" ), "True" );
        EXPECT_EQ( nullptr, manager()->createNode( "Nobody" ) );

        // The node kind itself, not a script type: a holder typed as it.
        Tovik::Node * plain = manager()->createNode( "Entity" );
        ASSERT_NE( nullptr, plain );
        bind( "plain", plain->getEmbedding() );
        // The holder offers the entity and body methods, yet it is no instance of Tovik.Entity, so
        // a script can't recognise such a node with isinstance.
        EXPECT_EQ( value( "(isinstance(plain, Tovik.Entity), hasattr(plain, 'accelerateTo'), hasattr(plain, 'getMass'))" ), "(False, True, True)" );

        made->destroy();
        plain->destroy();
    }

    // Uses the real Box2D world: a crate dropped above a static floor must report the contact
    // through its own onCollide and then come to rest.
    TEST_F( PhysicalClasses, AFallingScriptEntityHearsItsCollisionWithTheFloor )
    {
        entityType( "Crate",
            "hits = []\n"
            "class Crate(Tovik.Entity):\n"
            "    def onCollide(self, me, other, x, y, nx, ny):\n"
            "        hits.append((me is self, other, x, y, nx, ny))\n" );
        // Density 0 keeps the floor static. It is centred on y 600 and 40 high, so its top face
        // lies at 580. The name is bound for the script as well, which activates the floor and
        // compares it with the reported body.
        Tovik::RigidBody2D * floor = box( "floor", 500.f, 600.f, 1000.f, 40.f, 0.f );
        ASSERT_NE( nullptr, floor );
        ASSERT_TRUE( run( "import Crate\n"
                          "crate = Tovik.createEntityFromXml('Crate', '<Entity><PhysicBody><ShapeBox><Width Value=\"40\"/><Height Value=\"40\"/></ShapeBox>"
                          "<Density Value=\"1\"/></PhysicBody></Entity>', vec2f(500, 300), vec2f(1, 0))\n"
                          "floor.activate()\ncrate.activate()\n" ) ) << takeOutput();
        // Mass is density times area in metres: 40 px count as 0.4 m, so 0.4 * 0.4 * 1 = 0.16,
        // which means 100 px to the metre.
        EXPECT_EQ( value( "round(crate.getMass(), 3)" ), "0.16" );

        // Steps until the first hit, with a limit so that a missing collision ends in a failure
        // instead of an endless loop. The crate's lower edge falls from 320 to 580, that is 2.6 m,
        // which takes about 0.72 s at 10 m/s^2 or some 45 frames of 16 ms, well inside the 120.
        for( int frame = 0; frame != 120 && value( "len(Crate.hits)" ) == "0"; ++frame )
        {
            frames( 1 );
            ASSERT_TRUE( run( "crate.update(16)\n" ) );
        }
        // With no hit noted the index raises in the script, so this assertion fails before the
        // tuple is unpacked. Its first item is already the result of "me is self", not the body.
        ASSERT_EQ( value( "Crate.hits[0][:2] == (True, floor)" ), "True" ) << takeOutput();
        // On the floor's top face (y 580), the normal along the vertical.
        ASSERT_TRUE( run( "me, other, x, y, nx, ny = Crate.hits[0]\n" ) );
        // The contact may lie anywhere along the crate's lower edge, 20 px either side of x 500,
        // plus a pixel of tolerance. The sign of the normal is left open; only its axis is
        // checked.
        EXPECT_EQ( value( "(abs(x - 500) <= 21, abs(y - 580) <= 2, abs(nx) < 0.01, abs(abs(ny) - 1) < 0.01)" ), "(True, True, True, True)" );

        // It comes to rest on the floor and the node follows its body.
        frames( 120 );
        ASSERT_TRUE( run( "crate.update(16)\n" ) );
        // At rest the crate's centre is half its height above the floor's top: 580 - 20 = 560.
        EXPECT_EQ( value( "abs(Tovik.getVec2fY(crate.getLocalPosition()) - 560) < 2" ), "True" );

        // The name other and the tuples in Crate.hits still refer to the floor's script object, so
        // they are dropped along with the nodes.
        ASSERT_TRUE( run( "crate.destroy()\nfloor.destroy()\ndel me, other\nCrate.hits.clear()\n" ) ) << takeOutput();
    }

    // Runs on the recording fake, which shows the exact arguments that reach a body, and walks
    // through the states without one: before the compile and while frozen.
    TEST_F( PhysicalClasses, RigidBodyMethodsReachTheBodyBetweenCompileAndRelease )
    {
        usePhysics( fakeEngine );
        Tovik::RigidBody2D * body = box( "body", 100.f, 50.f, 10.f, 10.f, 1.f );
        ASSERT_NE( nullptr, body );
        // Before it is compiled there is no body: nothing reaches one.
        ASSERT_TRUE( run( "body.applyForce(1, 2, 0, 0)\nbody.setCollisionMask(0x12345)\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(body.getMass(), xy(body.getLinearVelocity()))" ), "(0.0, (0.0, 0.0))" );

        ASSERT_TRUE( run( "body.compile()\n" ) ) << takeOutput();
        // The cast holds only because the fake engine was put in use before the body was compiled.
        // The pointer is good until the body is frozen below.
        FakePhysicBody2D * fakeBody = static_cast<FakePhysicBody2D *>( body->getInterface() );
        ASSERT_NE( nullptr, fakeBody );
        fakeBody->mass = 2.f;
        fakeBody->linearVelocity[0] = 3.f;
        // The order matters: the force and the impulse are applied before setPosition, so their
        // points are worked out from the body's first place, (100, 50).
        ASSERT_TRUE( run( "body.applyForce(1, 2, 5, 5)\nbody.applyImpulse(3, 4, 0, 0)\nbody.setPosition(7, 8)\n"
                          "body.setCollisionMask(0x12345)\nbody.wakeUp()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(body.getMass(), xy(body.getLinearVelocity()))" ), "(2.0, (3.0, 0.0))" );
        // The offset is added to the body's position: (100, 50) + (5, 5) = (105, 55). The single
        // entry also shows that the force applied before the compile was dropped, not kept for
        // later.
        EXPECT_EQ( ( std::vector<std::vector<float>>{ { 1.f, 2.f, 105.f, 55.f } } ), fakeBody->forces );
        EXPECT_EQ( ( std::vector<std::vector<float>>{ { 3.f, 4.f, 100.f, 50.f } } ), fakeBody->impulses );
        EXPECT_EQ( 7.f, fakeBody->position[0] );
        // Only the low 16 bits of the mask reach the body, so 0x12345 arrives as 0x2345.
        EXPECT_EQ( 0x2345, fakeBody->filterMask );
        // A lower bound, as calls other than wakeUp() may wake the body too.
        EXPECT_LE( 1, fakeBody->wakeUps );

        // Frozen, the body goes and the values answer as without one.
        ASSERT_TRUE( run( "body.freeze(True)\n" ) );
        EXPECT_EQ( nullptr, body->getInterface() );
        EXPECT_EQ( value( "(body.getMass(), xy(body.getLinearVelocity()), body.isUpdatable())" ), "(0.0, (0.0, 0.0), False)" );
        ASSERT_TRUE( run( "body.freeze(False)\n" ) );
        // Unfreezing makes a body again without another compile() from the script.
        EXPECT_NE( nullptr, body->getInterface() );
        ASSERT_TRUE( run( "body.destroy()\n" ) );
    }

    // Guards the reference count of the returned callback. Handing out a borrowed reference would
    // lower the count with each dropped result, and a leak would raise it; 1000 calls make either
    // one plain.
    TEST_F( PhysicalClasses, GetListenerHandsTheScriptAReferenceOfItsOwn )
    {
        ASSERT_TRUE( run( "b = Tovik.RigidBody2D()\nbefore = b.getListener()\n"
                          "class Listener:\n    def onCollide(self, me, other, x, y, nx, ny): pass\n"
                          "b.setListener(Listener())\n"
                          "f = b.getListener()\ncount = sys.getrefcount(f)\n"
                          "for i in range(1000): b.getListener()\n" ) ) << takeOutput();
        // What comes back is the listener's onCollide, not the Listener object, and it is the same
        // object on each call. Before a listener is set the answer is None.
        EXPECT_EQ( value( "(before, b.getListener() is f, sys.getrefcount(f) == count, f.__name__)" ), "(None, True, True, 'onCollide')" );
        ASSERT_TRUE( run( "del f\nb.destroy()\n" ) );
    }

    // Feeds unusable numbers and shapes in from scripts. Each case must leave a log line and an
    // entity that still answers with sound values.
    TEST_F( PhysicalClasses, BadValuesFromScriptsAreRefusedWithALogLine )
    {
        // A shape with a density gives a body some mass, so a mass of 0.0 in the cases below shows
        // that no body was made.
        const char * const circle = "<Entity><PhysicBody><ShapeCircle><Radius Value=\"5\"/></ShapeCircle><Density Value=\"1\"/></PhysicBody></Entity>";
        const struct
        {
            const char * name;
            // Held as a std::string because two cases are joined around the circle at run time; a
            // plain pointer into such a temporary would dangle once the table is built.
            std::string code;
            // Matched as a part of the output. Infinity is refused in the same words as NaN, as
            // the moveTo case shows.
            const char * line;
            // What the entity holds afterwards.
            const char * check;
            const char * state;
        } cases[] = {
            // The shape is left out; a body without mass stays static.
            { "PolygonOfTwoPoints",
              "e = Tovik.createEntityFromXml('Walker', '<Entity><PhysicBody><Shape><Point Value=\"0;0\"/><Point Value=\"10;0\"/></Shape>"
              "<Density Value=\"1\"/></PhysicBody></Entity>', vec2f(0, 0), vec2f(1, 0))\ne.activate()\n",
              "RigidBody2D 'Walker' skips a shape of 2 points", "e.getMass()", "0.0" },
            // The place is the script's; no body is made there.
            { "NotANumberPlace",
              std::string( "e = Tovik.createEntityFromXml('Walker', '" ) + circle + "', vec2f(float('nan'), 0), vec2f(1, 0))\ne.activate()\n",
              "RigidBody2D 'Walker' can't be compiled at a position that is not a number", "(e.isCompile(), e.getMass())", "(True, 0.0)" },
            { "NotANumberBodyPosition",
              std::string( "e = Tovik.createEntityFromXml('Walker', '" ) + circle + "', vec2f(3, 4), vec2f(1, 0))\ne.activate()\n"
              "e.setPosition(float('nan'), 1)\ne.setLinearVelocity(0, float('nan'), False)\n",
              "Entity 'Walker' setPosition ignores a value that is not a number", "xy(e.getLinearVelocity())", "(0.0, 0.0)" },
            { "NotANumberMove", "e = Tovik.createEntity('Walker', vec2f(3, 4), vec2f(1, 0))\ne.moveTo(100, vec2f(float('inf'), 0), True)\n",
              "Entity 'Walker' moveTo ignores a value that is not a number", "(xy(e.getLocalPosition()), xy(e.getVelocity()))", "((3.0, 4.0), (0.0, 0.0))" },
            { "NotANumberAcceleration", "e = Tovik.createEntity('Walker', vec2f(3, 4), vec2f(1, 0))\ne.accelerateTo(float('nan'), vec2f(9, 0), False)\n",
              "Entity 'Walker' accelerateTo ignores a value that is not a number", "(xy(e.getLocalPosition()), xy(e.getVelocity()))", "((3.0, 4.0), (0.0, 0.0))" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            ASSERT_TRUE( run( c.code.c_str() ) ) << takeOutput();
            // Taking the output also empties it, so a line can't satisfy a later case.
            EXPECT_THAT( takeOutput(), HasSubstr( c.line ) );
            EXPECT_EQ( value( c.check ), c.state );
            ASSERT_TRUE( run( "e.destroy()\n" ) );
            takeLog();
        }

        // Without a world a body cannot be made: the compile fails, and the
        // body's values answer as without one.
        box2dEngine.destroyScene();
        // Unlike a place that is not a number, where the entity still counts as compiled, a
        // missing world makes compile() return False and leaves the node uncompiled.
        ASSERT_TRUE( run( "b = Tovik.RigidBody2D()\nb.setName('lonely')\nok = b.compile()\n" ) ) << takeOutput();
        EXPECT_THAT( takeOutput(), HasSubstr( "RigidBody2D 'lonely' can't be compiled: the scene has no physics world" ) );
        EXPECT_EQ( value( "(ok, b.isCompile(), b.getMass(), xy(b.getLinearVelocity()))" ), "(False, False, 0.0, (0.0, 0.0))" );
        // The body's methods must be harmless without a body: they run here on a node that never
        // got one.
        ASSERT_TRUE( run( "b.applyForce(1, 1, 0, 0)\nb.setAngle(1)\nb.setDirection(vec2f(0, 1))\nb.wakeUp()\nb.destroy()\n" ) ) << takeOutput();
    }

    TEST_F( PhysicalClasses, ATilePolygonCarriesTheRigidBodysMethodsAndLightsReachScriptsAsNone )
    {
        ASSERT_TRUE( run( "t = Tovik.TilePolygon()\nt.setName('hill')\n" ) ) << takeOutput();
        // hasattr looks through the bases, while vars lists only what a class defines itself. The
        // empty difference therefore means that TilePolygon adds no method name that RigidBody2D
        // lacks.
        EXPECT_EQ( value( "(type(t).__name__, all(hasattr(t, m) for m in ('applyForce', 'freeze', 'getLocalPosition')), sorted(set(vars(Tovik.TilePolygon)) - set(vars(Tovik.RigidBody2D)) - {'__doc__', '__module__', '__init__', '__new__'}))" ),
            "('TilePolygon', True, [])" );
        // Without its style it does not compile, and says why.
        EXPECT_EQ( value( "(t.compile(), t.isCompile(), t.getMass())" ), "(False, False, 0.0)" );
        EXPECT_THAT( takeOutput(), HasSubstr( "TilePolygon compile error: can't get tile polygon resource \"\"" ) );
        ASSERT_TRUE( run( "t.destroy()\n" ) );

        // The same kind made by the node factory and filled from a description gets a script
        // object of the TilePolygon type, not of a base.
        Tovik::Node * made = node( "made", "TilePolygon", "<Vertex Value=\"0;0\"/>" );
        ASSERT_NE( nullptr, made );
        EXPECT_EQ( value( "(type(made).__name__, made.getName())" ), "('TilePolygon', 'made')" );
        made->destroy();
        // These kinds have no script type: the factory makes the nodes, but their embedding is
        // null, so they are checked and destroyed from C++ alone.
        for( const char * kind : { "Light2D", "ShadowCaster2D" } )
        {
            SCOPED_TRACE( kind );
            Tovik::Node * unbound = manager()->createNode( kind );
            ASSERT_NE( nullptr, unbound );
            EXPECT_EQ( nullptr, unbound->getEmbedding() );
            unbound->destroy();
        }
    }
}
