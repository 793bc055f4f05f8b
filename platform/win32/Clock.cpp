/*
 * Answers Win32-style timer and affinity calls from the POSIX monotonic clock and the Linux CPU
 * sets.
 */
#include "platform/win32/Clock.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace win32
{
    namespace
    {
        // Bit n stands for processor n; processors from 64 up have no bit and are left out.
        std::uint64_t maskOf(const cpu_set_t& set)
        {
            std::uint64_t mask = 0;
            for (int cpu = 0; cpu < 64; ++cpu)
                if (CPU_ISSET(cpu, &set))
                    mask |= std::uint64_t(1) << cpu;
            return mask;
        }
    }

    std::int64_t queryPerformanceCounter()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    std::int64_t queryPerformanceFrequency()
    {
        return 1000000000;
    }

    std::uint32_t getTickCount()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Computed in 64 bits and then cut to the low 32. At 4294967 s and 300 ms the sum is
        // 4294967300, which comes out as 4, so take differences in unsigned arithmetic.
        return std::uint32_t(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000);
    }

    std::uint64_t getProcessAffinityMask()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            return 0;
        return maskOf(set);
    }

    std::uint64_t setThreadAffinityMask(std::uint64_t mask)
    {
        cpu_set_t previous;
        CPU_ZERO(&previous);
        // The old set is read before the change, since it is the return value. A mask of 0 is
        // refused without touching the thread.
        if (mask == 0 || pthread_getaffinity_np(pthread_self(), sizeof previous, &previous) != 0)
            return 0;
        cpu_set_t wanted;
        CPU_ZERO(&wanted);
        for (int cpu = 0; cpu < 64; ++cpu)
            if (mask & (std::uint64_t(1) << cpu))
                CPU_SET(cpu, &wanted);
        if (pthread_setaffinity_np(pthread_self(), sizeof wanted, &wanted) != 0)
            return 0;
        return maskOf(previous);
    }
}
