#pragma once

#include "interfaces/DynamicLibraryInterface.h"

#include <string>

namespace Tovik
{
    // A code library loaded at run time. Made and destroyed only by the
    // shell's load and unload; a library that cannot be loaded leaves a null
    // handle, and every symbol of it is then null.
    class DynamicLibrary final
        : public DynamicLibraryInterface
    {
    public:
        // The name is a file name or path (UTF-8); nothing is loaded yet.
        explicit DynamicLibrary( const std::string & _name );

    public:
        void load() override;
        void unload() override;
        const std::string & getName() const override;
        void * getSymbol( const std::string & _name ) const override;

    private:
        std::string m_name;
        void * m_handle;
    };
}
