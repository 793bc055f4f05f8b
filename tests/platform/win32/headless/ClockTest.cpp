#include "platform/win32/Clock.h"
#include "platform/win32/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

using namespace win32;

TEST(Clock, CounterAndTickCountAgree)
{
    EXPECT_EQ(queryPerformanceFrequency(), 1000000000);
    const std::int64_t before = queryPerformanceCounter();
    const std::uint32_t ticks = getTickCount();
    const std::int64_t after = queryPerformanceCounter();
    // Both read the monotonic clock: the tick count is the counter in
    // milliseconds, cut to 32 bits, so it lies between the two readings.
    const std::uint32_t first = std::uint32_t(std::uint64_t(before) / 1000000);
    const std::uint32_t last = std::uint32_t(std::uint64_t(after) / 1000000);
    EXPECT_LE(std::uint32_t(ticks - first), std::uint32_t(last - first));

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(queryPerformanceCounter() - after, 5000000);
}

TEST(Clock, ThreadAffinityIsSetAndRestored)
{
    const std::uint64_t process = getProcessAffinityMask();
    ASSERT_NE(process, 0u);
    std::uint64_t lowest = 1;
    while ((process & lowest) == 0)
        lowest <<= 1;

    const std::uint64_t previous = setThreadAffinityMask(lowest);
    EXPECT_EQ(previous, process);
    EXPECT_EQ(setThreadAffinityMask(previous), lowest);
    EXPECT_EQ(setThreadAffinityMask(0), 0u);   // refused, nothing changed
}

TEST(ThreadPriority, RefusalIsAnAnswerNotAFailure)
{
    std::thread worker([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    // Granted only with real-time rights; either way the thread runs on.
    (void)trySetTimeCriticalPriority(worker);
    worker.join();
    std::thread finished;
    EXPECT_FALSE(trySetTimeCriticalPriority(finished));
}
