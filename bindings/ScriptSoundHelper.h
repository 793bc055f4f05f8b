#pragma once

#include <string>

namespace Tovik
{
    // The sound and music functions of the engine module, each bound under
    // its name less "s_" (ScriptWrapper::soundWrap). Each passes its call
    // straight to the sound engine or to the music player; without the
    // service a call does nothing and a query answers 0, or "" for the
    // playlist's name. Volumes are factors, 1 at full; positions and fade
    // times are in milliseconds.
    class ScriptSoundHelper
    {
    public:
        // The factor of every source that is not music.
        static void soundSetVolume( float _volume );
        static float soundGetVolume();
        static void s_soundMute( bool _mute );

        // The factor of every source, music included.
        static void commonSetVolume( float _volume );
        static float commonGetVolume();

        // The playlist resource of the name from its first track on.
        static void musicPlayList( const std::string & _playlist );
        // One track of it alone, once or for ever.
        static void musicPlayTrack( const std::string & _playlist, int _index, bool _looped );
        static unsigned int musicGetNumTracks();

        // The factor of every music source.
        static void musicSetVolume( float _volume );
        static float musicGetVolume();

        static void musicStop();
        static void musicShuffle( const std::string & _playlist );
        static const std::string & s_musicGetPlaying();

        // Fades the music factor to _volume over _time.
        static void s_musicVolumeTo( float _time, float _volume );
        static float s_musicGetPosMs();
        static void s_musicSetPosMs( float _position );
    };
}
