/*
 * Checks Playlist over resources that the fixture looks up by name: which track is current after a
 * move, what the two loop flags report, when the resource's reference is given back, and what a
 * shuffle leaves behind. The first and last tests run tables of cases and build a fresh playlist
 * for each row through the playlist() helper. State is read back as full track names, with an
 * empty string standing for no current track.
 */
#include "tests/scene/MusicFixture.h"

#include "scene/Playlist.h"

#include "foundation/Random.h"

#include <algorithm>

using namespace TovikTest;
using Tovik::Playlist;

namespace
{
    class PlaylistTest
        : public MusicFixture
    {
    protected:
        // gtest's ASSERT macros work only in functions returning void, so the null check is an
        // EXPECT that prints the name. The caller owns the playlist, and the resource pointer
        // stays with the fixture.
        std::unique_ptr<Playlist> playlist( const std::string & _name )
        {
            Tovik::ResourcePlaylist * resource = this->playlistResource( _name );
            EXPECT_NE( resource, nullptr ) << _name;
            return std::unique_ptr<Playlist>( new Playlist( resource ) );
        }
    };

    TEST_F( PlaylistTest, MovesThroughTheTracks )
    {
        // The Track moves call setTrack with the index in their name; 9 lies beyond the end of the
        // lists used here.
        enum Move { First, Next, Previous, Last, Track0, Track1, Track2, Track9 };
        struct Case
        {
            const char * name;
            const char * playlist;
            bool loop;
            // The loop runs over moves and reads tracks at the same index, so both lists in a row
            // need the same length.
            std::vector<Move> moves;
            // The full name after each move.
            std::vector<std::string> tracks;
            bool ended;
        };
        const std::string a = "Music/a.ogg";
        const std::string b = "Music/b.ogg";
        const std::string c = "Music/c.ogg";
        // In "forward without loop" the third Next leaves c and gives "", and the fourth stays
        // there, so the list has ended. In "back from the end to the last" Previous returns from
        // that end to c, and the list no longer counts as ended. The two empty rows differ only in
        // the flag: with loop on, a list without tracks is not ended.
        const Case cases[] = {
            { "forward with loop", "Three", true, { First, Next, Next, Next }, { a, b, c, a }, false },
            { "forward without loop", "Three", false, { First, Next, Next, Next, Next }, { a, b, c, "", "" }, true },
            { "back from the first to the last", "Three", true, { First, Previous, Previous }, { a, c, b }, false },
            { "back from the end to the last", "Three", false, { Last, Next, Previous }, { c, "", c }, false },
            { "one track keeps its place", "Three", true, { Track1, Next, Next }, { b, b, b }, false },
            { "first ends one-track mode", "Three", true, { Track2, First, Next }, { c, a, b }, false },
            { "a track past the count is the end", "Three", false, { Track9, Next }, { "", "" }, true },
            { "a repeated name is found first", "Twice", true, { Track2, Next }, { a, a }, false },
            { "an empty list never names a track", "Empty", false, { First, Next, Previous, Last, Track0 }, { "", "", "", "", "" }, true },
            { "an empty looping list", "Empty", true, { First, Next }, { "", "" }, false },
        };
        for( const Case & c : cases )
        {
            std::unique_ptr<Playlist> list = this->playlist( c.playlist );
            // Set before the first move, so the row and not the resource decides about looping.
            list->setLooped( c.loop );
            for( std::size_t index = 0; index != c.moves.size(); ++index )
            {
                switch( c.moves[index] )
                {
                case First: list->first(); break;
                case Next: list->next(); break;
                case Previous: list->previous(); break;
                case Last: list->last(); break;
                case Track0: list->setTrack( 0 ); break;
                case Track1: list->setTrack( 1 ); break;
                case Track2: list->setTrack( 2 ); break;
                case Track9: list->setTrack( 9 ); break;
                }
                EXPECT_EQ( list->getTrack(), c.tracks[index] ) << c.name << ", move " << index;
            }
            // Read once, after the last move: the flag describes the final position, not the ones
            // passed on the way.
            EXPECT_EQ( list->isEnded(), c.ended ) << c.name;
        }
    }

