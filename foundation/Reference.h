#pragma once

namespace Tovik
{
    // A reference count with hooks on the way from and back to zero: the
    // reference that takes the count to 1 may refuse (the count then stays
    // 0), the one that takes it back to 0 runs the release hook. The count
    // never goes below 0.
    class Reference
    {
    public:
        Reference();
        virtual ~Reference();

    public:
        // The count after the call; 0 when _incrementZero refused.
        virtual unsigned int incrementReference();

        // The count after the call; at 0 nothing happens and 0 is answered.
        virtual unsigned int decrementReference();

        virtual unsigned int countReference() const;

    protected:
        virtual bool _incrementZero();
        virtual void _decrementZero();

    private:
        unsigned int m_refcounter;
    };
}
