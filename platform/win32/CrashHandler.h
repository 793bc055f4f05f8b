#pragma once

// The last word of a crashing process, standing in for an unhandled-exception
// filter. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT are caught on an
// alternate stack (a stack overflow still reports), and so is a C++
// exception nobody caught (std::terminate). The handler runs once; then the
// signal's default action is restored and the signal raised again, so the
// process ends as it would have without the handler.

#include <cstdint>

namespace win32
{
    // x86-64 general registers at the crash. A signal carries them all; an
    // uncaught exception only rdi, rsi, rbx, rdx, rcx, rbp, rip and rsp (where
    // std::terminate ran), the others stay zero.
    struct CrashRegisters
    {
        std::uint64_t rdi = 0, rsi = 0, rbx = 0, rdx = 0, rcx = 0, rax = 0;
        std::uint64_t rbp = 0, rip = 0, rsp = 0, eflags = 0;
        std::uint16_t cs = 0, ss = 0;
    };

    struct CrashInfo
    {
        int signal = 0;                // the signal number (SIGABRT for std::terminate)
        int code = 0;                  // the signal's si_code (0 for std::terminate)
        std::uintptr_t address = 0;    // the faulting address (si_addr), 0 when none
        bool uncaughtException = false;// reached through std::terminate
        bool hasRegisters = false;     // false on processors other than x86-64
        CrashRegisters registers;
    };

    // Runs inside a signal handler: it may only use async-signal-safe calls
    // (open, write, snprintf into a stack buffer, close).
    using CrashHandler = void (*)(const CrashInfo& crash);

    // Installs the handler for the whole process (replacing an earlier one).
    // The alternate stack is set for the calling thread. False when the
    // signal handlers cannot be installed.
    bool installCrashHandler(CrashHandler handler);
}
