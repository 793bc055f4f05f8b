#include "platform/win32/CrashHandler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace win32;

namespace
{
    int s_reportFd = -1;

    // What a crash handler may do: write(2) from a signal handler.
    void s_sendReport(const CrashInfo& crash)
    {
        (void)!write(s_reportFd, &crash, sizeof crash);
    }

    volatile std::uintptr_t s_badAddress = 0x10;

    __attribute__((no_sanitize("address", "undefined"), noinline)) void writeToBadAddress()
    {
        *reinterpret_cast<volatile int*>(s_badAddress) = 1;
    }

    // Called through a volatile pointer so the compiler neither warns about
    // nor removes the endless recursion.
    int recurseForever(int depth);
    int (*volatile s_recurse)(int) = recurseForever;

    __attribute__((no_sanitize("address", "undefined"), noinline)) int recurseForever(int depth)
    {
        volatile char frame[512];
        frame[0] = char(depth);
        return s_recurse(depth + 1) + frame[0];
    }

    void throwUncaught()
    {
        throw std::runtime_error("nobody catches this");
    }

    // The test framework catches exceptions of a test body (and of the forked
    // child running it), so the exception leaves through a noexcept frame,
    // which ends in std::terminate as an exception nobody catches does.
    void throwThroughNoexcept() noexcept
    {
        throwUncaught();
    }

    // Leaves a pattern on the stack below the caller's frame, where the
    // handler's records of a later call will lie.
    __attribute__((noinline)) void dirtyTheStack()
    {
        volatile unsigned char dirt[64 * 1024];
        for (std::size_t i = 0; i != sizeof dirt; ++i)
            dirt[i] = 0xA5;
    }

    struct Outcome
    {
        int reports = 0;
        CrashInfo first;
        bool diedBySignal = false;
        int deathSignal = 0;
    };

    // Runs `crash` in a child with the handler installed and collects what the
    // handler reported and how the child ended.
    Outcome crashInChild(void (*crash)())
    {
        Outcome outcome;
        int channel[2];
        if (pipe(channel) != 0)
            return outcome;
        const pid_t child = fork();
        if (child == 0)
        {
            close(channel[0]);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            s_reportFd = channel[1];
            installCrashHandler(s_sendReport);
            crash();
            _exit(0);   // not reached when the crash works
        }
        close(channel[1]);
        CrashInfo crashInfo;
        while (read(channel[0], &crashInfo, sizeof crashInfo) == ssize_t(sizeof crashInfo))
        {
            if (outcome.reports++ == 0)
                outcome.first = crashInfo;
        }
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        outcome.diedBySignal = WIFSIGNALED(status);
        outcome.deathSignal = outcome.diedBySignal ? WTERMSIG(status) : 0;
        return outcome;
    }
}

TEST(CrashHandler, EachCrashIsReportedOnceAndEndsTheProcessBySignal)
{
    struct Case
    {
        std::string name;
        void (*crash)();
        int signal;
        bool uncaughtException;
    };
    // A signal brings the whole register set from the kernel; an uncaught
    // exception only what getcontext saves, and zeros for the rest, whatever
    // the stack held before.
    const Case cases[] = {
        {"bad pointer", [] { writeToBadAddress(); }, SIGSEGV, false},
        {"stack overflow (alternate stack)", [] { recurseForever(0); }, SIGSEGV, false},
        {"illegal instruction", [] { __builtin_trap(); }, SIGILL, false},
        {"abort", [] { std::abort(); }, SIGABRT, false},
        {"floating point", [] { std::raise(SIGFPE); }, SIGFPE, false},
        {"bus error", [] { std::raise(SIGBUS); }, SIGBUS, false},
        {"uncaught exception", [] { throwThroughNoexcept(); }, SIGABRT, true},
        {"uncaught exception over a used stack", [] { dirtyTheStack(); throwThroughNoexcept(); }, SIGABRT, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome outcome = crashInChild(c.crash);
        EXPECT_EQ(outcome.reports, 1);
        EXPECT_EQ(outcome.first.signal, c.signal);
        EXPECT_EQ(outcome.first.uncaughtException, c.uncaughtException);
        EXPECT_TRUE(outcome.diedBySignal);
        EXPECT_EQ(outcome.deathSignal, c.signal);
#if defined(__x86_64__)
        const CrashRegisters& r = outcome.first.registers;
        EXPECT_TRUE(outcome.first.hasRegisters);
        EXPECT_NE(r.rip, 0u);
        EXPECT_NE(r.rsp, 0u);
        if (c.uncaughtException)
        {
            EXPECT_EQ(r.rax, 0u);
            EXPECT_EQ(r.eflags, 0u);
            EXPECT_EQ(r.cs, 0u);
            EXPECT_EQ(r.ss, 0u);
        }
        else
        {
            // Bit 1 of the flags is reserved and always set; user code runs
            // in a code segment other than the null selector.
            EXPECT_NE(r.eflags & 2u, 0u);
            EXPECT_NE(r.cs, 0u);
        }
#endif
    }
}

TEST(CrashHandler, FaultCarriesItsAddressCodeAndRegisters)
{
    const Outcome outcome = crashInChild([] { writeToBadAddress(); });
    ASSERT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.first.signal, SIGSEGV);
    EXPECT_EQ(outcome.first.code, SEGV_MAPERR);
    EXPECT_EQ(outcome.first.address, 0x10u);
#if defined(__x86_64__)
    // The instruction pointer lies in this program's code, at or above the
    // first page (which is never mapped).
    EXPECT_GT(outcome.first.registers.rip, 0x1000u);
#endif
}
