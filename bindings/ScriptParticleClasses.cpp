/*
 * Binds the emitter node's playback, looping and placement methods to a script class based on
 * Node, which brings in activation, hierarchy and "setListener".
 */
#include "bindings/ScriptParticleClasses.h"

#include "bindings/ScriptKindClass.h"

#include "nodes/Emitter.h"

namespace Tovik
{
    void ScriptParticleClasses::wrapEmitter( const char * _name )
    {
        // The class object is a temporary that ends at the semicolon, so further methods belong
        // inside this chain.
        ScriptKindClass<Emitter, pyshim::bases<Node>>( _name )
            .def( "play", &Emitter::play )
            .def( "playFromPosition", &Emitter::playFromPosition )
            .def( "stop", &Emitter::stop )
            .def( "pause", &Emitter::pause )
            .def( "restart", &Emitter::restart )
            .def( "setLooped", &Emitter::setLooped )
            .def( "getLooped", &Emitter::getLooped )
            .def( "setLeftBorder", &Emitter::setLeftBorder )
            .def( "setResource", &Emitter::setResource )
            .def( "setEmitter", &Emitter::setEmitter )
            .def( "setEmitterRelative", &Emitter::setEmitterRelative );
    }
}
