/*
 * Thin wrappers over dlopen, dlsym and dlclose that turn away an empty name or a null handle
 * before the loader can give it a meaning of its own.
 */
#include "platform/win32/SharedLibrary.h"

#include <dlfcn.h>

namespace win32
{
    void* loadLibrary(const std::string& name)
    {
        if (name.empty())
            return nullptr;   // dlopen would hand back the program itself
        return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }

    void* getProcAddress(void* library, const std::string& symbol)
    {
        if (library == nullptr)
            return nullptr;
        return dlsym(library, symbol.c_str());
    }

    void freeLibrary(void* library)
    {
        if (library != nullptr)
            dlclose(library);
    }
}
