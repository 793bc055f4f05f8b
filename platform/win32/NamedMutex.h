#pragma once

// A named lock held for the owner's life, standing in for a named Win32
// mutex used to keep a program single-instance. It is an abstract-namespace
// Unix socket bound to the name: the kernel frees the name when the process
// ends, however it ends, and no file is left behind.

#include <string>

namespace win32
{
    class NamedMutex
    {
    public:
        // Takes the name; alreadyExists() tells whether another holder had it.
        explicit NamedMutex(const std::string& name);
        ~NamedMutex();

        NamedMutex(const NamedMutex&) = delete;
        NamedMutex& operator=(const NamedMutex&) = delete;

        // Whether this object holds the name.
        bool isHeld() const { return socket_ >= 0; }

        // Whether the name was held by someone else (ERROR_ALREADY_EXISTS).
        bool alreadyExists() const { return alreadyExists_; }

        // Gives the name up early.
        void close();

    private:
        int socket_ = -1;
        bool alreadyExists_ = false;
    };
}
