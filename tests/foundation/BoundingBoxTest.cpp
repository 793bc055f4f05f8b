#include "foundation/BoundingBox.h"

#include <gtest/gtest.h>

namespace
{
    // The base is meant to be derived from (as Node does); this exposes
    // its hook and box to the test.
    class Boxed
        : public Tovik::BoundingBox
    {
    public:
        void updateWithDefaultHook( mt::box2f & _box )
        {
            BoundingBox::_updateBoundingBox( _box );
        }

        const mt::box2f & box() const
        {
            return m_boundingBox;
        }
    };
}

TEST( BoundingBoxTest, NewBoxIsEmptyAndInvalid )
{
    const Boxed boxed;
    EXPECT_TRUE( boxed.isInvalidateBoundingBox() );
    EXPECT_EQ( mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ), boxed.box() );
}

TEST( BoundingBoxTest, DefaultHookLeavesTheBoxAlone )
{
    Boxed boxed;
    mt::box2f box( mt::vec2f( 1.f, 2.f ), mt::vec2f( 3.f, 4.f ) );
    boxed.updateWithDefaultHook( box );
    EXPECT_EQ( mt::box2f( mt::vec2f( 1.f, 2.f ), mt::vec2f( 3.f, 4.f ) ), box );
}
