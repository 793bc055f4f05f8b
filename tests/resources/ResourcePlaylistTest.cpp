/*
 * Checks how a playlist file becomes a list of tracks and two flags. SetUp provides the track
 * files, and the declare helper writes the playlist, loads a pack that names it and takes the
 * first reference, which is when the playlist is read. The tests compare the result and the log,
 * then give the reference back, so that a further reference has to read the file again.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourcePlaylist.h"

using Tovik::ResourcePlaylist;

namespace
{
    class ResourcePlaylistTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            // There is no b.ogg here, so a playlist that names it shows what happens to a missing
            // track.
            for( const char * track : { "Music/a.ogg", "Music/c.ogg", "Music/d.ogg" } )
            {
                m_files.addFile( track, "not read by the playlist" );
            }
        }

        // The playlist file _name + ".xml" and a pack that declares it as
        // _name; the playlist with its first reference.
        ResourcePlaylist * declare( const std::string & _name, const std::string & _playlist )
        {
            // The playlist has to be in place before getResource below, since the first reference
            // reads it. The pack gives the path without "Music/", the folder that holds both.
            m_files.addFile( "Music/" + _name + ".xml", _playlist );
            this->loadPack( "Music/" + _name + ".resource", _name,
                "<DataBlock><Resource Name=\"" + _name + "\" Type=\"ResourcePlaylist\"><File Path=\"" + _name + ".xml\"/></Resource></DataBlock>" );
            // The result is null both for a failed compile and for a resource of another type.
            ResourcePlaylist * playlist = dynamic_cast<ResourcePlaylist *>( m_manager->getResource( _name ) );
            EXPECT_NE( playlist, nullptr );
            return playlist;
        }
    };

    TEST_F( ResourcePlaylistTest, ReadsTheTracksThatExistAndTheTwoFlags )
    {
        struct Case
        {
            const char * name;
            const char * options;
            bool loop;
            bool shuffle;
        };
        // Without options a playlist loops and does not shuffle. 0 and 1 set the flags, while the
        // words end at the same values as no option at all.
        const Case cases[] = {
            { "Plain", "", true, false },
            { "OnceShuffled", "<Loop Value=\"0\"/><Shuffle Value=\"1\"/>", false, true },
            { "Words", "<Loop Value=\"never\"/><Shuffle Value=\"yes\"/>", true, false },
            { "Seven", "<Loop Value=\"7\"/>", true, false },
        };
        for( const Case & c : cases )
        {
            // Emptied for each case, because the log is compared as a whole further down.
            m_log.clear();
            ResourcePlaylist * playlist = this->declare( c.name, std::string( "<Playlist>" ) + c.options +
                "<Track File=\"c.ogg\"/>"
                "<Tracks><Track File=\"a.ogg\"/><Track File=\"b.ogg\"/><Other File=\"c.ogg\"/><Track File=\"d.ogg\"/></Tracks>"
                "</Playlist>" );
            ASSERT_NE( playlist, nullptr ) << c.name;

            // In file order, as written; the one outside Tracks and the
            // missing one are left out.
            EXPECT_EQ( playlist->getTracks(), ( std::vector<std::string>{ "a.ogg", "d.ogg" } ) ) << c.name;
            EXPECT_EQ( playlist->getLoop(), c.loop ) << c.name;
            EXPECT_EQ( playlist->getShuffle(), c.shuffle ) << c.name;
            EXPECT_EQ( playlist->getTrack( 1 ), "d.ogg" );
            // Two tracks were kept, so index 2 is one past the end and gives an empty string
            // instead of failing.
            EXPECT_EQ( playlist->getTrack( 2 ), "" );
            EXPECT_EQ( playlist->getFilePath(), std::string( c.name ) + ".xml" );
            EXPECT_EQ( this->logLines(), std::vector<std::string>{ "ResourcePlaylist : \"b.ogg\" not exist" } ) << c.name;

            m_manager->releaseResource( playlist );
        }
    }

    TEST_F( ResourcePlaylistTest, ACompileAfterAReleaseReadsTheListAfresh )
    {
        ResourcePlaylist * playlist = this->declare( "List", "<Playlist><Tracks><Track File=\"a.ogg\"/><Track File=\"c.ogg\"/></Tracks></Playlist>" );
        ASSERT_NE( playlist, nullptr );
        // This drops the only reference, so the getResource below compiles again instead of
        // handing out the compiled playlist.
        m_manager->releaseResource( playlist );
        // Release keeps what was read.
        EXPECT_EQ( playlist->getTracks().size(), 2u );

        ASSERT_EQ( m_manager->getResource( "List" ), playlist );
        // Still two tracks and not four: the second read replaces the kept list instead of adding
        // to it.
        EXPECT_EQ( playlist->getTracks(), ( std::vector<std::string>{ "a.ogg", "c.ogg" } ) );
        m_manager->releaseResource( playlist );
    }

    TEST_F( ResourcePlaylistTest, AnEmptyListCompilesAMissingFileDoesNot )
    {
        // A playlist without a Tracks element is valid, and even index 0 is then past the end.
        ResourcePlaylist * empty = this->declare( "Empty", "<Playlist/>" );
        ASSERT_NE( empty, nullptr );
        EXPECT_TRUE( empty->getTracks().empty() );
        EXPECT_EQ( empty->getTrack( 0 ), "" );
        m_manager->releaseResource( empty );

        m_log.clear();
        // The pack itself loads although gone.xml does not exist; the failure shows only when the
        // resource is asked for. Nothing is given back afterwards, as a null result carries no
        // reference.
        this->loadPack( "Music/Other.resource", "Other",
            "<DataBlock><Resource Name=\"Gone\" Type=\"ResourcePlaylist\"><File Path=\"gone.xml\"/></Resource></DataBlock>" );
        EXPECT_EQ( m_manager->getResource( "Gone" ), nullptr );
        EXPECT_TRUE( this->logged( "Warning: resource playlist not found file \"gone.xml\"" ) ) << ::testing::PrintToString( this->logLines() );
    }
}
