#pragma once

#include "scene/NodeImageSourceInterface.h"

namespace Tovik
{
    // The nodes' image source: the image resources of the resource manager
    // (Holder<ResourceManager>, looked up at each call), taken and given
    // back by reference. A resource of that name but of another kind is
    // given back at once and not handed out.
    class NodeImageSource final
        : public NodeImageSourceInterface
    {
    public:
        ResourceImage * getImageResource( const std::string & _name ) override;
        void releaseImageResource( ResourceImage * _image ) override;
    };
}
