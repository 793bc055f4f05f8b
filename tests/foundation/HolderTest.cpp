/*
 * Checks that each class has its own global pointer slot, null until set and after clear.
 */
#include "foundation/Holder.h"

#include <gtest/gtest.h>

namespace
{
    struct ServiceA { int value = 1; };
    struct ServiceB { int value = 2; };
}

TEST( Holder, KeepsOnePointerPerClass )
{
    ServiceA a;
    ServiceB b;
    EXPECT_EQ( Tovik::Holder<ServiceA>::get(), nullptr );

    Tovik::Holder<ServiceA>::set( &a );
    EXPECT_EQ( Tovik::Holder<ServiceA>::get(), &a );
    EXPECT_EQ( Tovik::Holder<ServiceB>::get(), nullptr );

    Tovik::Holder<ServiceB>::set( &b );
    Tovik::Holder<ServiceA>::clear();
    EXPECT_EQ( Tovik::Holder<ServiceA>::get(), nullptr );
    EXPECT_EQ( Tovik::Holder<ServiceB>::get(), &b );
    // Slots outlive the test, so none may keep pointing at these locals.
    Tovik::Holder<ServiceB>::clear();
}
