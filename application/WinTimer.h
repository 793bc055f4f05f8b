#pragma once

#include "interfaces/TimerInterface.h"

#include <cstdint>

namespace Tovik
{
    // The high-resolution timer of the shell. Absolute readings are taken
    // pinned to one processor and corrected against the system tick count,
    // so a counter that leaps (a processor change, a suspended machine) moves
    // the returned times by at most the time since the previous reading.
    class WinTimer final
        : public TimerInterface
    {
    public:
        // Where the timer reads the machine's clocks; the system one by
        // default, a scripted one in tests.
        class Clock
        {
        public:
            // Counter value, in counts of getFrequency.
            virtual std::int64_t getCounter() = 0;
            // Counts per second.
            virtual std::int64_t getFrequency() = 0;
            // Milliseconds, wrapping at 32 bits.
            virtual std::uint32_t getTickCount() = 0;
            // The processors the process may run on, one bit each.
            virtual std::uint64_t getProcessAffinityMask() = 0;
            // Pins the calling thread and returns its previous mask.
            virtual std::uint64_t setThreadAffinityMask( std::uint64_t _mask ) = 0;

        protected:
            ~Clock() = default;
        };

        // The machine's monotonic clock.
        static Clock & systemClock();

    public:
        // Resets at once. The clock is not owned and outlives the timer.
        explicit WinTimer( Clock & _clock = systemClock() );

    public:
        void reset() override;
        float getDeltaTime() const override;
        unsigned long getMilliseconds() override;
        unsigned long getMicroseconds() override;
        // There is no processor-time reading: both answer 0.
        unsigned long getMillisecondsCPU() override;
        unsigned long getMicrosecondsCPU() override;

    public:
        // The processor the absolute readings are pinned to (one bit).
        std::uint64_t getTimerMask() const;

    private:
        // The counter read pinned to the timer mask.
        std::int64_t readPinnedCounter_();
        // The counter since the start time, with a leap against the tick
        // count taken out of the start time.
        std::int64_t correctedTime_();

    private:
        Clock & m_clock;
        std::uint64_t m_timerMask;
        std::uint32_t m_startTick;
        std::int64_t m_lastTime;
        // Written by the const getDeltaTime, as the interface asks.
        mutable std::int64_t m_lastDeltaCount;
        std::int64_t m_startTime;
        std::int64_t m_frequency;
    };
}
