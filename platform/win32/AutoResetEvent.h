#pragma once

// An auto-reset event: set() leaves it signalled until one waiter takes the
// signal. Signals set while it is already signalled collapse into one.

#include <condition_variable>
#include <mutex>

namespace win32
{
    class AutoResetEvent
    {
    public:
        AutoResetEvent() = default;

        AutoResetEvent(const AutoResetEvent&) = delete;
        AutoResetEvent& operator=(const AutoResetEvent&) = delete;

        void set();
        void reset();

        // Blocks until signalled and takes the signal.
        void wait();

        // As wait(), giving up after the timeout; false when it timed out.
        bool waitFor(unsigned milliseconds);

    private:
        std::mutex mutex_;
        std::condition_variable signalledChanged_;
        bool signalled_ = false;
    };
}
