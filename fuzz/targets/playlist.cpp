// A playlist file, read as its resource compiles and played by the music
// player over the fake sound system: through to its end or round its loop,
// one track of it looped and not, shuffled, sought and stopped. Its tracks
// find the sample sounds under "snd/" (and any other name the input gives,
// which is missing).

#include "fuzz/support/FuzzEngine.h"

#include "engine/SoundEngine.h"
#include "foundation/Holder.h"
#include "resources/ResourceManager.h"
#include "scene/Amplifier.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_pack =
        "<DataBlock><Resource Name=\"Fuzz\" Type=\"ResourcePlaylist\"><File Path=\"list.xml\"/></Resource></DataBlock>";

    // Milliseconds of each update: the fake sources last a second.
    const float s_steps[] = { 0.f, 16.f, 1000.f, 0.f, 1000.f, 2000.f, 1000.f };

    void s_run( Tovik::Amplifier & _amplifier, Tovik::SoundEngine & _sound )
    {
        for( float step : s_steps )
        {
            _amplifier.update( step );
            _sound.update( step );
            _amplifier.getPosMs();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/list.xml", std::string( reinterpret_cast<const char *>( _data ), _size ) );
    engine.addFile( "Game/music.xml", s_pack );
    engine.resources().loadResource( "Game/", "Music", "Game/music.xml" );

    Tovik::SoundEngine * sound = Tovik::Holder<Tovik::SoundEngine>::get();
    if( sound == nullptr )
    {
        return 0;
    }
    {
        Tovik::Amplifier amplifier;
        amplifier.playAllTracks( "Fuzz" );
        amplifier.getNumTracks();
        s_run( amplifier, *sound );

        for( int index : { 0, 1, -1, 1000 } )
        {
            amplifier.playTrack( "Fuzz", index, index == 1 );
            s_run( amplifier, *sound );
        }

        amplifier.shuffle( "Fuzz" );
        amplifier.playAllTracks( "Fuzz" );
        amplifier.setPosMs( 500.f );
        amplifier.volumeTo( 100.f, 0.5f );
        s_run( amplifier, *sound );
        amplifier.stop();
        s_run( amplifier, *sound );
    }
    return 0;
}
