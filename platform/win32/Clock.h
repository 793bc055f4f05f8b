#pragma once

// The high-resolution counter, the tick count and processor affinity, as the
// Win32 timer functions give them, over the monotonic clock.

#include <cstdint>

namespace win32
{
    // Counter value in counts of queryPerformanceFrequency (nanoseconds).
    std::int64_t queryPerformanceCounter();

    // Counts per second of the counter: 1 000 000 000.
    std::int64_t queryPerformanceFrequency();

    // Milliseconds of the monotonic clock, wrapping at 32 bits like GetTickCount.
    std::uint32_t getTickCount();

    // The processors the process may run on, one bit each (the first 64).
    std::uint64_t getProcessAffinityMask();

    // Pins the calling thread to the processors of the mask and returns the
    // previous mask; 0 (nothing changed) when the mask is refused.
    std::uint64_t setThreadAffinityMask(std::uint64_t mask);
}
