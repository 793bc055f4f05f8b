#pragma once

// Time-critical thread priority: the real-time FIFO policy at its highest
// level. Ordinary users are usually refused it; the thread then keeps its
// normal priority, which callers accept.

#include <thread>

namespace win32
{
    // True when the thread now runs at time-critical priority.
    bool trySetTimeCriticalPriority(std::thread& thread);
}