    TEST_F( PlaylistTest, TakesTheResourcesListAndFlagsAndGivesItsReferenceBack )
    {
        Tovik::ResourcePlaylist * resource = this->playlistResource( "Once" );
        ASSERT_NE( resource, nullptr );
        {
            // The inner block limits the playlist's life: one reference is counted while it exists
            // and none after its destructor.
            Playlist list( resource );
            EXPECT_EQ( list.numTracks(), 2u );
            EXPECT_EQ( list.getTrackByIndex( 1 ), "Music/b.ogg" );
            // Index 2 equals the count, one past the last track, and gives an empty name.
            EXPECT_EQ( list.getTrackByIndex( 2 ), "" );
            EXPECT_FALSE( list.getLooped() );

            // The one-track loop flag counts only in one-track mode.
            list.setLooped1( true );
            EXPECT_FALSE( list.getLooped() );
            // setTrack enters one-track mode, so getLooped now reports the flag from setLooped1;
            // first() leaves the mode and the list's own flag, still false, shows again.
            list.setTrack( 0 );
            EXPECT_TRUE( list.getLooped() );
            list.first();
            EXPECT_FALSE( list.getLooped() );
            EXPECT_EQ( resource->countReference(), 1u );
        }
        EXPECT_EQ( resource->countReference(), 0u );
    }

    TEST_F( PlaylistTest, ShufflesWithItsOwnGeneratorAndStartsAtTheFirstTrack )
    {
        struct Case
        {
            const char * playlist;
            // Must be in alphabetical order, because the shuffled names are sorted before they are
            // compared with it.
            std::vector<std::string> before;
        };
        const Case cases[] = {
            { "Empty", {} },
            { "One", { "Music/a.ogg" } },
            { "Five", { "Music/a.ogg", "Music/b.ogg", "Music/c.ogg", "Music/d.ogg", "Music/e.ogg" } },
        };
        for( const Case & c : cases )
        {
            std::unique_ptr<Playlist> list = this->playlist( c.playlist );
            // Enters one-track mode, so that the checks after the shuffle can show it was left.
            list->setTrack( 0 );

            // The engine's generator goes on as if nothing had been drawn.
            Tovik::srand( 77 );
            const int first = Tovik::rand();
            const int second = Tovik::rand();
            // The same seed must give the same two numbers again. Had shuffle() drawn once from
            // the engine's generator, the next draw would be the second number, not the first.
            Tovik::srand( 77 );
            list->shuffle();
            EXPECT_EQ( Tovik::rand(), first ) << c.playlist;
            EXPECT_EQ( Tovik::rand(), second ) << c.playlist;

            std::vector<std::string> after;
            for( unsigned int index = 0; index != list->numTracks(); ++index )
            {
                after.push_back( list->getTrackByIndex( index ) );
            }
            // With fewer than two tracks the order cannot change, so it is compared before
            // sorting. For five tracks any order is accepted, and the sorted comparison only
            // proves that no name was lost or doubled.
            if( c.before.size() < 2 )
            {
                EXPECT_EQ( after, c.before ) << c.playlist;
            }
            std::sort( after.begin(), after.end() );
            EXPECT_EQ( after, c.before ) << c.playlist;

            // One-track mode is over; the first track is current.
            EXPECT_EQ( list->getTrack(), c.before.empty() ? std::string() : list->getTrackByIndex( 0 ) ) << c.playlist;
            list->next();
            // Moving on from index 0 reaches index 1 if there is one. The single track stays
            // current, and the empty list still gives an empty name.
            EXPECT_EQ( list->getTrack(), c.before.size() > 1 ? list->getTrackByIndex( 1 ) : list->getTrackByIndex( 0 ) ) << c.playlist;
        }
    }
}
