#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace Tovik
{
    class ResourcePlaylist;

    // The tracks of one playlist resource with a current position, a loop
    // flag, and a one-track mode with a loop flag of its own. A track's
    // full name is the resource's category followed directly by its name.
    // Shuffling draws from the playlist's own generator, so it never
    // disturbs the engine-wide one that animations and opponents draw from.
    class Playlist
    {
    public:
        // Holds one reference of the resource (may be null) and gives it
        // back when destroyed.
        explicit Playlist( ResourcePlaylist * _resource );
        ~Playlist();

        Playlist( const Playlist & ) = delete;
        Playlist & operator = ( const Playlist & ) = delete;

    public:
        // Copies the resource's category, tracks and loop flag, and
        // shuffles when the resource asks for it; true.
        bool setPlaylistResource( ResourcePlaylist * _resource );

        // One-track mode off; the first track.
        void first();
        // Nothing in one-track mode or at the end; past the last track the
        // end, or the first track again when looping.
        void next();
        // From the first track to the last, else one back.
        void previous();
        void last();
        // At the end and not looping.
        bool isEnded() const;

        // The current track's full name; empty at the end.
        std::string getTrack() const;
        // Empty for an index at or past the count.
        std::string getTrackByIndex( unsigned int _index ) const;
        // The first track named like track _index (the end past the count);
        // one-track mode on.
        void setTrack( unsigned int _index );
        unsigned int numTracks() const;

        void setLooped( bool _loop );
        // The loop flag of one-track mode.
        void setLooped1( bool _loop );
        // The one-track loop in one-track mode, else the loop flag.
        bool getLooped() const;
        // Since setTrack, until first or shuffle.
        bool isOneTrack() const;

        // Reorders the tracks at random; one-track mode off; the first track.
        void shuffle();

    private:
        ResourcePlaylist * m_resource;
        std::vector<std::string> m_tracks;
        // The current track; m_tracks.size() and beyond mean none.
        std::size_t m_position;
        bool m_loop;
        bool m_oneTrack;
        bool m_oneTrackLoop;
        std::string m_category;

        std::mt19937 m_random;
    };
}
