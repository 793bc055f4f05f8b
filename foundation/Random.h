#pragma once

namespace Tovik
{
    // The engine-wide random generator: the classic 15-bit linear
    // congruential rule of the Windows run-time library, so sequences and
    // the 0..32767 range match what game content was tuned against. Inside
    // namespace Tovik an unqualified rand() means this one; engine code
    // never calls the C library's rand(), whose range differs on Linux.
    const int RANDOM_MAX = 0x7fff;

    void srand( unsigned int _seed );

    // A value in [0, RANDOM_MAX].
    int rand();
}
