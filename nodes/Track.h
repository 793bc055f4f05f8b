#pragma once

#include "nodes/TrackChain.h"

#include "scene/Node.h"

#include "mt/vec2f.h"

#include <list>

namespace Tovik
{
    // A node that walks itself along a polyline of its own: each two
    // consecutive points make a segment, and every update moves it its speed
    // times the frame time along them, facing along the segment it is on,
    // until it stops on the last point. Activation puts it on the first
    // segment's start. The code that makes it gives the points and the
    // speed: its description is not read. Positions are pixels in the
    // parent's space, the speed pixels per millisecond.
    class Track
        : public Node
    {
    public:
        Track();
        ~Track() override;

        static void * genObject( void * _data );

    public:
        // Reads nothing, not even the node's own elements.
        void loader( XmlElement * _element ) override;

    public:
        // The first point is only stored; each later one adds a segment from
        // the point before it, also while the node walks.
        void addPoint( const mt::vec2f & _point );
        void setSpeedMove( float _speed );
        float getSpeedMove() const;
        // A node that reached its last point walks again only after its next
        // activation.
        void start();
        void stop();
        bool isMoved() const;

    protected:
        bool _activate() override;
        void _update( float _timing ) override;

    private:
        // Walks past segments of no length, whose direction is not defined;
        // false when that passes the last one, which ends the walk.
        bool skipEmptyChains_();
        void finish_();

    private:
        // A list keeps every point where it is: the segments point at them.
        std::list<mt::vec2f> m_pointList;
        std::list<TrackChain> m_chainList;
        // end(): no current segment.
        std::list<TrackChain>::iterator m_currentChain;
        float m_speedMove;
        bool m_moved;
    };
}
