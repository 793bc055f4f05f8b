#pragma once

namespace Tovik
{
    // The high-resolution clock; the main loop takes each frame's time step from it.
    class TimerInterface
    {
    public:
        // Restarts the absolute times at zero and the delta time at now.
        virtual void reset() = 0;

        // Milliseconds, with fractions, since the previous getDeltaTime (or reset).
        virtual float getDeltaTime() const = 0;

        // Milliseconds since reset.
        virtual unsigned long getMilliseconds() = 0;

        // Microseconds since reset.
        virtual unsigned long getMicroseconds() = 0;

        // Processor time in milliseconds.
        virtual unsigned long getMillisecondsCPU() = 0;

        // Processor time in microseconds.
        virtual unsigned long getMicrosecondsCPU() = 0;

    protected:
        ~TimerInterface() = default;
    };
}
