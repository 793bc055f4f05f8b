/*
 * Keeps one compiled flag that decides whether compile and release reach their hooks; the default
 * hooks succeed and do nothing.
 */
#include "foundation/Resource.h"

namespace Tovik
{
    Resource::Resource()
        : m_compile( false )
    {
    }

    Resource::~Resource()
    {
    }

    bool Resource::compile()
    {
        if( m_compile == true )
        {
            return true;
        }

        // The flag is written after the hook returns, so a hook that may delete the object must
        // not be run from here.
        m_compile = this->_compile();

        return m_compile;
    }

    void Resource::release()
    {
        if( m_compile == false )
        {
            return;
        }

        m_compile = false;

        this->_release();
    }

    bool Resource::_compile()
    {
        return true;
    }

    void Resource::_release()
    {
    }

    void Resource::setCompile( bool _compile )
    {
        m_compile = _compile;
    }

    bool Resource::isCompile() const
    {
        return m_compile;
    }
}
