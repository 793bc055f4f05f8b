/*
 * Binds the sound node's playback, volume and looping methods to a script class based on Node.
 */
#include "bindings/ScriptSoundClasses.h"

#include "bindings/ScriptKindClass.h"

#include "nodes/SoundEmitter.h"

namespace Tovik
{
    void ScriptSoundClasses::wrapSoundEmitter( const char * _name )
    {
        // The looping query is "isLooping" here but "getLooped" on the particle emitter's class,
        // so scripts cannot treat the two alike.
        ScriptKindClass<SoundEmitter, pyshim::bases<Node>>( _name )
            .def( "play", &SoundEmitter::play )
            .def( "pause", &SoundEmitter::pause )
            .def( "stop", &SoundEmitter::stop )
            .def( "isPlaying", &SoundEmitter::isPlaying )
            .def( "setVolume", &SoundEmitter::setVolume )
            .def( "getVolume", &SoundEmitter::getVolume )
            .def( "setLooped", &SoundEmitter::setLooped )
            .def( "isLooping", &SoundEmitter::isLooping )
            .def( "setSoundResource", &SoundEmitter::setSoundResource );
    }
}
