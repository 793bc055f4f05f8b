/*
 * Checks the 2D transform: how position, origin, scale and angle form the local matrix, how a
 * parent's matrix is joined to it, and how XML attributes fill the same values. Points are row
 * vectors, so the child's matrix applies first and the parent's after it. The composition table
 * pairs two placements with a point and the place where it must land. The other tests look at
 * single rows of the matrix, at the stored direction and the angle derived from it, and at the
 * order in which attributes are applied.
 */
#include "tests/scene/SceneTestSupport.h"

#include "scene/Allocator2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    const float s_pi = 3.14159265358979f;

    ::testing::AssertionResult near( const mt::vec2f & _a, const mt::vec2f & _b )
    {
        // A tolerance is needed because s_pi / 2 is rounded, so its cosine is a tiny number and
        // not zero. Each component must be within it on its own.
        if( std::fabs( _a.x - _b.x ) < 1e-4f && std::fabs( _a.y - _b.y ) < 1e-4f )
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << _a.x << ", " << _a.y << ") vs (" << _b.x << ", " << _b.y << ")";
    }

    struct Placement
    {
        mt::vec2f position;
        mt::vec2f origin;
        mt::vec2f scale;
        float angle;
    };

    // The neutral placement has scale 1; a scale of 0 would collapse every point onto one.
    const Placement s_none = { { 0.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, 0.f };

    // The parent's matrix comes from a real allocator, so its origin, scale and angle follow the
    // same rules as the child's. It is returned by value because the allocator ends with the
    // function.
    mt::mat3f localOf( const Placement & _p )
    {
        Tovik::Allocator2D a;
        a.setLocalPosition( _p.position );
        a.setOrigin( _p.origin );
        a.setScale( _p.scale );
        a.setRotate( _p.angle );
        return a.getLocalMatrix();
    }

    TEST( Allocator2D, AFreshObjectIsTheIdentity )
    {
        Tovik::Allocator2D a;
        EXPECT_EQ( a.getLocalMatrix(), mt::mat3f::identity() );
        EXPECT_EQ( a.getWorldMatrix(), mt::mat3f::identity() );
        EXPECT_EQ( a.getAngle(), 0.f );
        // Still set after the world matrix was read above: reading does not clear the flag,
        // updateWorldMatrix does.
        EXPECT_TRUE( a.isInvalidateWorldMatrix() );
    }

    TEST( Allocator2D, ComposesLocalThenParentWithRowVectors )
    {
        struct Case
        {
            const char * what;
            Placement child;
            Placement parent;
            mt::vec2f point;
            mt::vec2f expected;
        };
        // A point has the origin taken off, is scaled and turned, and is then moved to the
        // position. In "scale about the origin", (6, 5) becomes (1, 0), then (2, 0), then (12,
        // 20). In "child turn then parent scale", (1, 0) turns to (0, 1), moves to (10, 1) and is
        // doubled to (20, 2); the parent scales the child's position as well.
        const Case cases[] = {
            { "identity", s_none, s_none, { 3.f, 4.f }, { 3.f, 4.f } },
            { "origin maps to the position", { { 10.f, 20.f }, { 5.f, 5.f }, { 2.f, 2.f }, 0.f }, s_none, { 5.f, 5.f }, { 10.f, 20.f } },
            { "scale about the origin", { { 10.f, 20.f }, { 5.f, 5.f }, { 2.f, 2.f }, 0.f }, s_none, { 6.f, 5.f }, { 12.f, 20.f } },
            { "quarter turn", { { 0.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, s_pi / 2 }, s_none, { 1.f, 0.f }, { 0.f, 1.f } },
            { "parent translation", { { 10.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, 0.f }, { { 100.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, 0.f }, { 0.f, 0.f }, { 110.f, 0.f } },
            { "parent turns the child's position", { { 10.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, 0.f }, { { 0.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, s_pi / 2 }, { 0.f, 0.f }, { 0.f, 10.f } },
            { "child turn then parent scale", { { 10.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, s_pi / 2 }, { { 0.f, 0.f }, { 0.f, 0.f }, { 2.f, 2.f }, 0.f }, { 1.f, 0.f }, { 20.f, 2.f } },
            { "parent origin", { { 0.f, 0.f }, { 0.f, 0.f }, { 1.f, 1.f }, 0.f }, { { 50.f, 50.f }, { 10.f, 10.f }, { 1.f, 1.f }, 0.f }, { 0.f, 0.f }, { 40.f, 40.f } },
        };
        for( const Case & c : cases )
        {
            Tovik::Allocator2D child;
            child.setLocalPosition( c.child.position );
            child.setOrigin( c.child.origin );
            child.setScale( c.child.scale );
            child.setRotate( c.child.angle );
            const mt::mat3f & world = child.updateWorldMatrix( localOf( c.parent ) );
            EXPECT_TRUE( near( mt::mul_v2_m3( c.point, world ), c.expected ) ) << c.what;
            EXPECT_FALSE( child.isInvalidateWorldMatrix() ) << c.what;
        }
    }

    TEST( Allocator2D, LocalTranslationRowOfTheExample )
    {
        Tovik::Allocator2D a;
        a.setLocalPosition( mt::vec2f( 10.f, 20.f ) );
        a.setOrigin( mt::vec2f( 5.f, 5.f ) );
        a.setScale( mt::vec2f( 2.f, 2.f ) );
        // The last row is the position minus the scaled origin: 10 - 5 * 2 = 0 and 20 - 5 * 2 =
        // 10.
        EXPECT_TRUE( near( a.getLocalMatrix().v2.to_vec2f(), mt::vec2f( 0.f, 10.f ) ) );
    }

    TEST( Allocator2D, AngleAndDirection )
    {
        struct Case
        {
            mt::vec2f direction;
            mt::vec2f stored;
            float angle;
        };
        // The angle is the arc cosine of the stored x, negative when y is below zero, so it lies
        // between -pi and pi. (3, 3) is stored as (0.7071, 0.7071) and gives pi / 4. The tiny
        // vector points along x, yet its angle is almost pi / 2, since its x is kept unnormalised.
        const Case cases[] = {
            { { 0.f, -1.f }, { 0.f, -1.f }, -s_pi / 2 },
            { { -1.f, 0.f }, { -1.f, 0.f }, s_pi },
            { { 0.f, 2.f }, { 0.f, 1.f }, s_pi / 2 },
            { { 3.f, 3.f }, { 0.70710678f, 0.70710678f }, s_pi / 4 },
            // Too short to normalise: kept as given.
            { { 0.0000005f, 0.f }, { 0.0000005f, 0.f }, std::acos( 0.0000005f ) },
        };
        for( const Case & c : cases )
        {
            Tovik::Allocator2D a;
            a.setLocalDirection( c.direction );
            EXPECT_FLOAT_EQ( a.getLocalDirection().x, c.stored.x );
            EXPECT_FLOAT_EQ( a.getLocalDirection().y, c.stored.y );
            EXPECT_NEAR( a.getAngle(), c.angle, 1e-5f );
        }
    }

    TEST( Allocator2D, FixedRotationKeepsItsOwnTurnAndScale )
    {
        Placement parent = { { 100.f, 0.f }, { 0.f, 0.f }, { 2.f, 2.f }, s_pi / 2 };
        Tovik::Allocator2D child;
        child.setFixedRotation( true );
        child.setLocalPosition( mt::vec2f( 10.f, 0.f ) );
        child.setScale( mt::vec2f( 3.f, 3.f ) );

        // The parent's turn and its scale of 2 stay out of the first two rows: the child's own 3
        // remains, not 6. For the translation, (10, 0) is doubled to (20, 0), turned to (0, 20)
        // and moved by (100, 0), which gives (100, 20).
        const mt::mat3f & world = child.updateWorldMatrix( localOf( parent ) );
        EXPECT_TRUE( near( world.v0.to_vec2f(), mt::vec2f( 3.f, 0.f ) ) );
        EXPECT_TRUE( near( world.v1.to_vec2f(), mt::vec2f( 0.f, 3.f ) ) );
        // The translation is carried through the parent as a point.
        EXPECT_TRUE( near( world.v2.to_vec2f(), mt::vec2f( 100.f, 20.f ) ) );
    }

    TEST( Allocator2D, SetLocalMatrixTakesOnlyTheTranslation )
    {
        Tovik::Allocator2D a;
        // The first two rows turn and scale by 5 and 7, so taking over any of that would show in
        // the direction or the scale checked below.
        mt::mat3f m( mt::vec3f( 0.f, 5.f, 0.f ), mt::vec3f( 7.f, 0.f, 0.f ), mt::vec3f( 3.f, 4.f, 1.f ) );
        a.setLocalMatrix( m );
        EXPECT_EQ( a.getLocalPosition(), mt::vec2f( 3.f, 4.f ) );
        EXPECT_EQ( a.getLocalDirection(), mt::vec2f( 1.f, 0.f ) );
        EXPECT_EQ( a.getScale(), mt::vec2f( 1.f, 1.f ) );
    }

    TEST( Allocator2D, TransformationAttributesApplyInTheirOrder )
    {
        struct Case
        {
            const char * xml;
            mt::vec2f position;
        };
        // Both attributes write the position, Value through the last two of its six numbers, so
        // whichever is written later wins.
        const Case cases[] = {
            { "<Transformation Position=\"1;2\" Value=\"1;0;0;1;7;8;\"/>", { 7.f, 8.f } },
            { "<Transformation Value=\"1;0;0;1;7;8;\" Position=\"1;2\"/>", { 1.f, 2.f } },
        };
        for( const Case & c : cases )
        {
            Tovik::Node node;
            ASSERT_TRUE( TovikTest::loadNode( node, c.xml ) );
            EXPECT_EQ( node.getLocalPosition(), c.position ) << c.xml;
        }
    }

    TEST( Allocator2D, LoaderReadsEveryTransformElement )
    {
        Tovik::Node node;
        // The unknown element is passed over without failing the load. The direction (0, 3) is
        // stored at unit length.
        ASSERT_TRUE( TovikTest::loadNode( node,
            "<FixedRotation Value=\"1\"/>"
            "<Transformation Origin=\"5;6\" Direction=\"0;3\" Scale=\"2;4\"/>"
            "<Unknown Value=\"3\"/>" ) );
        EXPECT_TRUE( node.isFixedRotation() );
        EXPECT_EQ( node.getOrigin(), mt::vec2f( 5.f, 6.f ) );
        EXPECT_EQ( node.getLocalDirection(), mt::vec2f( 0.f, 1.f ) );
        EXPECT_EQ( node.getScale(), mt::vec2f( 2.f, 4.f ) );

        // The same node is loaded again, so Rotate and the separate Scale element must replace the
        // earlier direction and scale. The angle 3 is below pi and therefore reads back unchanged.
        ASSERT_TRUE( TovikTest::loadNode( node, "<Transformation Rotate=\"3\"/><Scale Value=\"0.5;0.25\"/>" ) );
        EXPECT_NEAR( node.getAngle(), 3.f, 1e-5f );
        EXPECT_EQ( node.getScale(), mt::vec2f( 0.5f, 0.25f ) );
    }
}
