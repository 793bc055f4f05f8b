/*
 * Counts references and calls a virtual hook when the count leaves zero or returns to it. The
 * default hooks accept and do nothing.
 */
#include "foundation/Reference.h"

namespace Tovik
{
    Reference::Reference()
        : m_refcounter( 0 )
    {
    }

    Reference::~Reference()
    {
    }

    unsigned int Reference::incrementReference()
    {
        if( m_refcounter++ == 0 )
        {
            // The count is already 1 while the hook runs; a refusal resets it, so the next call
            // asks again.
            if( this->_incrementZero() == false )
            {
                m_refcounter = 0;
            }
        }

        return m_refcounter;
    }

    unsigned int Reference::decrementReference()
    {
        if( m_refcounter == 0 )
        {
            return 0;
        }

        if( --m_refcounter == 0 )
        {
            // The hook must not delete the object, because the count is read again after it
            // returns.
            this->_decrementZero();
        }

        return m_refcounter;
    }

    unsigned int Reference::countReference() const
    {
        return m_refcounter;
    }

    bool Reference::_incrementZero()
    {
        return true;
    }

    void Reference::_decrementZero()
    {
    }
}
