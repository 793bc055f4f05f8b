#pragma once

namespace Tovik
{
    // A compile and release state shared by nodes and resources: compile runs
    // its hook once per compiled period and release undoes it once, so
    // callers may ask for either as often as they like.
    class Resource
    {
    public:
        Resource();
        virtual ~Resource();

    public:
        // True at once when compiled; otherwise the flag becomes the answer
        // of _compile, so a failed compile is tried again next time.
        virtual bool compile();

        // Nothing when not compiled; otherwise the flag is cleared before
        // _release runs, so the hook sees the object as not compiled.
        virtual void release();

    protected:
        virtual bool _compile();
        virtual void _release();

        // Sets the flag compile would set: for an override of compile that
        // runs _compile itself because the hook may delete the object.
        void setCompile( bool _compile );

    public:
        bool isCompile() const;

    private:
        bool m_compile;
    };
}
