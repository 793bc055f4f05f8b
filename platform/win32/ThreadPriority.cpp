/*
 * Asks for the top SCHED_FIFO level on a joinable thread and turns a refusal by the system into
 * false.
 */
#include "platform/win32/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace win32
{
    bool trySetTimeCriticalPriority(std::thread& thread)
    {
        if (!thread.joinable())
            return false;
        sched_param parameters{};
        parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
        return pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &parameters) == 0;
    }
}
