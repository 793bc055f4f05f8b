/*
 * Tests a polygon that reacts to the cursor, from its geometry up to the script calls it causes.
 * The picker tests place nodes in a scene's layer with script listeners, activate the scene, put
 * an arrow over them and drive the picker by hand. Its update() decides what is entered and left,
 * and its handle calls go to what was picked, so an update must come before input is sent.
 * Listeners append to one event list that takeEvents() returns and empties, so a comparison covers
 * what happened since the last take. The closing tests read recorded draws instead.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Arrow.h"
#include "nodes/HotSpot.h"

#include "scene/MousePickerSystem.h"

#include "resources/ResourceImageDefault.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace TovikTest;
using Tovik::HotSpot;

namespace
{
    // The corners run round the perimeter, starting at the smallest x and y. The order matters:
    // swapping two neighbours would make the edges cross, and the even-odd rule would then give a
    // bow tie instead of a square.
    std::vector<mt::vec2f> s_square( float _x, float _y, float _size )
    {
        return { mt::vec2f( _x, _y ), mt::vec2f( _x + _size, _y ), mt::vec2f( _x + _size, _y + _size ), mt::vec2f( _x, _y + _size ) };
    }

    class HotSpotTest
        : public NodesTest
    {
    protected:
        // The points are in the node's own space and go in before any scale or position is set, so
        // they are stored as given. An empty list gives a node without a polygon, which two of the
        // tests rely on.
        HotSpot * hotspot( const std::string & _name, const std::vector<mt::vec2f> & _points )
        {
            HotSpot * node = make<HotSpot>( "HotSpot", _name );
            for( const mt::vec2f & point : _points )
            {
                node->addPoint( point );
            }
            return node;
        }

        // A hot spot in the scene's layer, listened to under its name.
        HotSpot * placed( const std::string & _name, const std::vector<mt::vec2f> & _points, const std::string & _methods, const std::string & _layer = "Main" )
        {
            // The node is taken off the fixture with forget() before the layer receives it as a
            // child. scene() is called for its effect alone, ahead of the lookup of the layer by
            // name. The checks are EXPECT and not ASSERT because a function that returns a value
            // cannot use googletest's fatal assertions. The scene is not activated here: the
            // caller places all its nodes first and activates them together.
            HotSpot * node = hotspot( _name, _points );
            forget( node );
            scene();
            EXPECT_TRUE( layer( _layer )->addChildren( node ) );
            listen( *node, _name, _methods );
            return node;
        }

        // The cursor: an arrow of the window's size, active, at the point.
        Tovik::Arrow * cursor( const mt::vec2f & _at )
        {
            // The window size and the position are set before the activation. Tests pass the
            // arrow's getCurrentHotSpot() to the picker, so moving the arrow changes what the next
            // update() finds.
            Tovik::Arrow * arrow = make<Tovik::Arrow>( "Arrow", "arrow" );
            arrow->setWindow( Tovik::Resolution( 1024, 768 ) );
            arrow->setLocalPosition( _at );
            EXPECT_TRUE( arrow->activate() );
            return arrow;
        }

        Tovik::MousePickerSystem & picker()
        {
            // The holder's pointer is dereferenced without a check, so a picker system must be set
            // there before this is called.
            return *Tovik::Holder<Tovik::MousePickerSystem>::get();
        }
    };

    TEST_F( HotSpotTest, PointsInsideByTheEvenOddRuleWithoutALayer )
    {
        // A five-pointed star drawn in one stroke: its middle is covered
        // twice and so lies outside.
        std::vector<mt::vec2f> star;
        // Each step turns by two fifths of a circle, 144 degrees, so every stroke skips a
        // neighbouring tip and the edges cross. The start at minus 90 degrees puts the first tip
        // at (0, -100). The inner pentagon reaches about 38 from the centre, so (0, -80) lies in a
        // tip, covered once, while (0, 0) is covered twice.
        for( int i = 0; i != 5; ++i )
        {
            const float angle = -1.5707963f + i * 2.f * 2.f * 3.14159265f / 5.f;
            star.push_back( mt::vec2f( 100.f * std::cos( angle ), 100.f * std::sin( angle ) ) );
        }

        struct Case
        {
            // Printed when a check fails, since the cases share one loop and one source line.
            const char * what;
            std::vector<mt::vec2f> polygon;
            mt::vec2f position;
            mt::vec2f scale;
            mt::vec2f point;
            bool inside;
        };
        // The tested point is in world coordinates. With the position (100, 100) and the scale 2,
        // the square of 10 spans 100 to 120: 119 maps back to 9.5 and is inside, 121 maps back to
        // 10.5 and is outside. Fewer than three points enclose nothing, so even a point lying
        // exactly on the single vertex or on the line between two is outside.
        const Case cases[] = {
            // The left and top edges belong to the square, the right and bottom not.
            { "left edge", s_square( 0, 0, 10 ), mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 0, 5 ), true },
            { "top edge", s_square( 0, 0, 10 ), mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 5, 0 ), true },
            { "right edge", s_square( 0, 0, 10 ), mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 10, 5 ), false },
            { "bottom edge", s_square( 0, 0, 10 ), mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 5, 10 ), false },
            { "middle", s_square( 0, 0, 10 ), mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 5, 5 ), true },
            // The world matrix places the points.
            { "moved and scaled, inside", s_square( 0, 0, 10 ), mt::vec2f( 100, 100 ), mt::vec2f( 2, 2 ), mt::vec2f( 119, 119 ), true },
            { "moved and scaled, outside", s_square( 0, 0, 10 ), mt::vec2f( 100, 100 ), mt::vec2f( 2, 2 ), mt::vec2f( 121, 110 ), false },
            { "moved, the old place", s_square( 0, 0, 10 ), mt::vec2f( 100, 100 ), mt::vec2f( 1, 1 ), mt::vec2f( 5, 5 ), false },
            { "star middle", star, mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 0, 0 ), false },
            { "star tip", star, mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 0, -80 ), true },
            { "no points", {}, mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 0, 0 ), false },
            { "one point", { mt::vec2f( 0, 0 ) }, mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 0, 0 ), false },
            { "two points", { mt::vec2f( 0, 0 ), mt::vec2f( 10, 10 ) }, mt::vec2f( 0, 0 ), mt::vec2f( 1, 1 ), mt::vec2f( 5, 5 ), false },
        };
        for( const Case & c : cases )
        {
            // A fresh node per case keeps one case's points, position and scale from reaching the
            // next.
            HotSpot * node = hotspot( "spot", c.polygon );
            node->setLocalPosition( c.position );
            // The node's scale, not the hot spot's own point scale.
            static_cast<Tovik::Node *>( node )->Allocator2D::setScale( c.scale );
            EXPECT_EQ( node->testPoint( c.point ), c.inside ) << c.what;
            // Without a layer it is never picked, and never picks itself.
            EXPECT_FALSE( node->pick( node ) ) << c.what;
            // All cases use the same node name, so the node is destroyed and forgotten before the
            // next one is made.
            node->destroy();
            forget( node );
        }
    }

    TEST_F( HotSpotTest, TheBoxAndTheScaleOfThePoints )
    {
        HotSpot * node = hotspot( "spot", {} );
        node->setLocalPosition( mt::vec2f( 50.f, 60.f ) );
        // Empty: the box lies at the origin, not at the node.
        EXPECT_EQ( node->getBoundingBox(), mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ) );

        // The box is the points' extent moved by the node's position: x from 50 - 10 to 50 + 10, y
        // from 60 + 0 to 60 + 20.
        node->addPoint( mt::vec2f( -10.f, 0.f ) );
        node->addPoint( mt::vec2f( 10.f, 20.f ) );
        EXPECT_EQ( node->getBoundingBox(), mt::box2f( mt::vec2f( 40.f, 60.f ), mt::vec2f( 60.f, 80.f ) ) );

        // Points added after a scale are multiplied; the scale of (1, 1)
        // gives every point back as it was added.
        node->setScale( mt::vec2f( 2.f, 3.f ) );
        // Only the new point is still unscaled here: (1, 1) becomes (2, 3), beside (-20, 0) and
        // (20, 60) from the earlier two. The box grows with them, to x 50 - 20 to 50 + 20 and y 60
        // + 0 to 60 + 60.
        node->addPoint( mt::vec2f( 1.f, 1.f ) );
        EXPECT_EQ( node->getPolygon(), ( mt::polygon{ mt::vec2f( -20.f, 0.f ), mt::vec2f( 20.f, 60.f ), mt::vec2f( 2.f, 3.f ) } ) );
        EXPECT_EQ( node->getBoundingBox(), mt::box2f( mt::vec2f( 30.f, 60.f ), mt::vec2f( 70.f, 120.f ) ) );
        // A scale replaces the one before it and does not multiply it. If it were applied to the
        // already scaled points, (1, 1) would change nothing and (-20, 0) would stay.
        node->setScale( mt::vec2f( 1.f, 1.f ) );
        EXPECT_EQ( node->getPolygon(), ( mt::polygon{ mt::vec2f( -10.f, 0.f ), mt::vec2f( 10.f, 20.f ), mt::vec2f( 1.f, 1.f ) } ) );

        node->clearPoints();
        EXPECT_TRUE( node->getPolygon().empty() );
        EXPECT_EQ( node->getBoundingBox(), mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ) );
    }

    TEST_F( HotSpotTest, PointsComeFromTheDescriptionAndNonNumbersAreRefused )
    {
        HotSpot * node = make<HotSpot>( "HotSpot", "read" );
        // Only Point elements count, so the (5, 5) under another tag is passed over. One bad
        // coordinate, NaN or infinite, refuses the whole point, but the reading goes on: (0, 40)
        // comes after both bad ones and is still added.
        ASSERT_TRUE( load( *node, "<Point Value=\"0;0\"/><Other Value=\"5;5\"/><Point Value=\"30;0\"/>"
            "<Point Value=\"nan;4\"/><Point Value=\"30;inf\"/><Point Value=\"0;40\"/>" ) );
        EXPECT_EQ( node->getPolygon(), ( mt::polygon{ mt::vec2f( 0.f, 0.f ), mt::vec2f( 30.f, 0.f ), mt::vec2f( 0.f, 40.f ) } ) );
        EXPECT_TRUE( logged( "HotSpot read: point (nan; 4.000000) is not a finite number, not added" ) );
        EXPECT_TRUE( logged( "HotSpot read: point (30.000000; inf) is not a finite number, not added" ) );

        // The same check guards a direct call, not just the description. The polygon stays the
        // triangle (0, 0), (30, 0), (0, 40), and the hit test at (5, 5) still works on it.
        node->addPoint( mt::vec2f( std::numeric_limits<float>::quiet_NaN(), 1.f ) );
        EXPECT_EQ( node->getPolygon().size(), 3u );
        EXPECT_TRUE( node->testPoint( mt::vec2f( 5.f, 5.f ) ) );
    }

    TEST_F( HotSpotTest, ThePickerEntersLeavesAndServesThePicked )
    {
        // One listener description serves both hot spots. The {answer} marks are filled in with
        // what the handlers return to the picker, so a and b differ only in whether they take an
        // event.
        const std::string methods = "onEnter=record('enter'), onLeave=record('leave')"
            ", onHandleMouseButtonEvent=record('button', {answer})"
            ", onHandleKeyEvent=record('key', {answer}), onHandleMouseMove=record('move', {answer})";
        auto with = []( std::string _methods, const char * _answer ) {
            // The search starts from the beginning after each replacement and ends when no mark is
            // left, which needs an answer that does not itself contain the mark. The 8 is the
            // length of "{answer}". The string is taken by value, so methods keeps its marks for
            // the second call.
            for( size_t at = _methods.find( "{answer}" ); at != std::string::npos; at = _methods.find( "{answer}" ) )
            {
                _methods.replace( at, 8, _answer );
            }
            return _methods;
        };
        // a spans x 100 to 200 and b spans x 150 to 250, both with y 100 to 200. The cursor at
        // (175, 150) is in the overlap.
        HotSpot * a = placed( "a", s_square( 100, 100, 100 ), with( methods, "False" ) );
        placed( "b", s_square( 150, 100, 100 ), with( methods, "True" ) );
        ASSERT_TRUE( scene().activate() );
        Tovik::Arrow * arrow = cursor( mt::vec2f( 175.f, 150.f ) );

        // Both overlap the cursor: entered in the order they registered.
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('enter', a), ('enter', b)]" );
        EXPECT_TRUE( a->isPicked() );
        // In a layer and overlapping itself, it still never picks itself.
        EXPECT_TRUE( a->pick( arrow->getCurrentHotSpot() ) );
        EXPECT_FALSE( a->pick( a ) );

        // a answers False, so b is asked too and takes it.
        EXPECT_TRUE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 1, true ) );
        EXPECT_TRUE( picker().handleKeyEvent( arrow->getCurrentHotSpot(), 30, 97, false ) );
        EXPECT_TRUE( picker().handleMouseMove( arrow->getCurrentHotSpot(), 1.5f, -2.5f, 120 ) );
        EXPECT_EQ( takeEvents(), "[('button', a, 1, 1), ('button', b, 1, 1), ('key', a, 30, 97, 0), ('key', b, 30, 97, 0)"
            ", ('move', a, 1.5, -2.5, 120), ('move', b, 1.5, -2.5, 120)]" );

        // Off a, still on b.
        arrow->onMouseMove( 60.f, 0.f );
        // onMouseMove() takes a distance, not a place: x is now 175 + 60 = 235, past a's right
        // edge at 200 but short of b's at 250.
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('leave', a)]" );
        EXPECT_FALSE( a->isPicked() );
        EXPECT_TRUE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, false ) );
        EXPECT_EQ( takeEvents(), "[('button', b, 0, 0)]" );

        // Off both.
        arrow->onMouseMove( 0.f, 200.f );
        // y is now 150 + 200 = 350, below both squares. With nothing picked, the event that
        // follows reaches no listener and is reported as not taken.
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('leave', b)]" );
        EXPECT_FALSE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, true ) );
        EXPECT_EQ( takeEvents(), "[]" );
    }

    TEST_F( HotSpotTest, AnswersOtherThanTrueOrFalse )
    {
        // None is logged and answers false; a missing method answers false
        // silently; so do a script error and an answer that is not True or
        // False; only b takes the event.
        exec( "def fail(*args):\n"
              "    raise RuntimeError('broken')\n" );
        // All five cover the same square, and b comes last. It can take the click only if each of
        // the four before it was treated as having answered false, so its record proves that none
        // of them ended the round.
        placed( "none", s_square( 0, 0, 50 ), "onHandleMouseButtonEvent=record('none')" );
        placed( "silent", s_square( 0, 0, 50 ), "onEnter=record('enter')" );
        placed( "broken", s_square( 0, 0, 50 ), "onHandleMouseButtonEvent=fail" );
        // The integer 1 is true in a Python condition but is not the object True, so it does not
        // take the event.
        placed( "one", s_square( 0, 0, 50 ), "onHandleMouseButtonEvent=record('one', 1)" );
        placed( "b", s_square( 0, 0, 50 ), "onHandleMouseButtonEvent=record('b', True)" );
        ASSERT_TRUE( scene().activate() );
        Tovik::Arrow * arrow = cursor( mt::vec2f( 25.f, 25.f ) );
        picker().update( arrow->getCurrentHotSpot() );
        // Drops the enter record of "silent", so that the comparison below holds button events
        // alone.
        takeEvents();

        // A listener without "onEnter" is picked all the same.
        EXPECT_TRUE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 2, true ) );
        EXPECT_EQ( takeEvents(), "[('none', none, 2, 1), ('one', one, 2, 1), ('b', b, 2, 1)]" );
        EXPECT_TRUE( logged( "Error: Event \"13\" must have return [True/False] value" ) );
        const std::string output = takeScriptOutput();
        EXPECT_NE( output.find( "broken" ), std::string::npos ) << output;
    }

    TEST_F( HotSpotTest, InputBlockedOrSwitchedOffEndsThePick )
    {
        struct Case
        {
            const char * what;
            // The two actions of a case must undo each other, because the same hot spot, scene and
            // cursor serve every case in turn.
            std::function<void( HotSpot * )> off;
            std::function<void( HotSpot * )> on;
        };
        const Case cases[] = {
            { "scene blocks input", [this]( HotSpot * ) { scene().blockInput( true ); }, [this]( HotSpot * ) { scene().blockInput( false ); } },
            { "disabled", []( HotSpot * _s ) { _s->disable(); }, []( HotSpot * _s ) { _s->enable(); } },
            { "layer disabled", [this]( HotSpot * ) { layer( "Main" )->disable(); }, [this]( HotSpot * ) { layer( "Main" )->enable(); } },
            { "not updatable", []( HotSpot * _s ) { _s->setUpdatable( false ); }, []( HotSpot * _s ) { _s->setUpdatable( true ); } },
        };
        HotSpot * spot = placed( "s", s_square( 0, 0, 50 ), "onEnter=record('enter'), onLeave=record('leave')"
            ", onHandleMouseButtonEvent=record('button', True)" );
        ASSERT_TRUE( scene().activate() );
        Tovik::Arrow * arrow = cursor( mt::vec2f( 25.f, 25.f ) );
        for( const Case & c : cases )
        {
            // From the second case on, this enter also proves that the previous case's "on" action
            // brought the hot spot back.
            picker().update( arrow->getCurrentHotSpot() );
            EXPECT_EQ( takeEvents(), "[('enter', s)]" ) << c.what;

            // Switched off: no input, and left at the next update.
            c.off( spot );
            // The pick ends in two steps. Until the next update the hot spot has not been told
            // that it was left, but it is already inactive for the picker and gets no input. The
            // record read after the update holds the leave alone, so the click did not reach the
            // listener.
            EXPECT_FALSE( spot->_pickerActive() ) << c.what;
            EXPECT_FALSE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, true ) ) << c.what;
            picker().update( arrow->getCurrentHotSpot() );
            EXPECT_EQ( takeEvents(), "[('leave', s)]" ) << c.what;
            c.on( spot );
        }
    }

    TEST_F( HotSpotTest, ADeactivatedHotSpotIsLeftAtTheNextUpdate )
    {
        HotSpot * spot = placed( "s", s_square( 0, 0, 50 ), "onEnter=record('enter'), onLeave=record('leave')"
            ", onHandleMouseButtonEvent=record('button', True)" );
        ASSERT_TRUE( scene().activate() );
        Tovik::Arrow * arrow = cursor( mt::vec2f( 25.f, 25.f ) );
        picker().update( arrow->getCurrentHotSpot() );
        takeEvents();

        // isPicked() turns false at once, while the leave call waits for the next update. In
        // between, a click is not taken and nothing is recorded.
        spot->deactivate();
        EXPECT_FALSE( spot->isPicked() );
        EXPECT_FALSE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, true ) );
        EXPECT_EQ( takeEvents(), "[]" );
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('leave', s)]" );

        // Activated again under the cursor: entered again.
        ASSERT_TRUE( spot->activate() );
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('enter', s)]" );
        EXPECT_TRUE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, true ) );

        // Recompiled within one frame: left and entered anew.
        takeEvents();
        // The cursor has not moved, yet the hot spot is not treated as picked without
        // interruption: a single update both closes the old pick and opens a new one, in that
        // order.
        spot->recompile();
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('leave', s), ('enter', s)]" );
        EXPECT_TRUE( spot->isPicked() );
    }

    TEST_F( HotSpotTest, AHotSpotDestroyedWhilePickedIsNeverCalledAgain )
    {
        // A click that destroys what was clicked, as a scene switch does.
        exec( "def click(*args):\n"
              "    events.append(('click',) + args)\n"
              "    TovikTestNodes.destroyVictim()\n"
              "    return True\n" );
        // Placed first, so it is asked first. Its click destroys it and also takes the event,
        // which is why "after" is entered but records no button event.
        HotSpot * doomed = placed( "doomed", s_square( 0, 0, 50 ), "onEnter=record('enter'), onLeave=record('leave'), onHandleMouseButtonEvent=click" );
        HotSpot * after = placed( "after", s_square( 0, 0, 50 ), "onEnter=record('enter'), onLeave=record('leave'), onHandleMouseButtonEvent=record('after', True)" );
        ASSERT_TRUE( scene().activate() );
        Tovik::Arrow * arrow = cursor( mt::vec2f( 25.f, 25.f ) );
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('enter', doomed), ('enter', after)]" );

        // The script's destroyVictim() acts on this pointer, so it must be set before the click.
        // It is null afterwards, which shows that the destruction ran inside the handler.
        victim() = doomed;
        EXPECT_TRUE( picker().handleMouseButtonEvent( arrow->getCurrentHotSpot(), 0, true ) );
        EXPECT_EQ( victim(), nullptr );
        EXPECT_EQ( takeEvents(), "[('click', doomed, 0, 1)]" );
        // The destroyed node has left the picked list without waiting for an update; the one
        // remaining entry is "after".
        EXPECT_EQ( picker().getPicked().size(), 1u );

        // The next update leaves the survivor only; nothing touches the dead one.
        arrow->onMouseMove( 300.f, 0.f );
        // The cursor is now at x 25 + 300 = 325, outside the square of 50. A leave for "doomed"
        // would show up here if the picker still held it.
        picker().update( arrow->getCurrentHotSpot() );
        EXPECT_EQ( takeEvents(), "[('leave', after)]" );
        EXPECT_TRUE( picker().getPicked().empty() );
        (void)after;
    }

    TEST_F( HotSpotTest, GlobalHandlersGetEveryEventBeforeTheScene )
    {
        HotSpot * spot = placed( "g", s_square( 0, 0, 10 ), "onGlobalHandleMouseButtonEvent=record('button', True)"
            ", onGlobalHandleMouseMove=record('move', False), onGlobalHandleKeyEvent=record('key', True)" );
        ASSERT_TRUE( scene().activate() );

        // Enabling twice registers once. A second entry would deliver each event twice to the same
        // listener.
        spot->enableGlobalMouseEvent( true );
        spot->enableGlobalMouseEvent( true );
        spot->enableGlobalKeyEvent( true );
        EXPECT_EQ( player->getGlobalMouseHandlers().size(), 1u );
        EXPECT_EQ( player->getGlobalKeyHandlers().size(), 1u );

        // Wherever the cursor is.
        EXPECT_TRUE( player->handleMouseButtonEvent( 3, false ) );
        EXPECT_FALSE( player->handleMouseMove( 7.f, 8.f, -1 ) );
        EXPECT_TRUE( player->handleKeyEvent( 57, 32, true ) );
        EXPECT_EQ( takeEvents(), "[('button', g, 3, 0), ('move', g, 7.0, 8.0, -1), ('key', g, 57, 32, 1)]" );

        // The scene's input block leaves them their events.
        scene().blockInput( true );
        EXPECT_TRUE( player->handleMouseButtonEvent( 4, true ) );
        EXPECT_TRUE( player->handleKeyEvent( 28, 13, true ) );
        EXPECT_EQ( takeEvents(), "[('button', g, 4, 1), ('key', g, 28, 13, 1)]" );
        scene().blockInput( false );

        // The key set and the mouse set are separate: this empties the first and leaves the mouse
        // registration for the release below to remove.
        spot->enableGlobalKeyEvent( false );
        EXPECT_TRUE( player->getGlobalKeyHandlers().empty() );

        // A release leaves the player's sets; a new compile needs a new call.
        spot->release();
        EXPECT_TRUE( player->getGlobalMouseHandlers().empty() );
        ASSERT_TRUE( spot->activate() );
        EXPECT_TRUE( player->getGlobalMouseHandlers().empty() );

        // Destroyed while registered: gone from the sets too.
        spot->enableGlobalMouseEvent( true );
        spot->destroy();
        EXPECT_TRUE( player->getGlobalMouseHandlers().empty() );
    }

    TEST_F( HotSpotTest, TheDebugOutlineIsDrawnWithWhitePixel )
    {
        // The white pixel the game makes at its start.
        ResourceFactoryParam params;
        params.name = "WhitePixel";
        Tovik::ResourceImageDefault * white = new Tovik::ResourceImageDefault( params );
        white->addImagePath( "CreateImage" );
        // Registered before the scene is activated, because the outlines take their references to
        // it during activation.
        ASSERT_TRUE( resources->registerResource( white ) );

        HotSpot * spot = placed( "o", { mt::vec2f( 0, 0 ), mt::vec2f( 40, 0 ), mt::vec2f( 0, 30 ) }, "" );
        spot->setLocalPosition( mt::vec2f( 100.f, 50.f ) );
        ASSERT_TRUE( scene().activate() );
        // The outline's, and the box outlines' of the scene and the hot spot.
        EXPECT_EQ( white->countReference(), 3u );
        ASSERT_NE( white->getImage( 0 ), nullptr );

        auto outline = [this, spot]( unsigned int _mask ) {
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { spot }, _mask );
            for( const RecordingRenderSystem::Draw & draw : draws )
            {
                // Three points give four indices, as the line strip returns to its first point.
                // The count picks this draw out of the frame. If there is none, an empty record is
                // returned and the checks on it fail.
                if( draw.indexCount == 4 )
                {
                    return draw;
                }
            }
            return RecordingRenderSystem::Draw();
        };

        // Nothing without the bit of value 1.
        EXPECT_TRUE( drawFrame( { spot }, 0 ).empty() );

        RecordingRenderSystem::Draw draw = outline( 1 );
        EXPECT_EQ( draw.type, Tovik::PT_LINESTRIP );
        EXPECT_EQ( draw.textures[0], white->getImage( 0 ) );
        EXPECT_EQ( draw.textureFactor, 0xFFFF0000u );
        // One and zero replace what is on the screen, so the outline is not mixed with the picture
        // under it.
        EXPECT_EQ( draw.blendSrc, Tovik::BF_ONE );
        EXPECT_EQ( draw.blendDst, Tovik::BF_ZERO );
        std::vector<DrawnVertex> line = drawnVertices( draw );
        ASSERT_EQ( line.size(), 4u );
        // The points (0, 0), (40, 0) and (0, 30) moved by the node's (100, 50), then the first
        // again to close the line.
        const float expected[4][2] = { { 100, 50 }, { 140, 50 }, { 100, 80 }, { 100, 50 } };
        for( int i = 0; i != 4; ++i )
        {
            EXPECT_EQ( line[i].x, expected[i][0] ) << i;
            EXPECT_EQ( line[i].y, expected[i][1] ) << i;
        }

        // It follows the node and its points, and turns yellow while picked.
        spot->setLocalPosition( mt::vec2f( 0.f, 0.f ) );
        spot->addPoint( mt::vec2f( -10.f, 10.f ) );
        // Called directly, without a picker or a cursor: the colour depends on the hot spot's own
        // picked state.
        spot->onEnter();
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { spot }, 1 );
        ASSERT_EQ( draws.size(), 1u );
        EXPECT_EQ( draws[0].textureFactor, 0xFFFFFF00u );
        line = drawnVertices( draws[0] );
        // Four points and the closing one. Index 3 is the point just added, at x -10, and index 4
        // is the first point again.
        ASSERT_EQ( line.size(), 5u );
        EXPECT_EQ( line[1].x, 40.f );
        EXPECT_EQ( line[3].x, -10.f );
        EXPECT_EQ( line[4].x, 0.f );
        spot->onLeave();
        EXPECT_EQ( drawFrame( { spot }, 1 ).at( 0 ).textureFactor, 0xFFFF0000u );

        // The node's own box outline is textured with it as well.
        draws = drawFrame( { spot }, 4 );
        ASSERT_EQ( draws.size(), 1u );
        EXPECT_EQ( draws[0].textures[0], white->getImage( 0 ) );

        // Every reference goes back: the outline's at release, the box
        // outline's at deactivation.
        scene().release();
        EXPECT_EQ( white->countReference(), 0u );
        // A second round shows that activation and release stay balanced when repeated, and that
        // no reference is left over from the first.
        ASSERT_TRUE( scene().activate() );
        scene().release();
        EXPECT_EQ( white->countReference(), 0u );
    }

    TEST_F( HotSpotTest, WithoutWhitePixelTheOutlineDrawsUntextured )
    {
        HotSpot * spot = placed( "o", s_square( 0, 0, 10 ), "" );
        ASSERT_TRUE( scene().activate() );
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { spot }, 1 );
        ASSERT_EQ( draws.size(), 1u );
        EXPECT_EQ( draws[0].textures[0], nullptr );

        // A resource of another kind under the name is not kept.
        scene().release();
        // The scene is released first so that the next activation looks the name up again and
        // finds the animation. The outline needs an image, so it goes on drawing without a
        // texture.
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"WhitePixel\" Type=\"ResourceAnimation\"/>" ), nullptr );
        ASSERT_TRUE( scene().activate() );
        Tovik::ResourceReference * impostor = resources->getResource( "WhitePixel" );
        // getResource() takes a reference of its own, so a count of 1 is the test's alone and the
        // activated scene holds none. The test gives its reference back right after.
        EXPECT_EQ( impostor->countReference(), 1u );
        resources->releaseResource( impostor );
        EXPECT_EQ( drawFrame( { spot }, 1 ).at( 0 ).textures[0], nullptr );
    }
}
