/*
 * Keeps one process-wide generator state, initially 1, which srand replaces and rand advances.
 */
#include "foundation/Random.h"

namespace Tovik
{
    static unsigned int s_randomSeed = 1;

    void srand( unsigned int _seed )
    {
        s_randomSeed = _seed;
    }

    int rand()
    {
        s_randomSeed = s_randomSeed * 214013u + 2531011u;
        // From seed 1 the first state is 2745024, and its upper half gives 41.
        return static_cast<int>( ( s_randomSeed >> 16 ) & 0x7fff );
    }
}
