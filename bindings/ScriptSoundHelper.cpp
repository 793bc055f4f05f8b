/*
 * Forwards script calls for sound and music to two services. Volume factors and muting go to the
 * sound engine; playlists, tracks, position and fades go to the amplifier. The functions keep no
 * state and look the service up on each call, so either one may be set or cleared between calls.
 */
#include "bindings/ScriptSoundHelper.h"

#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "foundation/Utils.h"
#include "scene/Amplifier.h"

namespace Tovik
{
    void ScriptSoundHelper::soundSetVolume( float _volume )
    {
        if( SoundEngine * sound = Holder<SoundEngine>::get() )
        {
            sound->setSoundSourceVolume( _volume );
        }
    }

    float ScriptSoundHelper::soundGetVolume()
    {
        const SoundEngine * sound = Holder<SoundEngine>::get();
        // A 0 can mean silence or that there is no engine, and the caller cannot tell which.
        return sound != nullptr ? sound->getSoundSourceVolume() : 0.f;
    }

    void ScriptSoundHelper::s_soundMute( bool _mute )
    {
        if( SoundEngine * sound = Holder<SoundEngine>::get() )
        {
            sound->mute( _mute );
        }
    }

    void ScriptSoundHelper::commonSetVolume( float _volume )
    {
        if( SoundEngine * sound = Holder<SoundEngine>::get() )
        {
            sound->setCommonVolume( _volume );
        }
    }

    float ScriptSoundHelper::commonGetVolume()
    {
        const SoundEngine * sound = Holder<SoundEngine>::get();
        return sound != nullptr ? sound->getCommonVolume() : 0.f;
    }

    void ScriptSoundHelper::musicPlayList( const std::string & _playlist )
    {
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->playAllTracks( _playlist );
        }
    }

    void ScriptSoundHelper::musicPlayTrack( const std::string & _playlist, int _index, bool _looped )
    {
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->playTrack( _playlist, _index, _looped );
        }
    }

    unsigned int ScriptSoundHelper::musicGetNumTracks()
    {
        const Amplifier * amplifier = Holder<Amplifier>::get();
        // Likewise 0 stands both for no amplifier and for one that reports no tracks.
        return amplifier != nullptr ? amplifier->getNumTracks() : 0u;
    }

    void ScriptSoundHelper::musicSetVolume( float _volume )
    {
        if( SoundEngine * sound = Holder<SoundEngine>::get() )
        {
            sound->setMusicVolume( _volume );
        }
    }

    float ScriptSoundHelper::musicGetVolume()
    {
        const SoundEngine * sound = Holder<SoundEngine>::get();
        return sound != nullptr ? sound->getMusicVolume() : 0.f;
    }

    void ScriptSoundHelper::musicStop()
    {
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->stop();
        }
    }

    void ScriptSoundHelper::musicShuffle( const std::string & _playlist )
    {
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->shuffle( _playlist );
        }
    }

    const std::string & ScriptSoundHelper::s_musicGetPlaying()
    {
        const Amplifier * amplifier = Holder<Amplifier>::get();
        // The function returns a reference, so the fallback must be a string that outlives the
        // call. A literal "" here would make a temporary, and the reference would dangle.
        return amplifier != nullptr ? amplifier->getPlaying() : Utils::emptyString();
    }

    // The fade runs in the amplifier, while musicSetVolume and musicGetVolume use the sound
    // engine. With an engine but no amplifier, the music factor can be set at once but not faded.
    void ScriptSoundHelper::s_musicVolumeTo( float _time, float _volume )
    {
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->volumeTo( _time, _volume );
        }
    }

    float ScriptSoundHelper::s_musicGetPosMs()
    {
        Amplifier * amplifier = Holder<Amplifier>::get();
        return amplifier != nullptr ? amplifier->getPosMs() : 0.f;
    }

    void ScriptSoundHelper::s_musicSetPosMs( float _position )
    {
        // With no amplifier the position is dropped, not kept for later, so a script that sets it
        // too early has to set it again.
        if( Amplifier * amplifier = Holder<Amplifier>::get() )
        {
            amplifier->setPosMs( _position );
        }
    }
}
