#pragma once

// Sound as the module's scripts meet it: the sound engine over the fake
// sound system, the music player, and two packs in an in-memory file system:
// "Sounds/Sounds.resource" with the sounds "Click" (a short Vorbis tone),
// "Broken" (a file that is no Ogg Vorbis) and "Gone" (a file that does not
// exist), and "Music/Music.resource" with the playlists "Three" (a, b, c),
// "Once" (a, b without looping), "One" (a), "Holes" (a, a track that does not
// exist, c), "Noise" (a track that is no Ogg Vorbis) and "Lost" (a playlist
// file that does not exist), besides the texture "Image".

#include "tests/bindings/ModuleTestEnvironment.h"

#include "bindings/ScriptMethod.h"

#include "foundation/Holder.h"
#include "scene/Amplifier.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/OggFixture.h"
#include "tests/support/MusicFiles.h"
#include "tests/support/RecordingRenderSystem.h"
#include "tests/support/SoundServices.h"

#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // The packs, their sounds and their playlists.
    inline void addSoundPacks( FakeFileSystem & _files, Tovik::ResourceManager & _resources )
    {
        const std::string tone = makeOggVorbisTone( 22050, 1, 2205 );
        _files.addFile( "Sounds/click.ogg", tone );
        _files.addFile( "Sounds/broken.ogg", "OggS, and then nothing of a sound" );
        _files.addFile( "Sounds/Sounds.resource",
            "<DataBlock>"
            "<Resource Name=\"Click\" Type=\"ResourceSound\"><File Path=\"click.ogg\"/></Resource>"
            "<Resource Name=\"Broken\" Type=\"ResourceSound\"><File Path=\"broken.ogg\"/></Resource>"
            "<Resource Name=\"Gone\" Type=\"ResourceSound\"><File Path=\"gone.ogg\"/></Resource>"
            "</DataBlock>" );
        _resources.loadResource( "Sounds/", "Sounds", "Sounds/Sounds.resource" );

        for( const char * track : { "a", "b", "c" } )
        {
            _files.addFile( std::string( "Music/" ) + track + ".ogg", tone );
        }
        _files.addFile( "Music/noise.ogg", "OggS, but no music" );
        const std::string pack = writePlaylistPack( _files, "Music/", {
            { "Three", "<Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Track File=\"c.ogg\"/></Tracks>" },
            { "Once", "<Loop Value=\"0\"/><Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/></Tracks>" },
            { "One", "<Tracks><Track File=\"a.ogg\"/></Tracks>" },
            { "Holes", "<Tracks><Track File=\"a.ogg\"/><Track File=\"gone.ogg\"/><Track File=\"c.ogg\"/></Tracks>" },
            { "Noise", "<Tracks><Track File=\"noise.ogg\"/></Tracks>" },
        }, "<Resource Name=\"Lost\" Type=\"ResourcePlaylist\"><File Path=\"lost.xml\"/></Resource>"
           "<Resource Name=\"Image\" Type=\"ResourceTexture\"/>" );
        _resources.loadResource( "Music/", "Music", pack );
    }

    class SoundModuleTest
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            m_soundServices.reset( new SoundServices( &m_files ) );
            m_sound = m_soundServices->engine.get();
            m_amplifier.reset( new Tovik::Amplifier() );
            Tovik::Holder<Tovik::Amplifier>::set( m_amplifier.get() );

            addSoundPacks( m_files, *m_services->resources );
            moduleLog().clear();
        }

        void TearDown() override
        {
            // What scripts left behind goes while the interpreter runs.
            Tovik::ScriptMethod::releaseBlowCallback();
            Py_CLEAR( m_ns );
            m_amplifier.reset();
            Tovik::Holder<Tovik::Amplifier>::clear();
            m_services.reset();
            m_soundServices.reset();
            EXPECT_EQ( m_files.openStreamCount(), 0 );
            ModuleTest::TearDown();
        }

        // One sound engine update of the frame time: the requests made
        // since the last one reach the sources, and then the listeners hear
        // of the sources that stopped or paused.
        void soundUpdate( float _timing = 0.f )
        {
            m_sound->update( _timing );
        }

        FakeSoundSystem & soundSystem() const
        {
            return m_soundServices->system;
        }

        FakeSoundSource * lastSource() const
        {
            return m_soundServices->lastSource();
        }

        // The Ogg files opened since the last call, in order.
        std::vector<std::string> takeOpenedSounds()
        {
            return TovikTest::takeOpenedSounds( m_files, m_seen );
        }

        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<SoundServices> m_soundServices;
        // Owned by m_soundServices.
        Tovik::SoundEngine * m_sound = nullptr;
        std::unique_ptr<Tovik::Amplifier> m_amplifier;

    private:
        std::size_t m_seen = 0;
    };
}
