/*
 * Passes image requests on to the resource manager, where each image obtained is to be matched by
 * one release.
 */
#include "nodes/NodeImageSource.h"

#include "foundation/Holder.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"

namespace Tovik
{
    ResourceImage * NodeImageSource::getImageResource( const std::string & _name )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( resources == nullptr )
        {
            return nullptr;
        }
        return resources->getResourceT<ResourceImage>( _name );
    }

    void NodeImageSource::releaseImageResource( ResourceImage * _image )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        // A null image is skipped, so the result of a failed lookup can be released without a
        // check.
        if( resources != nullptr && _image != nullptr )
        {
            resources->releaseResource( _image );
        }
    }
}
