#pragma once

#include <string>

namespace Tovik
{
    // A native observer of the resource manager's counts. Not owned by the
    // manager.
    class ResourceManagerListener
    {
    public:
        // getResource has just taken the named resource's count to 1.
        virtual void onResourceLoaded( const std::string & _name ) = 0;

        // releaseResource has just left a resource's count at 0.
        virtual void onResourceUnLoaded() = 0;

    protected:
        ~ResourceManagerListener() = default;
    };
}
