/*
 * Carries SIGINT and SIGTERM to the main loop through one flag: the handler sets it,
 * takeQuitRequest reads and clears it, so several signals between two calls count as one request.
 */
#include "platform/win32/QuitSignals.h"

#include <csignal>

#include <signal.h>

namespace win32
{
    namespace
    {
        // A type the language lets a signal handler write.
        volatile std::sig_atomic_t s_quitRequested = 0;

        void s_onQuitSignal(int)
        {
            s_quitRequested = 1;
        }
    }

    void installQuitSignals()
    {
        struct sigaction action = {};
        action.sa_handler = &s_onQuitSignal;
        sigemptyset(&action.sa_mask);
        // The default action comes back after the first signal.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    bool takeQuitRequest()
    {
        if (s_quitRequested == 0)
            return false;
        s_quitRequested = 0;
        return true;
    }
}
