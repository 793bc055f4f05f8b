/*
 * Builds the world that music tests derive from. SetUp starts the script environment, then the
 * engine and sound services, and only then writes the tracks and the playlist pack and loads it.
 * Both service objects work on the one in-memory file system, so the files added there are the
 * ones the playlists name. Tests fetch a playlist by name and read back which sound files were
 * opened. TearDown destroys the services before it checks that no stream is left open.
 */
#pragma once

// The music player's world: playlist resources in the pack
// "Music/Music.resource" over short Vorbis tracks in an in-memory file
// system, the sound engine over the fake sound system and the Vorbis
// decoder in the registry.

#include "tests/script/support/ScriptTestEnvironment.h"

#include "foundation/Holder.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcePlaylist.h"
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
    class MusicFixture
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            m_soundServices.reset( new SoundServices( &m_files ) );
            m_sound = m_soundServices->engine.get();

            // The five good files share the same bytes, so tests tell tracks apart by file name
            // and not by content.
            const std::string track = makeOggVorbisTone( 22050, 2, 2205 );
            for( const char * name : { "a", "b", "c", "d", "e" } )
            {
                m_files.addFile( std::string( "Music/" ) + name + ".ogg", track );
            }
            // This file exists and starts like an Ogg stream but cannot be decoded, while gone.ogg
            // in the pack below is not added at all.
            m_files.addFile( "Music/noise.ogg", "OggS, but no sound" );

            // In Broken, an undecodable and an absent track alternate with two playable ones, so a
            // player has to get past both kinds of failure to reach a.ogg and b.ogg.
            const std::string pack = writePlaylistPack( m_files, "Music/", {
                { "Three", "<Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Track File=\"c.ogg\"/></Tracks>" },
                { "Once", "<Loop Value=\"0\"/><Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/></Tracks>" },
                { "Five", "<Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Track File=\"c.ogg\"/><Track File=\"d.ogg\"/><Track File=\"e.ogg\"/></Tracks>" },
                { "Twice", "<Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Track File=\"a.ogg\"/></Tracks>" },
                { "One", "<Tracks><Track File=\"a.ogg\"/></Tracks>" },
                { "Empty", "" },
                { "Noise", "<Tracks><Track File=\"noise.ogg\"/></Tracks>" },
                { "Broken", "<Tracks><Track File=\"noise.ogg\"/><Track File=\"a.ogg\"/><Track File=\"gone.ogg\"/><Track File=\"b.ogg\"/></Tracks>" },
                { "Shuffled", "<Shuffle Value=\"1\"/><Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Track File=\"c.ogg\"/></Tracks>" },
            }, "<Resource Name=\"Image\" Type=\"ResourceTexture\"/>" );
            m_services->resources->loadResource( "Music/", "Music", pack );
        }

        void TearDown() override
        {
            // Both service objects go before the count is read, so a stream still open at that
            // point has been leaked.
            m_services.reset();
            m_soundServices.reset();
            EXPECT_EQ( m_files.openStreamCount(), 0 );
            ScriptTest::TearDown();
        }

        // The playlist resource with one more reference.
        Tovik::ResourcePlaylist * playlistResource( const std::string & _name )
        {
            return m_services->resources->getResourceT<Tovik::ResourcePlaylist>( _name );
        }

        // The sound files opened since the last call, in order.
        std::vector<std::string> takeOpenedTracks()
        {
            return takeOpenedSounds( m_files, m_seen );
        }

        // Declared before the services that hold its address, so it is also destroyed after them.
        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<SoundServices> m_soundServices;
        // Owned by m_soundServices.
        Tovik::SoundEngine * m_sound = nullptr;

    private:
        // Carries the reading position of takeOpenedTracks from one call to the next.
        std::size_t m_seen = 0;
    };
}
