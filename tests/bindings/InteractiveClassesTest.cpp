/*
 * Exercises hot spots, arrows and points from scripts and from the engine side at once. Python
 * snippets build the nodes and call their methods, while the C++ part inspects the native objects
 * behind them, feeds input to the picker or the player, and compares the events that script
 * listeners recorded. The picker is given the hot spot of an arrow, so the picking tests activate
 * the cursor and fetch its current hot spot before they call update. Further tests cover cursors
 * created from script modules, nodes that were not compiled, and polygons or coordinates that
 * cannot be hit.
 */
#include "tests/bindings/NodeKindTest.h"

#include "nodes/Arrow.h"
#include "nodes/HotSpot.h"
#include "nodes/Point.h"

#include <gmock/gmock.h>

#include <set>


using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // square(node, x, y, size) gives a hot spot the square at (x, y) of its
    // own coordinates.
    class InteractiveClasses
        : public NodeKindTest
    {
    protected:
        void SetUp() override
        {
            NodeKindTest::SetUp();
            // The corners run around the square in order, so its outline does not cross itself.
            // The node is returned so that square can wrap made(...) in a single expression.
            ASSERT_TRUE( run(
                "def square(node, x, y, size):\n"
                "    for px, py in ((x, y), (x + size, y), (x + size, y + size), (x, y + size)):\n"
                "        node.addPoint(Tovik.vec2f(px, py))\n"
                "    return node\n" ) ) << takeOutput();
        }

        // Counts the native node behind a script variable, giving 1 if it is registered and 0 if
        // not. The handler type is deduced, so the same helper serves the mouse set and the key
        // set.
        template<class H>
        size_t handlers( const std::set<H *> & _set, const char * _name )
        {
            return _set.count( node<Tovik::HotSpot>( _name ) );
        }

        // The cursor's hot spot, whatever the arrow points with now.
        Tovik::HotSpot * cursorHotSpot( const char * _arrow )
        {
            // Asked for anew on each call, because activating the arrow gives it a hot spot of its
            // own and addHotSpot puts another in its place.
            return node<Tovik::Arrow>( _arrow )->getCurrentHotSpot();
        }
    };

    // Picking has a direction: with the same two hot spots in place, h.pick(o) is true while
    // o.pick(h) is false. Picking None answers False and does not raise.
    TEST_F( InteractiveClasses, EveryHotSpotMethodInBindingOrder )
    {
        ASSERT_TRUE( run( "h = made(Tovik.HotSpot(), 'spot')\n"
                          "scene.layerAppend('Main', h)\n"
                          "h.setLocalPosition(Tovik.vec2f(200, 100))\n"
                          "h.activate()\n"
                          "o = made(Tovik.HotSpot(), 'other')\n"
                          "o.addPoint(Tovik.vec2f(0, 0))\n" ) ) << takeOutput();
        Tovik::Player & p = *player;
        // The steps share h and o, so their order matters. With h at (200, 100) its triangle has
        // the world corners (200, 100), (300, 100) and (300, 150). At x = 290 the slanted edge is
        // at y = 145, so the point (290, 110) is inside; at x = 210 the edge is at y = 105, so
        // (210, 140) is outside.
        walk( {
            { "h.enableGlobalMouseEvent(True)", "None", "None", nullptr, [&] {
                // Mouse and key registration are independent, so turning one on must leave the
                // other set alone. The next step checks the same the other way round.
                EXPECT_EQ( handlers( p.getGlobalMouseHandlers(), "h" ), 1u );
                EXPECT_EQ( handlers( p.getGlobalKeyHandlers(), "h" ), 0u ); } },
            { "h.enableGlobalKeyEvent(True)\nh.enableGlobalMouseEvent(False)", "None", "None", nullptr, [&] {
                EXPECT_EQ( handlers( p.getGlobalMouseHandlers(), "h" ), 0u );
                EXPECT_EQ( handlers( p.getGlobalKeyHandlers(), "h" ), 1u ); } },
            { "h.addPoint(Tovik.vec2f(0, 0))\nh.addPoint(Tovik.vec2f(100, 0))\nh.addPoint(Tovik.vec2f(100, 50))", "None", "None", nullptr, [&] {
                // The polygon holds the points as they were added, in the node's own coordinates;
                // the position (200, 100) does not show in it.
                EXPECT_EQ( node<Tovik::HotSpot>( "h" )->getPolygon(),
                    ( mt::polygon{ mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 0.f ), mt::vec2f( 100.f, 50.f ) } ) ); } },
            // The other hot spot, in no layer, lies at its world position.
            { "o.setLocalPosition(Tovik.vec2f(290, 110))", "(h.pick(o), h.pick(h), o.pick(h), h.pick(None))", "(True, False, False, False)" },
            { "o.setLocalPosition(Tovik.vec2f(210, 140))", "h.pick(o)", "False" },
            { "h.clearPoints()", "h.pick(o)", "False", nullptr, [&] { EXPECT_TRUE( node<Tovik::HotSpot>( "h" )->getPolygon().empty() ); } },
        } );
    }

    TEST_F( InteractiveClasses, EveryArrowAndPointMethodInBindingOrder )
    {
        ASSERT_TRUE( run( "c = made(Tovik.Arrow(), 'cursor')\n"
                          "tip = made(Tovik.HotSpot(), 'tip')\n"
                          "target = square(made(Tovik.HotSpot(), 'target'), 0, 0, 100)\n"
                          "scene.layerAppend('Main', target)\n"
                          "target.setLocalPosition(Tovik.vec2f(200, 100))\n"
                          "p = made(Tovik.Point(), 'probe')\n"
                          "scene.layerAppend('Main', p)\n" ) ) << takeOutput();
        // The target covers (200, 100) to (300, 200), so the probe hits it at (250, 150) and
        // misses it by 50 at (350, 150). The tip has no points and therefore cannot be hit. In the
        // addHotSpot step the arrow takes the tip as its current hot spot, becomes its parent and
        // activates it.
        walk( {
            { "", "(xy(c.getOffsetClick()), c.getCurrentHotSpot())", "((0.0, 0.0), None)" },
            { "c.setOffsetClick(Tovik.vec2f(5, 6))", "xy(c.getOffsetClick())", "(5.0, 6.0)" },
            // The hot spot of its own has no script object.
            { "c.activate()", "(c.getCurrentHotSpot(), c.getChildren('MainHotSpotArrow', False))", "(None, None)", nullptr, [&] {
                Tovik::HotSpot * own = cursorHotSpot( "c" );
                // The assertion leaves just this lambda, which is enough to keep the lines below
                // from reading through a null pointer.
                ASSERT_NE( own, nullptr );
                EXPECT_EQ( own->getName(), "MainHotSpotArrow" );
                // The arrow's own hot spot is a single point at the negated click offset, so (5,
                // 6) gives (-5, -6). The offset was set before activate, and the point is built
                // from it.
                EXPECT_EQ( own->getPolygon(), ( mt::polygon{ mt::vec2f( -5.f, -6.f ) } ) );
            } },
            { "c.addHotSpot(tip)", "(c.getCurrentHotSpot() is tip, tip.getParent() is c, tip.isActivate())", "(True, True, True)" },
            { "p.setLocalPosition(Tovik.vec2f(250, 150))", "(p.testHotSpot(target), p.testHotSpot(tip), p.testHotSpot(None))", "(True, False, False)" },
            { "p.setLocalPosition(Tovik.vec2f(350, 150))", "p.testHotSpot(target)", "False" },
        } );
    }

    TEST_F( InteractiveClasses, ScriptSubclassesOfHotSpotReceiveTheirEvents )
    {
        // The button is its own listener, and note records whether the node passed to a handler is
        // that very script object and not another wrapper for it. onHandleMouseMove is the one
        // handler that returns False, so the answers checked below show that the script's own
        // result reaches the caller.
        ASSERT_TRUE( run(
            "class Button(Tovik.HotSpot):\n"
            "    def __init__(self):\n"
            "        square(self, 0, 0, 100)\n"
            "        self.setListener(self)\n"
            "    def note(self, tag, node, *args):\n"
            "        events.append((tag, node is self) + args)\n"
            "    def onEnter(self, node):\n"
            "        self.note('enter', node)\n"
            "    def onLeave(self, node):\n"
            "        self.note('leave', node)\n"
            "    def onHandleMouseButtonEvent(self, node, button, pressed):\n"
            "        self.note('button', node, button, pressed)\n"
            "        return True\n"
            "    def onHandleMouseMove(self, node, x, y, wheel):\n"
            "        self.note('move', node, x, y, wheel)\n"
            "        return False\n"
            "    def onHandleKeyEvent(self, node, key, char, pressed):\n"
            "        self.note('key', node, key, char, pressed)\n"
            "        return True\n"
            "    def onGlobalHandleMouseButtonEvent(self, node, button, pressed):\n"
            "        self.note('globalButton', node, button, pressed)\n"
            "        return True\n"
            "    def onGlobalHandleMouseMove(self, node, x, y, wheel):\n"
            "        self.note('globalMove', node, x, y, wheel)\n"
            "        return True\n"
            "    def onGlobalHandleKeyEvent(self, node, key, char, pressed):\n"
            "        self.note('globalKey', node, key, char, pressed)\n"
            "        return True\n"
            "class Cursor(Tovik.Arrow):\n"
            "    pass\n"
            "b = made(Button(), 'button')\n"
            "scene.layerAppend('Main', b)\n"
            "b.setLocalPosition(Tovik.vec2f(200, 100))\n"
            "b.activate()\n"
            "c = made(Cursor(), 'cursor')\n"
            "c.setLocalPosition(Tovik.vec2f(250, 120))\n"
            "c.activate()\n" ) ) << takeOutput();
        // The cursor stands at (250, 120), within the button's square from (200, 100) to (300,
        // 200), so the first update has to find the button.
        Tovik::HotSpot * cursor = cursorHotSpot( "c" );
        ASSERT_NE( cursor, nullptr );

        // Picked, it gets the input the picker hands out and answers it.
        picker().update( cursor );
        EXPECT_EQ( takeEvents(), "[('enter', True)]" );
        EXPECT_TRUE( picker().handleMouseButtonEvent( cursor, 0, true ) );
        EXPECT_FALSE( picker().handleMouseMove( cursor, 3.f, -2.f, 1 ) );
        EXPECT_TRUE( picker().handleKeyEvent( cursor, 30, 97, false ) );
        // The pressed flag reaches the script as a number: true is recorded as 1 and false as 0.
        // The order in the list is the order of the three calls above.
        EXPECT_EQ( takeEvents(), "[('button', True, 0, 1), ('move', True, 3.0, -2.0, 1), ('key', True, 30, 97, 0)]" );

        // The player offers every event to the global handlers first.
        ASSERT_TRUE( run( "b.enableGlobalMouseEvent(True)\nb.enableGlobalKeyEvent(True)\n" ) );
        EXPECT_TRUE( player->handleMouseButtonEvent( 1, false ) );
        EXPECT_TRUE( player->handleMouseMove( 4.f, 5.f, 0 ) );
        EXPECT_TRUE( player->handleKeyEvent( 28, 13, true ) );
        // The three global handlers return True, and the player gives that back as its own answer.
        // No plain button, move or key event is recorded beside them.
        EXPECT_EQ( takeEvents(), "[('globalButton', True, 1, 0), ('globalMove', True, 4.0, 5.0, 0), ('globalKey', True, 28, 13, 1)]" );

        // The cursor moved away: it leaves.
        ASSERT_TRUE( run( "c.setLocalPosition(Tovik.vec2f(500, 500))\n" ) );
        // (500, 500) is outside the button's square, so this update reports the end of the hover
        // that the first one began.
        picker().update( cursor );
        EXPECT_EQ( takeEvents(), "[('leave', True)]" );
        EXPECT_EQ( takeOutput(), "" );
    }

    TEST_F( InteractiveClasses, CreateArrowMakesTheModulesScriptDerivedCursor )
    {
        // The constructor stores a weak reference, which lets the test see later whether the
        // instance is gone without keeping it alive itself.
        write( "Pointer/Arrow.py",
            "class Arrow(Tovik.Arrow):\n"
            "    def __init__(self):\n"
            "        sys.made.append(weakref.ref(self))\n"
            "        self.setListener(self)\n"
            "    def onMoveEnd(self, node):\n"
            "        sys.moved = node is self\n" );
        // The dotted name serves as the module path, Pointer/Arrow.py, and its last part as the
        // name of the class to create from that module.
        Tovik::Arrow * arrow = engine()->createArrow( "Pointer.Arrow" );
        ASSERT_NE( arrow, nullptr ) << takeOutput();
        EXPECT_EQ( arrow->getType(), "Arrow" );
        EXPECT_EQ( arrow->getName(), "" );
        bind( "pointer", arrow->getEmbedding() );
        EXPECT_EQ( value( "(type(pointer).__name__, type(pointer).__module__, isinstance(pointer, Tovik.Arrow))" ), "('Arrow', 'Pointer.Arrow', True)" );
        ASSERT_TRUE( run( "pointer.moveTo(0, Tovik.vec2f(3, 4))\n" ) ) << takeOutput();
        // A move with a time of 0 ends within the call, so onMoveEnd has already run by now
        // without any frame being played.
        EXPECT_EQ( value( "sys.moved" ), "True" );
        EXPECT_TRUE( embeds( arrow, "pointer" ) );

        // The node and its instance go together.
        ASSERT_TRUE( run( "del pointer\n" ) );
        // The script's own name for the instance had to be deleted first, because a reference left
        // in pointer would keep the instance alive past its node and allReleased would fail.
        arrow->destroy();
        EXPECT_TRUE( allReleased() );

        // An instance of another kind is no cursor: it goes, with the node
        // its constructor made; so does an arrow class asked for a scene.
        write( "Wrong/Arrow.py", "class Arrow(Tovik.HotSpot):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        write( "Wrong/Scene.py", "class Scene(Tovik.Arrow):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        // The base class decides, not the name: this module and class are called Arrow, but the
        // class derives from HotSpot.
        EXPECT_EQ( nullptr, engine()->createArrow( "Wrong.Arrow" ) );
        EXPECT_EQ( nullptr, engine()->createScene( "Wrong.Scene" ) );
        // One entry comes from Pointer.Arrow and two from the refused classes. Their constructors
        // did run, so there were real instances to release and the next check is not an empty one.
        EXPECT_EQ( value( "len(sys.made)" ), "3" );
        EXPECT_TRUE( allReleased() );
    }

    TEST_F( InteractiveClasses, AnUncompiledNodeAnswersEveryCall )
    {
        ASSERT_TRUE( run( "h = made(Tovik.HotSpot(), 'spot')\n"
                          "c = made(Tovik.Arrow(), 'cursor')\n"
                          "p = made(Tovik.Point(), 'probe')\n"
                          "p.setLocalPosition(Tovik.vec2f(5, 5))\n" ) );
        // The probe at (5, 5) lies inside the square from 0 to 10, so testHotSpot works without a
        // compiled hot spot, while pick answers False for one. The later steps rely on the
        // handlers registered in the first.
        walk( {
            { "square(h, 0, 0, 10)\nh.enableGlobalMouseEvent(True)\nh.enableGlobalKeyEvent(True)", "(h.isCompile(), h.pick(h), p.testHotSpot(h))", "(False, False, True)", nullptr, [&] {
                EXPECT_EQ( handlers( player->getGlobalMouseHandlers(), "h" ), 1u ); } },
            // Global events reach it all the same, and it answers without a listener.
            { "", "None", "None", nullptr, [&] { EXPECT_FALSE( player->handleKeyEvent( 1, 2, true ) ); } },
            { "h.clearPoints()", "p.testHotSpot(h)", "False" },
            { "c.setOffsetClick(Tovik.vec2f(1, 2))", "(xy(c.getOffsetClick()), c.getCurrentHotSpot(), c.isCompile())", "((1.0, 2.0), None, False)" },
            // An added hot spot is activated, which compiles it.
            { "c.addHotSpot(h)", "(c.getCurrentHotSpot() is h, h.isCompile(), h.isActivate(), c.isCompile())", "(True, True, True, False)" },
        } );
        // Destroyed, it leaves the player's handlers.
        ASSERT_TRUE( run( "c.destroy()\n" ) );
        // The script destroyed the arrow alone. The hot spot had been added to it and goes with
        // it, and must take itself out of both sets, or the player would be left with dangling
        // pointers.
        EXPECT_TRUE( player->getGlobalMouseHandlers().empty() );
        EXPECT_TRUE( player->getGlobalKeyHandlers().empty() );
    }

    TEST_F( InteractiveClasses, BadInputFromScriptsIsRefusedWithItsLine )
    {
        // Polygons of fewer than three points touch nothing: neither the
        // cursor, nor a point, nor each other.
        ASSERT_TRUE( run(
            "c = made(Tovik.Arrow(), 'cursor')\n"
            "c.setLocalPosition(Tovik.vec2f(205, 110))\n"
            "c.activate()\n"
            "p = made(Tovik.Point(), 'probe')\n"
            "scene.layerAppend('Main', p)\n"
            "p.setLocalPosition(Tovik.vec2f(205, 110))\n"
            "spots = []\n"
            "for n, points in enumerate(([], [(0, 0)], [(0, 0), (20, 20)])):\n"
            "    h = made(Tovik.HotSpot(), 'spot%d' % n)\n"
            "    for x, y in points:\n"
            "        h.addPoint(Tovik.vec2f(200 + x, 100 + y))\n"
            "    scene.layerAppend('Main', h)\n"
            "    h.setListener(type('L', (), {'onEnter': staticmethod(record('enter'))})())\n"
            "    h.activate()\n"
            "    spots.append(h)\n" ) ) << takeOutput();
        // Each spot's listener would record 'enter', so an empty list means that none of the three
        // was picked.
        picker().update( cursorHotSpot( "c" ) );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_EQ( value( "[p.testHotSpot(h) for h in spots]" ), "[False, False, False]" );
        // Three spots against three give nine answers, each spot with itself included. Spots 1 and
        // 2 share the point (200, 100), and even that does not count as touching.
        EXPECT_EQ( value( "[a.pick(b) for a in spots for b in spots]" ), "[False, False, False, False, False, False, False, False, False]" );
        EXPECT_EQ( takeOutput(), "" );

        // Coordinates that are not numbers are refused with the hot spot's
        // line, from a script and from the cursor's click offset alike.
        ASSERT_TRUE( run( "last = spots[2]\nlast.addPoint(Tovik.vec2f(float('nan'), 1))\n" ) );
        EXPECT_TRUE( logged( "HotSpot spot2: point (nan; 1.000000) is not a finite number, not added" ) );
        // The refused point leaves the polygon as it was, with the two points added in the loop.
        EXPECT_EQ( node<Tovik::HotSpot>( "last" )->getPolygon().size(), 2u );
        ASSERT_TRUE( run( "c.setOffsetClick(Tovik.vec2f(0, float('inf')))\nc.release()\nc.compile()\n" ) ) << takeOutput();
        // Releasing and compiling the arrow builds its own hot spot again, this time from the
        // infinite offset. The match stops before the coordinates, so it does not depend on how
        // they are printed.
        EXPECT_THAT( takeOutput(), HasSubstr( "HotSpot MainHotSpotArrow: point (" ) );
        EXPECT_TRUE( cursorHotSpot( "c" )->getPolygon().empty() );

        // A point or a cursor that is not anywhere is in no hot spot.
        ASSERT_TRUE( run( "box = square(made(Tovik.HotSpot(), 'box'), 0, 0, 1000)\nscene.layerAppend('Main', box)\nbox.setListener(type('L', (), {'onEnter': staticmethod(record('enter'))})())\nbox.activate()\n"
                          "p.setLocalPosition(Tovik.vec2f(float('nan'), float('nan')))\n" ) );
        // NaN compares false with any bound, so a test that merely rejects what lies outside would
        // let this point in.
        EXPECT_EQ( value( "p.testHotSpot(box)" ), "False" );
        // The box spans 1000 in both directions and covers the cursor's position (205, 110). What
        // keeps the cursor out is that its own hot spot was left without a point.
        picker().update( cursorHotSpot( "c" ) );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_EQ( takeOutput(), "" );
    }
}
