/*
 * Walks a Track node along lists of points and checks, after each update, where it stands, which
 * way it faces and whether it still moves. A test builds its node with track(), activates it,
 * feeds it frame times in milliseconds and reads the result as one line of text from pose(). Place
 * and progress carry over from one update to the next, so the expectations within a test hold only
 * in the order written. Points added on the way, segments of no length and paths too short to have
 * a segment are covered as well.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Track.h"

#include <cmath>
#include <sstream>

using namespace TovikTest;
using Tovik::Track;

namespace
{
    class TrackTest
        : public NodesTest
    {
    protected:
        // Only builds the node: the caller can still set a place or a facing before it activates
        // the track. An empty list is allowed and gives a track with no segment.
        Track * track( const std::vector<mt::vec2f> & _points, float _speed )
        {
            Track * node = make<Track>( "Track", "track" );
            for( const mt::vec2f & point : _points )
            {
                node->addPoint( point );
            }
            node->setSpeedMove( _speed );
            return node;
        }

        // Where the node stands and faces, rounded to thousandths.
        static std::string pose( const Track & _track )
        {
            // Adding 0.f turns a negative zero into a plain one. Without it -0.0001 would round to
            // -0 and print as "-0", which does not match an expected "0".
            auto round = []( float _value ) { return std::round( _value * 1000.f ) / 1000.f + 0.f; };
            const mt::vec2f & at = _track.getLocalPosition();
            const mt::vec2f & facing = _track.getLocalDirection();
            std::ostringstream text;
            text << "(" << round( at.x ) << ", " << round( at.y ) << ") facing (" << round( facing.x ) << ", " << round( facing.y ) << ")"
                 << ( _track.isMoved() ? "" : " stopped" );
            return text.str();
        }
    };

    TEST_F( TrackTest, TheNodeWalksItsSpeedTimesTheFrameTimeAlongTheSegments )
    {
        Track * node = track( { mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 0.f ), mt::vec2f( 100.f, 50.f ), mt::vec2f( 40.f, 50.f ) }, 0.1f );
        EXPECT_EQ( node->getType(), "Track" );
        EXPECT_EQ( node->getSpeedMove(), 0.1f );
        // A place off the path, so that the (0, 0) expected below can only come from the
        // activation.
        node->setLocalPosition( mt::vec2f( 7.f, 7.f ) );
        ASSERT_TRUE( node->activate() );
        // Activation puts it on the first segment's start.
        EXPECT_EQ( pose( *node ), "(0, 0) facing (1, 0)" );

        struct Frame
        {
            float ms;
            const char * pose;
        };
        // One node walks all the rows, each from where the row before left it. At speed 0.1 a
        // frame of 500 ms is a step of 50. The first 1000 ms row asks for a step of 100 with only
        // about 31.1 left from (48.31, 20) to (40, 50), so it ends the path.
        const Frame frames[] = {
            { 500.f, "(50, 0) facing (1, 0)" },
            // Past a corner it goes on from where it was, along the next
            // segment, by what is left of the step (70 - 50).
            { 700.f, "(50, 20) facing (0, 1)" },
            // 58.31 to the second corner, then 1.69 along the last segment,
            // parallel to it.
            { 600.f, "(48.31, 20) facing (-1, 0)" },
            { 0.f, "(48.31, 20) facing (-1, 0)" },
            // Further than the path goes: exactly on the last point, stopped.
            { 1000.f, "(40, 50) facing (-1, 0) stopped" },
            { 1000.f, "(40, 50) facing (-1, 0) stopped" },
        };
        for( const Frame & frame : frames )
        {
            node->update( frame.ms );
            EXPECT_EQ( pose( *node ), frame.pose ) << frame.ms;
        }

        // Started again it stays until an activation puts it back on the start.
        node->start();
        // The path is used up, so this step of 10 moves nothing; only the "stopped" is gone from
        // the text, because start() makes isMoved() true again.
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(40, 50) facing (-1, 0)" );
        node->deactivate();
        ASSERT_TRUE( node->activate() );
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(10, 0) facing (1, 0)" );

        // Stopped, it keeps its place.
        node->stop();
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(10, 0) facing (1, 0) stopped" );
    }

    TEST_F( TrackTest, PointsAddedWhileItWalksExtendThePath )
    {
        Track * node = track( { mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ) }, 0.1f );
        ASSERT_TRUE( node->activate() );
        node->update( 50.f );
        EXPECT_EQ( pose( *node ), "(5, 0) facing (1, 0)" );
        // Added with 5 units still to go to the corner. The next step of 10 spends those 5, then
        // goes the other 5 along the new segment from (5, 0), which gives (5, 5) and not (10, 5).
        node->addPoint( mt::vec2f( 10.f, 10.f ) );
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(5, 5) facing (0, 1)" );
        // The last point is 7.07 away from (5, 5), less than the step of 10, so the node lands on
        // it exactly and stops.
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(10, 10) facing (0, 1) stopped" );
    }

    TEST_F( TrackTest, AStepEndingOnACornerStaysOnItsSegmentAndASpeedOfZeroOnlyTurns )
    {
        Track * node = track( { mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ), mt::vec2f( 10.f, 10.f ) }, 0.f );
        ASSERT_TRUE( node->activate() );
        // Turned off the path after the activation, so the facing (1, 0) has to come from the
        // update, although its step is 0.
        node->setLocalDirection( mt::vec2f( 0.f, -1.f ) );
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(0, 0) facing (1, 0)" );

        node->setSpeedMove( 0.1f );
        // A step of 0.1 * 100 = 10 is just the length of the first segment: the corner is reached
        // but not passed, so the facing is still that segment's.
        node->update( 100.f );
        EXPECT_EQ( pose( *node ), "(10, 0) facing (1, 0)" );
        // No distance left: the next update moves on to the next segment.
        node->update( 50.f );
        EXPECT_EQ( pose( *node ), "(10, 5) facing (0, 1)" );
    }

    TEST_F( TrackTest, SegmentsOfNoLengthAreWalkedPastAndNeverTurnTheNode )
    {
        struct Case
        {
            const char * what;
            std::vector<mt::vec2f> points;
            float speed;
            std::vector<float> frames;
            const char * pose;
        };
        // In the first case 1000 ms at 0.01 end on (10, 0), and the 500 ms after it must skip the
        // empty segment and go 5 along the one behind it. In the last case there is no direction
        // to take at all, so the node keeps the (1, 0) it had and stops at the first update.
        const Case cases[] = {
            { "in the middle", { mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ), mt::vec2f( 10.f, 0.f ), mt::vec2f( 10.f, 10.f ) }, 0.01f,
              { 1000.f, 500.f }, "(10, 5) facing (0, 1)" },
            { "at the start, not moving", { mt::vec2f( 5.f, 5.f ), mt::vec2f( 5.f, 5.f ), mt::vec2f( 5.f, 9.f ) }, 0.f,
              { 100.f }, "(5, 5) facing (0, 1)" },
            { "at the end", { mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 8.f ), mt::vec2f( 0.f, 8.f ) }, 0.01f,
              { 800.f, 10.f }, "(0, 8) facing (0, 1) stopped" },
            { "every one", { mt::vec2f( 3.f, 3.f ), mt::vec2f( 3.f, 3.f ), mt::vec2f( 3.f, 3.f ) }, 1.f,
              { 16.f }, "(3, 3) facing (1, 0) stopped" },
        };
        for( const Case & c : cases )
        {
            Track * node = track( c.points, c.speed );
            ASSERT_TRUE( node->activate() );
            for( float ms : c.frames )
            {
                node->update( ms );
                const mt::vec2f & at = node->getLocalPosition();
                const mt::vec2f & facing = node->getLocalDirection();
                // Checked after every frame, since dividing by a segment length of zero would give
                // NaN or infinity, which later updates would carry along.
                ASSERT_TRUE( std::isfinite( at.x ) && std::isfinite( at.y ) && std::isfinite( facing.x ) && std::isfinite( facing.y ) ) << c.what;
            }
            EXPECT_EQ( pose( *node ), c.pose ) << c.what;
            node->destroy();
            forget( node );
        }
    }

    TEST_F( TrackTest, ATrackWithoutASegmentKeepsItsPlaceAndReadsNoDescription )
    {
        for( size_t count : { 0u, 1u } )
        {
            // Holds no point or a single one. The lone point (50, 60) must not draw the node away
            // from (5, 6).
            Track * node = track( std::vector<mt::vec2f>( count, mt::vec2f( 50.f, 60.f ) ), 1.f );
            node->setLocalPosition( mt::vec2f( 5.f, 6.f ) );
            ASSERT_TRUE( node->activate() );
            node->update( 100.f );
            EXPECT_EQ( pose( *node ), "(5, 6) facing (1, 0)" ) << count;
            // The base node's timed changes still run.
            node->moveTo( 100.f, mt::vec2f( 15.f, 6.f ) );
            // Half of the 100 ms have passed, so x is halfway from 5 to 15.
            node->update( 50.f );
            EXPECT_EQ( pose( *node ), "(10, 6) facing (1, 0)" ) << count;
            node->destroy();
            forget( node );
        }

        // Not even the node's own elements: no place, no child.
        Track * described = make<Track>( "Track", "described" );
        // Leaving the elements unread still counts as success: load() returns true.
        EXPECT_TRUE( load( *described, "<Transformation Value=\"1;0;0;1;5;5\"/><Enable Value=\"0\"/>"
            "<Node Name=\"Rider\" Type=\"Sprite\"><ImageMap Name=\"Ball\"/></Node>" ) );
        EXPECT_EQ( described->getLocalPosition(), mt::vec2f( 0.f, 0.f ) );
        EXPECT_TRUE( described->isEnable() );
        EXPECT_TRUE( described->getChildrenList().empty() );
    }
}
