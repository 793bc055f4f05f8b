/*
 * Walks a copied list of track names with a single position and hands out the full name of the
 * track it stands on. The constructor fills the list from the resource; unless that shuffles, the
 * position stays at the end, so getTrack gives nothing until first, previous, last or setTrack
 * picks a track, and next does not start the list. One-track mode holds next in place until first
 * or shuffle ends it.
 */
#include "scene/Playlist.h"

#include "resources/HeldResource.h"

#include "resources/ResourceManager.h"
#include "resources/ResourcePlaylist.h"

#include "foundation/Holder.h"

#include <algorithm>
#include <utility>

namespace Tovik
{
    namespace
    {
        // The largest std::size_t, so the one test m_position >= m_tracks.size() covers it for a
        // list of any length.
        const std::size_t s_end = static_cast<std::size_t>( -1 );
    }

    Playlist::Playlist( ResourcePlaylist * _resource )
        : m_resource( _resource )
        , m_position( s_end )
        , m_loop( false )
        , m_oneTrack( false )
        , m_oneTrackLoop( false )
        , m_random( std::random_device()() )
    {
        if( m_resource != nullptr )
        {
            // No reference is taken here; the destructor gives back the one that came with the
            // pointer.
            this->setPlaylistResource( m_resource );
        }
    }

    Playlist::~Playlist()
    {
        releaseHeldResource( m_resource );
    }

    bool Playlist::setPlaylistResource( ResourcePlaylist * _resource )
    {
        m_category = _resource->getFactoryParams().category;

        const ResourcePlaylist::TVectorTracks & tracks = _resource->getTracks();
        m_tracks.insert( m_tracks.end(), tracks.begin(), tracks.end() );

        m_loop = _resource->getLoop();

        if( _resource->getShuffle() == true )
        {
            this->shuffle();
        }

        return true;
    }

    void Playlist::first()
    {
        m_oneTrack = false;
        m_position = m_tracks.empty() == false ? 0 : s_end;
    }

    void Playlist::next()
    {
        if( m_oneTrack == true || m_position >= m_tracks.size() )
        {
            return;
        }

        // With three tracks, position 2 becomes 3, which is past the last: 0 when looping, else
        // s_end.
        ++m_position;
        if( m_position >= m_tracks.size() )
        {
            m_position = m_loop == true ? 0 : s_end;
        }
    }

    void Playlist::previous()
    {
        if( m_tracks.empty() == true )
        {
            return;
        }

        if( m_position == 0 || m_position >= m_tracks.size() )
        {
            // From the first track, and from the end, to the last.
            m_position = m_tracks.size() - 1;
            return;
        }

        --m_position;
    }

    void Playlist::last()
    {
        if( m_tracks.empty() == true )
        {
            return;
        }

        m_position = m_tracks.size() - 1;
    }

    bool Playlist::isEnded() const
    {
        return m_position >= m_tracks.size() && m_loop == false;
    }

    std::string Playlist::getTrack() const
    {
        if( m_position >= m_tracks.size() )
        {
            return std::string();
        }

        return m_category + m_tracks[m_position];
    }

    std::string Playlist::getTrackByIndex( unsigned int _index ) const
    {
        if( _index >= m_tracks.size() )
        {
            return std::string();
        }

        return m_category + m_tracks[_index];
    }

    void Playlist::setTrack( unsigned int _index )
    {
        m_position = s_end;
        if( _index < m_tracks.size() )
        {
            // The search goes by name, so for tracks a, b, a index 2 gives position 0. It cannot
            // fail, as the name comes from the list.
            m_position = static_cast<std::size_t>( std::find( m_tracks.begin(), m_tracks.end(), m_tracks[_index] ) - m_tracks.begin() );
        }

        // Set for a bad index too: getTrack is then empty and next does nothing.
        m_oneTrack = true;
    }

    unsigned int Playlist::numTracks() const
    {
        return static_cast<unsigned int>( m_tracks.size() );
    }

    void Playlist::setLooped( bool _loop )
    {
        m_loop = _loop;
    }

    void Playlist::setLooped1( bool _loop )
    {
        m_oneTrackLoop = _loop;
    }

    bool Playlist::isOneTrack() const
    {
        return m_oneTrack;
    }

    bool Playlist::getLooped() const
    {
        return m_oneTrack == true ? m_oneTrackLoop : m_loop;
    }

    void Playlist::shuffle()
    {
        // Swaps each track with one at or before it, itself included, which makes all orders
        // equally likely: three tracks have 2 * 3 = 6 ways through the loop, one per order.
        for( std::size_t index = 1; index < m_tracks.size(); ++index )
        {
            std::uniform_int_distribution<std::size_t> pick( 0, index );
            std::swap( m_tracks[index], m_tracks[pick( m_random )] );
        }

        this->first();
    }
}
