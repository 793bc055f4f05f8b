/*
 * Measures elapsed time with the high-resolution counter and checks it against the coarser system
 * tick count. reset takes matching start readings from both; getMilliseconds and getMicroseconds
 * then go through correctedTime_, which shifts the start time when the two drift apart, and both
 * store the result in m_lastTime. getDeltaTime keeps a separate baseline and gets no such
 * correction, so calling it does not disturb the other two. All clock access goes through the
 * Clock interface, with SystemClock as the real one.
 */
#include "application/WinTimer.h"

#include "platform/win32/Clock.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        class SystemClock final
            : public WinTimer::Clock
        {
        public:
            std::int64_t getCounter() override { return win32::queryPerformanceCounter(); }
            std::int64_t getFrequency() override { return win32::queryPerformanceFrequency(); }
            std::uint32_t getTickCount() override { return win32::getTickCount(); }
            std::uint64_t getProcessAffinityMask() override { return win32::getProcessAffinityMask(); }
            std::uint64_t setThreadAffinityMask( std::uint64_t _mask ) override { return win32::setThreadAffinityMask( _mask ); }
        };

        // _scale * _counts / _frequency, truncated. The product needs more
        // than 64 bits: with a nanosecond counter, 1 000 000 * counts passes
        // 2^63 after about two and a half hours.
        std::int64_t s_scaleCounts( std::int64_t _scale, std::int64_t _counts, std::int64_t _frequency )
        {
            if( _frequency == 0 )
            {
                return 0;
            }

            const __int128 product = static_cast<__int128>( _scale ) * _counts;

            return static_cast<std::int64_t>( product / _frequency );
        }
    }

    WinTimer::Clock & WinTimer::systemClock()
    {
        static SystemClock s_clock;

        return s_clock;
    }

    WinTimer::WinTimer( Clock & _clock )
        : m_clock( _clock )
        , m_timerMask( 0 )
        , m_startTick( 0 )
        , m_lastTime( 0 )
        , m_lastDeltaCount( 0 )
        , m_startTime( 0 )
        , m_frequency( 0 )
    {
        this->reset();
    }

    void WinTimer::reset()
    {
        std::uint64_t processMask = m_clock.getProcessAffinityMask();

        if( processMask == 0 )
        {
            // A zero mask would keep the search below from ever finding a bit.
            processMask = 1;
        }

        // The processor is chosen once and kept by later resets. A process mask of binary 1100
        // gives a timer mask of 4.
        if( m_timerMask == 0 )
        {
            m_timerMask = 1;

            // The lowest processor the process may use.
            while( ( m_timerMask & processMask ) == 0 )
            {
                m_timerMask <<= 1;
            }
        }

        // The start readings are taken on the same processor that readPinnedCounter_ uses later,
        // so their differences compare one processor's counter with itself.
        const std::uint64_t oldMask = m_clock.setThreadAffinityMask( m_timerMask );

        m_frequency = m_clock.getFrequency();
        m_startTime = m_clock.getCounter();
        m_startTick = m_clock.getTickCount();

        // A returned mask of 0 is taken as no earlier mask to put back.
        if( oldMask != 0 )
        {
            m_clock.setThreadAffinityMask( oldMask );
        }

        m_lastDeltaCount = m_clock.getCounter();
        m_lastTime = 0;
    }

    float WinTimer::getDeltaTime() const
    {
        const std::int64_t count = m_clock.getCounter();
        const std::int64_t step = count - m_lastDeltaCount;

        // The baseline moves before the frequency check, so each call measures from the one
        // before, and the first from reset. At a frequency of 1000000000, a step of 16000000
        // counts gives 16 ms.
        m_lastDeltaCount = count;

        if( m_frequency == 0 )
        {
            return 0.f;
        }

        const long double milliseconds = static_cast<long double>( step ) / static_cast<long double>( m_frequency ) * 1000.0L;

        return static_cast<float>( milliseconds );
    }

    std::int64_t WinTimer::readPinnedCounter_()
    {
        const std::uint64_t oldMask = m_clock.setThreadAffinityMask( m_timerMask );

        const std::int64_t counter = m_clock.getCounter();

        if( oldMask != 0 )
        {
            m_clock.setThreadAffinityMask( oldMask );
        }

        return counter;
    }

    std::int64_t WinTimer::correctedTime_()
    {
        std::int64_t newTime = this->readPinnedCounter_() - m_startTime;

        const std::uint32_t newTicks = static_cast<std::uint32_t>( s_scaleCounts( 1000, newTime, m_frequency ) );
        const std::uint32_t check = m_clock.getTickCount() - m_startTick;
        // Both values are 32-bit and wrap around; the unsigned difference read as signed still
        // gives the small gap between them across a wrap.
        const std::int32_t offset = static_cast<std::int32_t>( newTicks - check );

        // The counter has leapt against the tick count: take the leap out of
        // the start time, but never more than the time since the last reading.
        if( offset < -100 || offset > 100 )
        {
            // Converts the gap from milliseconds to counts. Say the counter shows 5000 ms and the
            // ticks 4000: the leap is 1000 ms. If the last reading was 3990, all of it is removed
            // and the result is 4000; if it was 4500, only 500 is removed, so a correction never
            // returns less than the last reading.
            const std::int64_t leap = s_scaleCounts( offset, m_frequency, 1000 );
            const std::int64_t adjust = std::min( leap, newTime - m_lastTime );

            // Moving the start time makes the correction last for later readings, not just this
            // one.
            m_startTime += adjust;
            newTime -= adjust;
        }

        return newTime;
    }

    unsigned long WinTimer::getMilliseconds()
    {
        const std::int64_t newTime = this->correctedTime_();

        m_lastTime = newTime;

        // The result is cut to 32 bits and starts again from 0 after about 49.7 days.
        return static_cast<std::uint32_t>( s_scaleCounts( 1000, newTime, m_frequency ) );
    }

    unsigned long WinTimer::getMicroseconds()
    {
        const std::int64_t newTime = this->correctedTime_();

        m_lastTime = newTime;

        // In microseconds the 32-bit range lasts only about 71.6 minutes, so longer spans need
        // getMilliseconds.
        return static_cast<std::uint32_t>( s_scaleCounts( 1000000, newTime, m_frequency ) );
    }

    unsigned long WinTimer::getMillisecondsCPU()
    {
        // Processor time is not measured; callers get a constant 0.
        return 0;
    }

    unsigned long WinTimer::getMicrosecondsCPU()
    {
        return 0;
    }

    std::uint64_t WinTimer::getTimerMask() const
    {
        return m_timerMask;
    }
}
