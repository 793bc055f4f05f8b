/*
 * Implements the event as a flag guarded by a mutex, with a condition variable to wake waiters.
 */
#include "platform/win32/AutoResetEvent.h"

#include <chrono>

namespace win32
{
    void AutoResetEvent::set()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        // Notified after the mutex is released, so the woken thread need not wait for it.
        signalledChanged_.notify_one();
    }

    void AutoResetEvent::reset()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = false;
    }

    void AutoResetEvent::wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The flag is tested before sleeping and after each wake-up, so an earlier set() is not
        // missed and a spurious wake-up does not pass.
        signalledChanged_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

    bool AutoResetEvent::waitFor(unsigned milliseconds)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!signalledChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled_; }))
            return false;
        signalled_ = false;
        return true;
    }
}
