#pragma once

#include <string>

namespace Tovik
{
    class ResourceImage;

    // Where nodes take the image resources they draw with (the debug
    // outlines' "WhitePixel"): the node kinds' layer fills it with the
    // resource manager's images and puts it in
    // Holder<NodeImageSourceInterface>. Every image taken is given back once.
    class NodeImageSourceInterface
    {
    public:
        // The named image resource with one reference taken; null when there
        // is none.
        virtual ResourceImage * getImageResource( const std::string & _name ) = 0;

        // Gives back one reference of an image taken here.
        virtual void releaseImageResource( ResourceImage * _image ) = 0;

    protected:
        ~NodeImageSourceInterface() = default;
    };
}
