#pragma once

// The calling thread's CPU time, for benchmarks that time two peers side by
// side: a busy machine slows both alike, and the time the core gives to
// other processes counts for neither.

#include <ctime>

namespace tovikbench
{
    // Seconds.
    inline double threadSeconds()
    {
        timespec t;
        clock_gettime( CLOCK_THREAD_CPUTIME_ID, &t );
        return static_cast<double>( t.tv_sec ) + static_cast<double>( t.tv_nsec ) * 1e-9;
    }
}
