#pragma once

#include "mt/vec2f.h"

namespace Tovik
{
    // One segment of a track, between two of the track's own points (not
    // copies: the track keeps its points where they are for its whole life).
    class TrackChain
    {
    public:
        TrackChain( mt::vec2f * _begin, mt::vec2f * _end );

    public:
        mt::vec2f * beginPoint() const;
        mt::vec2f * endPoint() const;
        // End minus begin, normalised; (0, 0) for a segment of no length.
        const mt::vec2f & direction() const;
        // Pixels.
        float length() const;
        // Shorter than a distance that counts: a track walks past it.
        bool isEmpty() const;

    private:
        mt::vec2f * m_begin;
        mt::vec2f * m_end;
        mt::vec2f m_direction;
        float m_length;
    };
}
