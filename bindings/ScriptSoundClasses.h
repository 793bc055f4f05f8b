#pragma once

namespace Tovik
{
    // The sound node class of the engine module: "SoundEmitter", the script
    // class of the node that plays one sound resource. Play, pause and stop
    // are requests that the sound engine carries out at its next update,
    // which is also when "onStopped" and "onPaused" reach the listener.
    class ScriptSoundClasses
    {
    public:
        static void wrapSoundEmitter( const char * _name );
    };
}
