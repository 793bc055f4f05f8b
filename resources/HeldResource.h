#pragma once

#include "foundation/Holder.h"
#include "resources/ResourceManager.h"

namespace Tovik
{
    // Gives a resource that a node or the game holds back to the resource
    // manager, once for the reference taken, and forgets it. Without a
    // manager (after shutdown) it is only forgotten.
    template<class T>
    void releaseHeldResource( T *& _resource )
    {
        if( _resource == nullptr )
        {
            return;
        }
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->releaseResource( _resource );
        }
        _resource = nullptr;
    }
}
