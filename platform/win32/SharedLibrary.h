#pragma once

// Loading code libraries at run time (LoadLibrary, GetProcAddress,
// FreeLibrary) over the dynamic loader.

#include <string>

namespace win32
{
    // The library's handle, or null when it cannot be loaded. Every symbol is
    // resolved at once, so a library with a missing dependency fails here.
    void* loadLibrary(const std::string& name);

    // The address of an exported symbol; null when absent or the handle is null.
    void* getProcAddress(void* library, const std::string& symbol);

    // Releases a handle from loadLibrary; a null handle is ignored.
    void freeLibrary(void* library);
}
