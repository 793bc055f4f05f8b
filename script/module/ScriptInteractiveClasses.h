#pragma once

namespace Tovik
{
    // The interactive and physical node classes of the engine module, each
    // a node kind's script class. "Scene" is also the class a game's scene
    // modules derive their "Scene" from.
    class ScriptInteractiveClasses
    {
    public:
        // A scene's direct children are its layers.
        static void wrapScene( const char * _name );
    };
}
