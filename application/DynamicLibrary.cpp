/*
 * Keeps the name and handle of one run-time library and turns symbol names into addresses through
 * the platform layer. Addresses from getSymbol are valid only until unload.
 */
#include "application/DynamicLibrary.h"

#include "platform/win32/SharedLibrary.h"

namespace Tovik
{
    DynamicLibrary::DynamicLibrary( const std::string & _name )
        : m_name( _name )
        , m_handle( nullptr )
    {
    }

    void DynamicLibrary::load()
    {
        // A repeated load keeps the first handle, so a single unload matches it.
        if( m_handle != nullptr )
        {
            return;
        }

        m_handle = win32::loadLibrary( m_name );
    }

    void DynamicLibrary::unload()
    {
        win32::freeLibrary( m_handle );

        // A freed handle must not be freed again nor asked for symbols.
        m_handle = nullptr;
    }

    const std::string & DynamicLibrary::getName() const
    {
        return m_name;
    }

    void * DynamicLibrary::getSymbol( const std::string & _name ) const
    {
        return win32::getProcAddress( m_handle, _name );
    }
}
