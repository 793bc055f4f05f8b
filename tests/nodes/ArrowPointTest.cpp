/*
 * Checks the arrow node and the point node against real layers, hot spots and the mouse picker.
 * The fixture builds an arrow from an XML snippet and places square hot spots in a two-layer
 * scene, and the tests then drive the nodes and read back positions, children and the picker's
 * traps. Much of it concerns the hot spot an arrow makes when it compiles: where its single point
 * lies, how it survives release and recompile, and what becomes of it when another takes its
 * place. The point tests compare positions on the screen, so camera and layer scrolling decide the
 * outcome. Picking needs an activated scene and arrow before the picker is updated.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Arrow.h"
#include "nodes/HotSpot.h"
#include "nodes/Point.h"
#include "nodes/Sprite.h"

#include "scene/MousePickerSystem.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace TovikTest;
using Tovik::Arrow;
using Tovik::HotSpot;

namespace
{
    // Shared set-up for both node kinds. Nodes come from make, and forget goes with those that a
    // test destroys itself or hands to a layer or another node.
    class ArrowPointTest
        : public NodesTest
    {
    protected:
        // Loads the given XML and sets a 1024 x 768 window, the limits that onMouseMove clamps to.
        // The node is returned without being activated, so a test can still place it or look at
        // what was loaded before a hot spot exists.
        Arrow * arrow( const std::string & _xml = "" )
        {
            Arrow * node = make<Arrow>( "Arrow", "arrow" );
            EXPECT_TRUE( load( *node, _xml ) );
            node->setWindow( Tovik::Resolution( 1024, 768 ) );
            return node;
        }

        // Builds a square whose corner (0, 0) is at the given position, so it extends right and
        // down by the size: position (85, 75) with size 10 covers x 85 to 95 and y 75 to 85. The
        // layer takes it as a child, which is why forget comes first. A test may call this twice
        // and expects both squares in the same scene, so the layers are the same at each call.
        HotSpot * square( const std::string & _layer, const mt::vec2f & _at, float _size, const std::string & _name = "spot" )
        {
            HotSpot * spot = make<HotSpot>( "HotSpot", _name );
            forget( spot );
            spot->addPoint( mt::vec2f( 0.f, 0.f ) );
            spot->addPoint( mt::vec2f( _size, 0.f ) );
            spot->addPoint( mt::vec2f( _size, _size ) );
            spot->addPoint( mt::vec2f( 0.f, _size ) );
            spot->setLocalPosition( _at );
            // Sky has half the scroll factor of Main, so one world position shows at different
            // screen positions on the two once the camera moves.
            scene( { { "Main", mt::vec2f( 1.f, 1.f ) }, { "Sky", mt::vec2f( 0.5f, 0.5f ) } } );
            EXPECT_TRUE( layer( _layer )->addChildren( spot ) );
            return spot;
        }

        // Looks the picker up at each call instead of keeping a pointer, so the tests act on the
        // instance the nodes find through the same holder.
        Tovik::MousePickerSystem & picker()
        {
            return *Tovik::Holder<Tovik::MousePickerSystem>::get();
        }

        // How many of the arrow's children have that name.
        static size_t hotSpotsNamed( Arrow * _arrow, const std::string & _name )
        {
            // Counts instead of stopping at the first match, because the release test has to tell
            // one hot spot from several with the same name.
            size_t count = 0;
            for( Tovik::Node * child : _arrow->getChildrenList() )
            {
                count += child->getName() == _name ? 1 : 0;
            }
            return count;
        }
    };

    // Each coordinate is clamped on its own and both window edges belong to the range. From (10,
    // 10) a move by (-15, 790) would give (-5, 800) and ends at (0, 768), while x = 1024 is still
    // a legal position.
    TEST_F( ArrowPointTest, MovesStayInsideTheWindow )
    {
        // Comparisons with a NaN are false, so a plain clamp could let it through. A NaN that
        // reached the position would also fail the check below, since it is unequal to everything.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            mt::vec2f from;
            mt::vec2f by;
            mt::vec2f to;
        };
        const Case cases[] = {
            { mt::vec2f( 10, 10 ), mt::vec2f( -15, 790 ), mt::vec2f( 0, 768 ) },
            { mt::vec2f( 1000, 0 ), mt::vec2f( 24, 0 ), mt::vec2f( 1024, 0 ) },
            { mt::vec2f( 1024, 0 ), mt::vec2f( 1, -1 ), mt::vec2f( 1024, 0 ) },
            { mt::vec2f( 500, 400 ), mt::vec2f( 1.5f, -2.5f ), mt::vec2f( 501.5f, 397.5f ) },
            // A move that is not a number leaves that coordinate alone.
            { mt::vec2f( 500, 400 ), mt::vec2f( nan, 5 ), mt::vec2f( 500, 405 ) },
        };
        Arrow * node = arrow();
        for( const Case & c : cases )
        {
            // Starts every case from its own position, as one arrow serves them all. The last case
            // leaves it at (500, 405), which the screen position check after the loop relies on.
            node->setLocalPosition( c.from );
            node->onMouseMove( c.by.x, c.by.y );
            EXPECT_EQ( node->getLocalPosition(), c.to ) << c.from.x << "," << c.from.y << " by " << c.by.x << "," << c.by.y;
        }

        // The screen position is the local one, wherever the camera looks.
        player->setCamera2DPosition( mt::vec2f( 900.f, 700.f ) );
        EXPECT_EQ( node->getScreenPosition(), mt::vec2f( 500.f, 405.f ) );
    }

    // The click offset is stored as given but turned into a hot spot point with both signs
    // flipped: offset (10, 20) gives the point (-10, -20) relative to the arrow.
    TEST_F( ArrowPointTest, TheArrowFileGivesTheLookAndTheClickPoint )
    {
        addImage( "Cursor", { FrameDesc::plain( 16.f, 16.f ) } );
        // Only the Arrow element is read.
        Arrow * node = arrow( "<Transformation Value=\"1;0;0;1;70;80\"/>"
            "<Arrow><ClickOffset Value=\"10;20\"/><Node Name=\"look\" Type=\"Sprite\"><ImageMap Name=\"Cursor\"/></Node></Arrow>" );
        // The transformation stands outside the Arrow element, so its 70 and 80 must not reach the
        // position.
        EXPECT_EQ( node->getLocalPosition(), mt::vec2f( 0.f, 0.f ) );
        EXPECT_EQ( node->getOffsetClick(), mt::vec2f( 10.f, 20.f ) );
        ASSERT_TRUE( node->activate() );

        // Read after activate, because the hot spot is made by the compile that activation brings.
        HotSpot * hotspot = node->getCurrentHotSpot();
        ASSERT_NE( hotspot, nullptr );
        EXPECT_EQ( hotspot->getName(), "MainHotSpotArrow" );
        EXPECT_EQ( hotspot->getPolygon(), ( mt::polygon{ mt::vec2f( -10.f, -20.f ) } ) );
        EXPECT_EQ( hotspot->getParent(), node );
        EXPECT_TRUE( hotspot->isActivate() );

        // Name and type are joined so that one comparison covers order, names and types. The hot
        // spot comes after the loaded child and has an empty type.
        std::vector<std::string> children;
        for( Tovik::Node * child : node->getChildrenList() )
        {
            children.push_back( child->getName() + ":" + child->getType() );
        }
        EXPECT_EQ( children, ( std::vector<std::string>{ "look:Sprite", "MainHotSpotArrow:" } ) );
        node->setLocalPosition( mt::vec2f( 100.f, 100.f ) );
        // One draw is the look sprite's quad; the hot spot child adds none.
        EXPECT_EQ( drawFrame( { node } ).size(), 1u );

        // Setting the offset later leaves the point where it is.
        node->setOffsetClick( mt::vec2f( 1.f, 1.f ) );
        EXPECT_EQ( hotspot->getPolygon(), ( mt::polygon{ mt::vec2f( -10.f, -20.f ) } ) );
    }

    // With offset (10, 20) and the arrow at (100, 100) the click point is at (90, 80). That lies
    // in the first square, 85 to 95 by 75 to 85. The second square, 95 to 105 both ways, holds the
    // arrow's own position instead, so picking by position rather than by click point would swap
    // the results.
    TEST_F( ArrowPointTest, TheClickPointIsWhatPicks )
    {
        Arrow * node = arrow( "<Arrow><ClickOffset Value=\"10;20\"/></Arrow>" );
        HotSpot * under = square( "Main", mt::vec2f( 85.f, 75.f ), 10.f, "under" );
        HotSpot * beside = square( "Main", mt::vec2f( 95.f, 95.f ), 10.f, "beside" );
        ASSERT_TRUE( scene().activate() );
        ASSERT_TRUE( node->activate() );
        node->setLocalPosition( mt::vec2f( 100.f, 100.f ) );
        picker().update( node->getCurrentHotSpot() );
        EXPECT_TRUE( under->isPicked() );
        EXPECT_FALSE( beside->isPicked() );
        // The cursor's own hot spot is registered, yet never picked.
        EXPECT_FALSE( node->getCurrentHotSpot()->isPicked() );
    }

    // Release keeps the hot spot, and the next compile takes it up again instead of making
    // another. Otherwise each round would leave one more child and one more trap.
    TEST_F( ArrowPointTest, ACompileAfterAReleaseKeepsOneHotSpot )
    {
        Arrow * node = arrow( "<Arrow><ClickOffset Value=\"3;4\"/></Arrow>" );
        ASSERT_TRUE( node->activate() );
        HotSpot * first = node->getCurrentHotSpot();

        for( int i = 0; i != 3; ++i )
        {
            node->release();
            ASSERT_TRUE( node->activate() );
        }
        // The same object is expected, not just one of the same name, so pointers kept by others
        // stay good over a release.
        EXPECT_EQ( node->getCurrentHotSpot(), first );
        EXPECT_EQ( hotSpotsNamed( node, "MainHotSpotArrow" ), 1u );
        picker().update( node->getCurrentHotSpot() );
        EXPECT_EQ( std::count( picker().getTraps().begin(), picker().getTraps().end(), first ), 1 );
        EXPECT_EQ( picker().getTraps().size(), 1u );

        // The point follows the offset of the new compile.
        node->setOffsetClick( mt::vec2f( 7.f, 8.f ) );
        // Recompiling is what carries a changed offset into the point; it rewrites the existing
        // hot spot, so the old pointer shows (-7, -8).
        node->recompile();
        EXPECT_EQ( first->getPolygon(), ( mt::polygon{ mt::vec2f( -7.f, -8.f ) } ) );
    }

    // Follows the arrow's first hot spot through two replacements: the first only unlinks it, the
    // second destroys it.
    TEST_F( ArrowPointTest, AnAddedHotSpotBecomesTheCurrentOne )
    {
        Arrow * node = arrow();
        ASSERT_TRUE( node->activate() );
        HotSpot * own = node->getCurrentHotSpot();

        HotSpot * added = make<HotSpot>( "HotSpot", "added" );
        forget( added );
        added->addPoint( mt::vec2f( 0.f, 0.f ) );
        node->addHotSpot( added );
        EXPECT_EQ( node->getCurrentHotSpot(), added );
        EXPECT_EQ( added->getParent(), node );
        EXPECT_TRUE( added->isActivate() );

        // The one before is only unlinked: still active and registered, but
        // without a layer never picked.
        EXPECT_EQ( own->getParent(), nullptr );
        // Reading through the old pointer is still valid here, because one unlinked hot spot is
        // kept alive by the arrow.
        EXPECT_TRUE( own->isActivate() );
        picker().update( added );
        EXPECT_EQ( std::count( picker().getTraps().begin(), picker().getTraps().end(), own ), 1 );

        // A compile makes one of its own again; taking that one out as well
        // destroys the first, which could never be picked again.
        ASSERT_TRUE( node->recompile() );
        HotSpot * second = node->getCurrentHotSpot();
        EXPECT_NE( second, added );
        // Made while the first hot spot still exists, so it cannot be given that one's address.
        // The counts below compare addresses only and must not read through the old pointer, whose
        // object is gone by then.
        HotSpot * third = make<HotSpot>( "HotSpot", "third" );
        forget( third );
        node->addHotSpot( third );
        picker().update( third );
        EXPECT_EQ( std::count( picker().getTraps().begin(), picker().getTraps().end(), own ), 0 );
        EXPECT_EQ( std::count( picker().getTraps().begin(), picker().getTraps().end(), second ), 1 );

        // Nothing else holds it: it goes with the arrow, and the picker
        // forgets it with the arrow's other hot spots.
        node->destroy();
        // The arrow has just been destroyed by the test itself, so the fixture must not keep it.
        forget( node );
        EXPECT_EQ( std::count( picker().getTraps().begin(), picker().getTraps().end(), own ), 0 );
        EXPECT_TRUE( picker().getTraps().empty() );
    }

    // The current hot spot has to be a child of the arrow at the moment of asking, whichever way
    // it was added or removed.
    TEST_F( ArrowPointTest, OnlyAChildIsTheCurrentHotSpot )
    {
        Arrow * node = arrow();
        ASSERT_TRUE( node->activate() );

        // A child already: the line of addChildren, and it becomes current.
        HotSpot * child = make<HotSpot>( "HotSpot", "child" );
        ASSERT_TRUE( node->addChildren( child ) );
        // The attempt to add it again fails and is logged, yet the arrow still takes it as current
        // because it is already a child.
        node->addHotSpot( child );
        EXPECT_TRUE( logged( "Node \"arrow\" type \"Arrow\" addChildren failed \"child\" because type \"HotSpot\" is already exist" ) );
        EXPECT_EQ( node->getCurrentHotSpot(), child );

        // Once it leaves the children, however, the arrow has none.
        node->removeChildren( child );
        // The arrow does not fall back on the hot spot it made at activation.
        EXPECT_EQ( node->getCurrentHotSpot(), nullptr );
        forget( child );
        child->destroy();

        // One the arrow lies in cannot be its child, nor its hot spot.
        HotSpot * outer = make<HotSpot>( "HotSpot", "outer" );
        // Puts the arrow inside the hot spot first, so that adding the hot spot to the arrow would
        // close a loop in the tree.
        ASSERT_TRUE( outer->addChildren( node ) );
        node->addHotSpot( outer );
        EXPECT_TRUE( logged( "Node \"arrow\" type \"Arrow\" addChildren failed \"outer\" because it is an ancestor" ) );
        EXPECT_EQ( node->getCurrentHotSpot(), nullptr );
        // Parts the two again, since neither has been taken from the fixture with forget.
        outer->removeChildren( node );
    }

    // Hiding by a script and hiding at the window's edge are separate causes. In "sle" the return
    // of the mouse undoes only the second and the arrow stays hidden; in "slSe" the script shows
    // it while the mouse is outside, and it appears on return.
    TEST_F( ArrowPointTest, HidingFromAScriptOutlastsTheWindowsEdge )
    {
        struct Case
        {
            const char * steps;
            bool hidden;
        };
        // s: hide from a script, S: show from a script, l: mouse left, e: mouse entered.
        const Case cases[] = {
            { "le", false },
            { "l", true },
            { "sle", true },
            { "sleS", false },
            { "slSe", false },
            { "Sl", true },
        };
        Arrow * node = arrow();
        for( const Case & c : cases )
        {
            // Undoes script hiding left by the case before. Whether the mouse was left outside
            // does not matter, as each sequence contains its own l.
            node->hide( false );
            for( const char * step = c.steps; *step != '\0'; ++step )
            {
                switch( *step )
                {
                case 's': node->hide( true ); break;
                case 'S': node->hide( false ); break;
                case 'l': node->onMouseLeave(); break;
                case 'e': node->onMouseEnter(); break;
                }
            }
            EXPECT_EQ( node->isHide(), c.hidden ) << c.steps;
        }
    }

    // The hot spot at (400, 100) on Sky is scrolled by (100, 50), so it shows at x 300 to 350 and
    // y 50 to 100. A point on Main at (525, 175) is scrolled by (200, 100) to (325, 75) and falls
    // inside, although their world positions are far apart.
    TEST_F( ArrowPointTest, APointComparesScreenPositionsAcrossLayers )
    {
        // The camera looks at (200, 100): Main scrolls by that, Sky by half.
        player->setCamera2DPosition( mt::vec2f( 712.f, 484.f ) );
        HotSpot * spot = square( "Sky", mt::vec2f( 400.f, 100.f ), 50.f );

        struct Case
        {
            const char * layer;
            mt::vec2f at;
            bool inside;
        };
        const Case cases[] = {
            // On the screen at (325, 75), where Sky shows the hot spot.
            { "Main", mt::vec2f( 525.f, 175.f ), true },
            // Inside the hot spot's world square, but on the screen at (225, 25).
            { "Main", mt::vec2f( 425.f, 125.f ), false },
            { "Sky", mt::vec2f( 425.f, 125.f ), true },
            { nullptr, mt::vec2f( 325.f, 75.f ), true },
            { nullptr, mt::vec2f( 425.f, 125.f ), false },
        };
        ASSERT_TRUE( scene().activate() );
        for( const Case & c : cases )
        {
            Tovik::Point * point = make<Tovik::Point>( "Point", "point" );
            point->setLocalPosition( c.at );
            // Without a layer there is no scrolling: the point's position counts as its screen
            // position, and the node stays with the fixture.
            if( c.layer != nullptr )
            {
                forget( point );
                ASSERT_TRUE( layer( c.layer )->addChildren( point ) );
            }
            EXPECT_EQ( point->testHotSpot( spot ), c.inside ) << ( c.layer ? c.layer : "no layer" ) << " " << c.at.x << "," << c.at.y;
            // A null hot spot is a plain miss wherever the point is.
            EXPECT_FALSE( point->testHotSpot( nullptr ) );
        }
    }

    // The dot sprite accounts for the one quad and the one outline, so anything drawn by the point
    // itself would raise one of the two counts.
    TEST_F( ArrowPointTest, APointDrawsNothingButItsChildren )
    {
        addImage( "Dot", { FrameDesc::plain( 4.f, 4.f ) } );
        Tovik::Point * point = make<Tovik::Point>( "Point", "point" );
        ASSERT_TRUE( load( *point, "<Node Name=\"dot\" Type=\"Sprite\"><ImageMap Name=\"Dot\"/></Node>" ) );
        point->setLocalPosition( mt::vec2f( 10.f, 10.f ) );
        ASSERT_TRUE( point->activate() );

        // With the box bit set, only the child sprite's quad and its box.
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { point }, 4 );
        size_t quads = 0;
        size_t lines = 0;
        for( const RecordingRenderSystem::Draw & draw : draws )
        {
            // Sorted by primitive type, because the quad is drawn as a triangle list and the box
            // as a line strip; their order is left open.
            quads += draw.type == Tovik::PT_TRIANGLELIST ? 1 : 0;
            lines += draw.type == Tovik::PT_LINESTRIP ? 1 : 0;
        }
        EXPECT_EQ( quads, 1u );
        EXPECT_EQ( lines, 1u );
    }
}
