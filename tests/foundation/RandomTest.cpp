#include "foundation/Random.h"

#include <gtest/gtest.h>

// The first values of the run-time library's generator for seeds 1 and 0,
// which content tuned on Windows relies on.
TEST( Random, MatchesTheClassicSequence )
{
    struct Case { unsigned int seed; int first[4]; };
    const Case cases[] = {
        { 1, { 41, 18467, 6334, 26500 } },
        { 0, { 38, 7719, 21238, 2437 } },
    };
    for( const Case & c : cases )
    {
        Tovik::srand( c.seed );
        for( int expected : c.first )
        {
            EXPECT_EQ( Tovik::rand(), expected ) << "seed " << c.seed;
        }
    }
}

TEST( Random, StaysInFifteenBits )
{
    Tovik::srand( 0xdeadbeef );
    for( int i = 0; i != 100000; ++i )
    {
        int v = Tovik::rand();
        ASSERT_GE( v, 0 );
        ASSERT_LE( v, Tovik::RANDOM_MAX );
    }
}
