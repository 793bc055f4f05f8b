#pragma once

namespace Tovik
{
    // The abstract bases every node class of the engine module inherits:
    // "Allocator2D" (the 2-D transform), "Node" (state, hierarchy, events,
    // colour and timed changes; bases "Identity" and "Allocator2D") and
    // "Allocator3D", which the 3-D kinds add. Scripts never make objects of
    // them: they meet them as the script objects of nodes.
    class ScriptNodeClasses
    {
    public:
        static void wrapAllocator2D( const char * _name );
        static void wrapNode( const char * _name );
        static void wrapAllocator3D( const char * _name );
    };
}
