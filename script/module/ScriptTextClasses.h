#pragma once

namespace Tovik
{
    // The text node class of the engine module: "TextField", text shown in a
    // bitmap font, set directly or taken from the text packs by key.
    class ScriptTextClasses
    {
    public:
        // Its colour and alpha methods are the field's own, which leave the
        // outline (colorTo) or the children (setAlpha) alone where the
        // node's would not.
        static void wrapTextField( const char * _name );
    };
}
