/*
 * Checks the 3D transform: the axes built from a direction, moving and scaling, the flag that
 * decides on a rebuild, and the loader. Changes go into the local matrix and raise the flag, while
 * the world matrix keeps its old value until updateMatrix3D is called with the parent's matrix. In
 * the local matrix, row 0 is the strafe axis, row 2 the direction and row 3 the position.
 */
#include "tests/scene/SceneTestSupport.h"

#include "scene/Allocator3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    ::testing::AssertionResult near( const mt::vec3f & _a, const mt::vec3f & _b )
    {
        if( std::fabs( _a.x - _b.x ) < 1e-5f && std::fabs( _a.y - _b.y ) < 1e-5f && std::fabs( _a.z - _b.z ) < 1e-5f )
        {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << _a.x << ", " << _a.y << ", " << _a.z << ") vs ("
            << _b.x << ", " << _b.y << ", " << _b.z << ")";
    }

    // Counts the rebuilds of its world matrix.
    class CountingAllocator3D
        : public Tovik::Allocator3D
    {
    public:
        int rebuilds = 0;

    protected:
        // Runs when updateMatrix3D really rebuilds, not on every call to it. The base version is
        // not called, and the world positions below still come out right, so the matrix product
        // does not depend on this hook.
        void _updateMatrix3D() override
        {
            ++rebuilds;
        }
    };

    // The offset sits in the last row, as row vectors need it.
    mt::mat4f translation( float _x, float _y, float _z )
    {
        mt::mat4f m = mt::mat4f::identity();
        m.v3 = mt::vec4f( _x, _y, _z, 1.f );
        return m;
    }

    TEST( Allocator3D, AFreshObjectIsTheIdentity )
    {
        Tovik::Allocator3D a;
        EXPECT_EQ( a.getLocalMatrix3D(), mt::mat4f::identity() );
        EXPECT_EQ( a.getWorldMatrix3D(), mt::mat4f::identity() );
        EXPECT_TRUE( near( a.getWorldPosition3D(), mt::vec3f( 0.f, 0.f, 0.f ) ) );
        EXPECT_FALSE( a.isChangePivot3D() );
    }

    TEST( Allocator3D, DirectionBuildsTheAxesAboutTheFixedUp )
    {
        struct Case
        {
            mt::vec3f direction;
            mt::vec3f row2;
            mt::vec3f row0;
            mt::vec3f row1;
        };
        // The direction is brought to unit length, and row 0 is the cross product of the up axis
        // (0, 1, 0) with it: for (1, 0, 0) that is (0, 0, -1).
        const Case cases[] = {
            { { 0.f, 0.f, 5.f }, { 0.f, 0.f, 1.f }, { 1.f, 0.f, 0.f }, { 0.f, 1.f, 0.f } },
            { { 1.f, 0.f, 0.f }, { 1.f, 0.f, 0.f }, { 0.f, 0.f, -1.f }, { 0.f, 1.f, 0.f } },
        };
        for( const Case & c : cases )
        {
            Tovik::Allocator3D a;
            // Set before the direction, to show that building the axes leaves the position row
            // alone.
            a.setLocalPosition3D( mt::vec3f( 1.f, 2.f, 3.f ) );
            a.setDirection3D( c.direction );
            EXPECT_TRUE( near( a.getLocalDirection3D(), c.row2 ) );
            EXPECT_TRUE( near( a.getLocalStrafe3D(), c.row0 ) );
            EXPECT_TRUE( near( a.getLocalMatrix3D().v1.to_vec3f(), c.row1 ) );
            EXPECT_TRUE( near( a.getLocalPosition3D(), mt::vec3f( 1.f, 2.f, 3.f ) ) );
            EXPECT_TRUE( a.isChangePivot3D() );
        }
    }

    TEST( Allocator3D, DegenerateDirectionsGiveUsableAxes )
    {
        Tovik::Allocator3D zero;
        // A zero vector has no direction to normalise, so the axes must stay as they were.
        zero.setDirection3D( mt::vec3f( 0.f, 0.f, 0.f ) );
        EXPECT_EQ( zero.getLocalMatrix3D(), mt::mat4f::identity() );

        Tovik::Allocator3D up;
        // This is parallel to the fixed up axis, so their cross product is zero and normalising it
        // would divide by zero. The loop asks for unit rows without NaN; only the direction row
        // has a prescribed value.
        up.setDirection3D( mt::vec3f( 0.f, 2.f, 0.f ) );
        const mt::mat4f & m = up.getLocalMatrix3D();
        for( int i = 0; i != 3; ++i )
        {
            EXPECT_FALSE( std::isnan( m[i].x ) || std::isnan( m[i].y ) || std::isnan( m[i].z ) );
            EXPECT_NEAR( mt::length_v3( m[i].to_vec3f() ), 1.f, 1e-5f );
        }
        EXPECT_TRUE( near( up.getLocalDirection3D(), mt::vec3f( 0.f, 1.f, 0.f ) ) );
    }

    TEST( Allocator3D, TheWorldMatrixIsRebuiltOnlyWhenThePivotFlagIsSet )
    {
        CountingAllocator3D a;
        a.translate3D( mt::vec3f( 1.f, 0.f, 0.f ) );
        a.translate3D( mt::vec3f( 0.f, 2.f, 0.f ) );
        // The two moves have added up in the local matrix, but no update has carried them into the
        // world matrix yet.
        EXPECT_TRUE( near( a.getWorldPosition3D(), mt::vec3f( 0.f, 0.f, 0.f ) ) );

        a.updateMatrix3D( translation( 10.f, 0.f, 0.f ) );
        EXPECT_EQ( a.rebuilds, 1 );
        EXPECT_FALSE( a.isChangePivot3D() );
        // The local (1, 2, 0) plus the parent's (10, 0, 0).
        EXPECT_TRUE( near( a.getWorldPosition3D(), mt::vec3f( 11.f, 2.f, 0.f ) ) );

        // A new parent alone does not reach an object whose flag is clear.
        a.updateMatrix3D( translation( 50.f, 0.f, 0.f ) );
        EXPECT_EQ( a.rebuilds, 1 );
        EXPECT_TRUE( near( a.getWorldPosition3D(), mt::vec3f( 11.f, 2.f, 0.f ) ) );

        // When only the parent has moved, the flag has to be raised by hand before the update;
        // then 50 + 1 gives the 51 below.
        a.changePivot3D();
        a.updateMatrix3D( translation( 50.f, 0.f, 0.f ) );
        EXPECT_EQ( a.rebuilds, 2 );
        EXPECT_TRUE( near( a.getWorldPosition3D(), mt::vec3f( 51.f, 2.f, 0.f ) ) );
    }

    TEST( Allocator3D, ScaleMultipliesOnlyTheDiagonalAndFlagsTheChange )
    {
        Tovik::Allocator3D a;
        // This slanted direction gives non-zero entries off the diagonal, so scaling whole rows
        // would be noticed.
        a.setDirection3D( mt::vec3f( 1.f, 0.f, 1.f ) );
        // Clears the flag raised by setDirection3D, so the check after the scaling shows that
        // scale raised it again.
        a.updateMatrix3D( mt::mat4f::identity() );
        // Held by value, so the scaling cannot change it.
        mt::mat4f before = a.getLocalMatrix3D();

        a.scale( mt::vec3f( 2.f, 3.f, 4.f ) );
        const mt::mat4f & after = a.getLocalMatrix3D();
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                // Entries [0][0], [1][1] and [2][2] take the x, y and z factors; the rest keep 1.
                // So [2][2] goes from about 0.707 to 2.828 while [2][0] stays at 0.707.
                float factor = ( i == j && i < 3 ) ? ( i == 0 ? 2.f : i == 1 ? 3.f : 4.f ) : 1.f;
                EXPECT_FLOAT_EQ( after[i][j], before[i][j] * factor ) << i << "," << j;
            }
        }
        EXPECT_TRUE( a.isChangePivot3D() );
        a.updateMatrix3D( mt::mat4f::identity() );
        EXPECT_EQ( a.getWorldMatrix3D(), after );
    }

    TEST( Allocator3D, LoaderReadsThePosition )
    {
        // Joins a node, which loadNode takes, with the 3D transform, and hands each element to
        // both loaders. The Position on the other element must not replace the first.
        struct Loader3D
            : Tovik::Node
            , Tovik::Allocator3D
        {
            void loader( XmlElement * _element ) override
            {
                Tovik::Node::loader( _element );
                Tovik::Allocator3D::loader( _element );
            }
        };
        Loader3D node;
        ASSERT_TRUE( TovikTest::loadNode( node, "<Transformation3D Position=\"1;2;3\"/><Other Position=\"7;7;7\"/>" ) );
        EXPECT_TRUE( near( node.getLocalPosition3D(), mt::vec3f( 1.f, 2.f, 3.f ) ) );
        EXPECT_TRUE( node.isChangePivot3D() );
    }
}
