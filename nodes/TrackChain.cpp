/*
 * Measures one track segment once, at construction, and keeps its length and unit direction for
 * the walk along it.
 */
#include "nodes/TrackChain.h"

namespace Tovik
{
    namespace
    {
        // A distance below this counts as zero.
        const float s_noLength = 0.00001f;
    }

    TrackChain::TrackChain( mt::vec2f * _begin, mt::vec2f * _end )
        : m_begin( _begin )
        , m_end( _end )
        , m_direction( 0.f, 0.f )
        , m_length( 0.f )
    {
        // For (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8). Neither is worked out
        // again if the points change later.
        const mt::vec2f span = *_end - *_begin;
        m_length = mt::length_v2( span );
        // Normalising no length would give 0 / 0.
        if( m_length >= s_noLength )
        {
            m_direction = span / m_length;
        }
    }

    mt::vec2f * TrackChain::beginPoint() const
    {
        return m_begin;
    }

    mt::vec2f * TrackChain::endPoint() const
    {
        return m_end;
    }

    const mt::vec2f & TrackChain::direction() const
    {
        return m_direction;
    }

    float TrackChain::length() const
    {
        return m_length;
    }

    bool TrackChain::isEmpty() const
    {
        return m_length < s_noLength;
    }
}
