/*
 * Runs Tovik::WinTimer on a clock moved by hand, so that expected times are exact numbers. A test
 * builds the clock, then a timer that counts from its construction, moves the counter, the ticks
 * or both, and compares the reading. The timer works on the caller's clock, so the clock is
 * declared first and outlives it. The last test uses the timer's own clock and can check just a
 * range.
 */
#include "application/WinTimer.h"

#include <gtest/gtest.h>

namespace
{
    // A clock the test moves by hand: a 1 GHz counter and a tick count in
    // milliseconds, with the pins it was asked for.
    class FakeClock final
        : public Tovik::WinTimer::Clock
    {
    public:
        std::int64_t getCounter() override { return counter; }
        std::int64_t getFrequency() override { return 1000000000; }
        std::uint32_t getTickCount() override { return ticks; }
        std::uint64_t getProcessAffinityMask() override { return processMask; }
        // Like the Win32 call, it hands back the mask it replaces, which lets a caller restore it.
        // A pinned reading therefore leaves two entries in pins: the timer's mask, then 0xFF.
        std::uint64_t setThreadAffinityMask( std::uint64_t _mask ) override
        {
            pins.push_back( _mask );
            const std::uint64_t previous = threadMask;
            threadMask = _mask;
            return previous;
        }

        void advance( std::int64_t _counterMs, std::uint32_t _tickMs )
        {
            // At 1 GHz a millisecond is 1,000,000 counts. Unequal arguments make the two time
            // sources disagree, which is how a leap is staged.
            counter += _counterMs * 1000000;
            ticks += _tickMs;
        }

        std::int64_t counter = 5000000000;
        std::uint32_t ticks = 777;
        std::uint64_t processMask = 1;
        std::uint64_t threadMask = 0xFF;
        std::vector<std::uint64_t> pins;
    };
}

TEST( WinTimer, PinsToTheLowestProcessorOfTheProcess )
{
    // The expected mask is the lowest set bit: 12 is binary 1100, which gives 4. A process mask of
    // 0 has no bit to find and yields 1; the last case sits on bit 63.
    const struct { std::uint64_t process; std::uint64_t timer; } cases[] = {
        { 12, 4 }, { 0, 1 }, { 1, 1 }, { 0xF0, 0x10 }, { 0x8000000000000000ull, 0x8000000000000000ull },
    };
    for( const auto & c : cases )
    {
        FakeClock clock;
        clock.processMask = c.process;
        Tovik::WinTimer timer( clock );
        EXPECT_EQ( c.timer, timer.getTimerMask() ) << c.process;

        // Absolute readings are pinned and the thread's mask restored.
        clock.pins.clear();
        timer.getMilliseconds();
        EXPECT_EQ( ( std::vector<std::uint64_t>{ c.timer, 0xFF } ), clock.pins );
        EXPECT_EQ( 0xFFu, clock.threadMask );
    }
}

TEST( WinTimer, AbsoluteTimesFollowTheCounter )
{
    FakeClock clock;
    Tovik::WinTimer timer( clock );

    clock.advance( 1234, 1234 );
    EXPECT_EQ( 1234u, timer.getMilliseconds() );
    clock.counter += 567;
    // 567 counts are 0.567 microseconds; the fraction is cut off, so the reading stays at 1234000.
    EXPECT_EQ( 1234000u, timer.getMicroseconds() );
    EXPECT_EQ( 0u, timer.getMillisecondsCPU() );
    EXPECT_EQ( 0u, timer.getMicrosecondsCPU() );
}

TEST( WinTimer, ALeapAgainstTheTickCountIsTakenOut )
{
    FakeClock clock;
    Tovik::WinTimer timer( clock );

    clock.advance( 10, 10 );
    EXPECT_EQ( 10u, timer.getMilliseconds() );

    // 5 s of counter against 16 ms of ticks.
    clock.advance( 5016, 16 );
    // In total the counter has gone 5026 ms and the ticks 26; the 5000 ms between them are
    // removed.
    EXPECT_EQ( 26u, timer.getMilliseconds() );

    // The start time stays moved: later readings go on from there.
    clock.advance( 20, 20 );
    EXPECT_EQ( 46u, timer.getMilliseconds() );
}

TEST( WinTimer, OffsetsOfExactlyOneHundredAreNotCorrected )
{
    const struct { std::int64_t counterMs; std::uint32_t tickMs; unsigned long expected; } cases[] = {
        { 100, 0, 100 },    // +100: kept
        { 0, 100, 0 },      // -100: kept
        { 101, 0, 0 },      // +101: corrected back to the ticks
    };
    for( const auto & c : cases )
    {
        FakeClock clock;
        Tovik::WinTimer timer( clock );
        clock.advance( c.counterMs, c.tickMs );
        EXPECT_EQ( c.expected, timer.getMilliseconds() ) << c.counterMs << " " << c.tickMs;
    }
}

TEST( WinTimer, MicrosecondsStayRightLongAfterSixtyFourBitsWouldOverflow )
{
    FakeClock clock;
    Tovik::WinTimer timer( clock );

    // Three hours: 1 000 000 * 1.08e13 ns does not fit 64 bits.
    const std::int64_t hours3Ms = 3ll * 3600 * 1000;
    clock.advance( hours3Ms, std::uint32_t( hours3Ms ) );
    const std::uint64_t microseconds = std::uint64_t( hours3Ms ) * 1000;
    // 10,800,000,000 microseconds do not fit 32 bits either; the cast keeps the low part,
    // 2,210,065,408.
    EXPECT_EQ( std::uint32_t( microseconds ), timer.getMicroseconds() );
}

TEST( WinTimer, DeltaTimeIsTheTimeSinceThePreviousCall )
{
    FakeClock clock;
    Tovik::WinTimer timer( clock );

    clock.counter += 16500000;
    EXPECT_FLOAT_EQ( 16.5f, timer.getDeltaTime() );
    EXPECT_FLOAT_EQ( 0.f, timer.getDeltaTime() );

    // Not pinned: no affinity change for a delta.
    clock.pins.clear();
    clock.counter += 1000000;
    EXPECT_FLOAT_EQ( 1.f, timer.getDeltaTime() );
    EXPECT_TRUE( clock.pins.empty() );

    timer.reset();
    clock.counter += 2000000;
    EXPECT_FLOAT_EQ( 2.f, timer.getDeltaTime() );
}

TEST( WinTimer, RealClockGivesNearZeroForImmediateCalls )
{
    Tovik::WinTimer timer;
    timer.getDeltaTime();
    const float delta = timer.getDeltaTime();
    EXPECT_GE( delta, 0.f );
    // The bound is loose because the thread may be suspended between the two calls.
    EXPECT_LT( delta, 50.f );
}
