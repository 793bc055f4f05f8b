#pragma once

#include "foundation/Reference.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceReference.h"

#include <string>

namespace TovikTest
{
    // The counted references of the registered resource of the name, 0 for
    // a name not registered; looking leaves the count as it was (a resource
    // at 0 is compiled and released again on the way).
    inline unsigned int countedReferences( Tovik::ResourceManager & _resources, const std::string & _name )
    {
        Tovik::ResourceReference * resource = _resources.getResource( _name );
        if( resource == nullptr )
        {
            return 0;
        }
        const unsigned int counted = resource->countReference() - 1;
        _resources.releaseResource( resource );
        return counted;
    }
}
