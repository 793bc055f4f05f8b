#pragma once

namespace Tovik
{
    // The particle node class of the engine module: "Emitter", the script
    // class of the node that plays one emitter of a particle file. Its
    // methods that reach the particle emitter act only while the node is
    // active; "onEmitterEnd" and "onEmitterStop" reach the listener.
    class ScriptParticleClasses
    {
    public:
        static void wrapEmitter( const char * _name );
    };
}
