/*
 * Checks that a signal set on the event is kept until one wait consumes it, that repeated sets
 * before a wait count once, and that reset drops a pending signal. The first tests use zero or
 * short timeouts on one thread; the later ones block other threads and watch them through atomics.
 */
#include "platform/win32/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using win32::AutoResetEvent;

TEST(AutoResetEvent, SignalsCollapseAndOneWaitConsumesThem)
{
    AutoResetEvent event;
    event.set();
    event.set();
    event.set();
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(20));
}

TEST(AutoResetEvent, NotSignalledTimesOutAndResetClears)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(10));
    event.set();
    event.reset();
    EXPECT_FALSE(event.waitFor(10));
}

TEST(AutoResetEvent, WaiterWakesOnSetFromAnotherThread)
{
    AutoResetEvent event;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    event.set();
    // Joining first guarantees that the store to woke has happened and that the signal is already
    // consumed.
    waiter.join();
    EXPECT_TRUE(woke.load());
    // The waiter took the signal.
    EXPECT_FALSE(event.waitFor(0));
}

TEST(AutoResetEvent, EachSignalReleasesOneWaiter)
{
    AutoResetEvent event;
    std::atomic<int> woken{0};
    std::thread first([&] { if (event.waitFor(2000)) ++woken; });
    std::thread second([&] { if (event.waitFor(2000)) ++woken; });
    event.set();
    // Gives up after 400 sleeps of 5 ms, about the 2 s the waiters themselves allow.
    for (int i = 0; i < 400 && woken.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A second waiter released by the same signal would show up by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 1);
    event.set();
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
}
