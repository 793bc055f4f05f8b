#pragma once

#include <string>

namespace Tovik
{
    // A loaded code library, made and destroyed only through
    // ApplicationInterface::load and unload.
    class DynamicLibraryInterface
    {
    public:
        // Loads the named library; a failure is not reported (symbols are then null).
        virtual void load() = 0;

        virtual void unload() = 0;

        // The name it was made with (UTF-8).
        virtual const std::string & getName() const = 0;

        // The address of the exported symbol, null when absent.
        virtual void * getSymbol( const std::string & _name ) const = 0;

    protected:
        ~DynamicLibraryInterface() = default;
    };
}
