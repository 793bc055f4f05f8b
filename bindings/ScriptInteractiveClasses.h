#pragma once

namespace Tovik
{
    // The interactive and physical node classes of the engine module, each
    // a node kind's script class. "Scene" and "Arrow" are also the classes
    // a game's scene and cursor modules derive their "Scene" and "Arrow"
    // from.
    class ScriptInteractiveClasses
    {
    public:
        // The cursor: its click offset and the hot spot it points with.
        static void wrapArrow( const char * _name );
        static void wrapPoint( const char * _name );
        // A scene's direct children are its layers.
        static void wrapScene( const char * _name );
        static void wrapHotSpot( const char * _name );
    };
}
