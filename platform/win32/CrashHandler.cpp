#include "platform/win32/CrashHandler.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <signal.h>
#include <ucontext.h>

namespace win32
{
    namespace
    {
        constexpr int s_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
        constexpr std::size_t s_alternateStackSize = 64 * 1024;
        alignas(16) char s_alternateStack[s_alternateStackSize];

        std::atomic<CrashHandler> s_handler{nullptr};
        // One report a process, as the system's filter gives: a crash inside the
        // handler, or abort() after an uncaught exception, only ends the process.
        std::atomic<bool> s_reported{false};

#if defined(__x86_64__)
        // What both paths have: the registers a called function gives back,
        // the argument registers, and where the code and the stack were.
        void copySavedRegisters(const greg_t* registers, CrashRegisters& out)
        {
            out.rdi = std::uint64_t(registers[REG_RDI]);
            out.rsi = std::uint64_t(registers[REG_RSI]);
            out.rbx = std::uint64_t(registers[REG_RBX]);
            out.rdx = std::uint64_t(registers[REG_RDX]);
            out.rcx = std::uint64_t(registers[REG_RCX]);
            out.rbp = std::uint64_t(registers[REG_RBP]);
            out.rip = std::uint64_t(registers[REG_RIP]);
            out.rsp = std::uint64_t(registers[REG_RSP]);
        }
#endif

        void readRegisters(const ucontext_t* context, CrashInfo& crash)
        {
#if defined(__x86_64__)
            if (context == nullptr)
                return;
            const greg_t* registers = context->uc_mcontext.gregs;
            CrashRegisters& out = crash.registers;
            copySavedRegisters(registers, out);
            out.rax = std::uint64_t(registers[REG_RAX]);
            out.eflags = std::uint64_t(registers[REG_EFL]);
            // cs, gs, fs and ss share one 64-bit slot, 16 bits each.
            const std::uint64_t segments = std::uint64_t(registers[REG_CSGSFS]);
            out.cs = std::uint16_t(segments & 0xFFFF);
            out.ss = std::uint16_t((segments >> 48) & 0xFFFF);
            crash.hasRegisters = true;
#else
            (void)context;
            (void)crash;
#endif
        }

        void report(const CrashInfo& crash)
        {
            if (s_reported.exchange(true))
                return;
            if (CrashHandler handler = s_handler.load())
                handler(crash);
        }

        void restoreDefault(int signal)
        {
            struct sigaction action{};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }

        void s_onSignal(int signal, siginfo_t* info, void* context)
        {
            CrashInfo crash;
            crash.signal = signal;
            crash.code = info != nullptr ? info->si_code : 0;
            crash.address = info != nullptr ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
            readRegisters(static_cast<const ucontext_t*>(context), crash);
            report(crash);
            // The signal is blocked while this handler runs: raised again, it is
            // delivered with the default action as soon as the handler returns.
            restoreDefault(signal);
            raise(signal);
        }

        // getcontext saves only what a called function must give back plus
        // the argument registers (on x86-64: rbx, rbp, rsp, rip, rdi, rsi,
        // rdx, rcx); rax, the flags and the segment registers are left as the
        // record held them. Those stay zero rather than report stack garbage.
        void readSavedContext(CrashInfo& crash)
        {
#if defined(__x86_64__)
            ucontext_t context{};
            if (getcontext(&context) != 0)
                return;
            copySavedRegisters(context.uc_mcontext.gregs, crash.registers);
            crash.hasRegisters = true;
#else
            (void)crash;
#endif
        }

        void s_onTerminate()
        {
            CrashInfo crash;
            crash.signal = SIGABRT;
            crash.uncaughtException = true;
            readSavedContext(crash);
            report(crash);
            restoreDefault(SIGABRT);
            std::abort();
        }
    }

    bool installCrashHandler(CrashHandler handler)
    {
        s_handler.store(handler);

        stack_t stack{};
        stack.ss_sp = s_alternateStack;
        stack.ss_size = s_alternateStackSize;
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);

        struct sigaction action{};
        action.sa_sigaction = s_onSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        bool installed = true;
        for (int signal : s_signals)
            installed = sigaction(signal, &action, nullptr) == 0 && installed;
        std::set_terminate(s_onTerminate);
        return installed;
    }
}
