/*
 * Moves a node along a chain of line segments at a set speed. addPoint() builds the segments,
 * _activate() selects the first and places the node on its start, and _update() spends each
 * frame's distance across as many segments as it covers. skipEmptyChains_() guards each step onto
 * a segment and calls finish_() when none is left. Walking needs both a current segment and
 * m_moved; activation sets only the first, so after a stop or a finished walk start() is needed as
 * well.
 */
#include "nodes/Track.h"

#include <iterator>

namespace Tovik
{
    // end() can be taken here because m_chainList is declared, and so constructed, before
    // m_currentChain.
    Track::Track()
        : m_currentChain( m_chainList.end() )
        , m_speedMove( 0.f )
        , m_moved( true )
    {
    }

    Track::~Track()
    {
    }

    void * Track::genObject( void * _data )
    {
        (void)_data;
        Track * track = new Track();
        track->setType( "Track" );
        return static_cast<Node *>( track );
    }

    void Track::loader( XmlElement * _element )
    {
        (void)_element;
    }

    void Track::addPoint( const mt::vec2f & _point )
    {
        const bool first = m_pointList.empty();
        m_pointList.push_back( _point );
        if( first == true )
        {
            return;
        }

        std::list<mt::vec2f>::iterator end = std::prev( m_pointList.end() );
        std::list<mt::vec2f>::iterator begin = std::prev( end );
        // Adding to a std::list invalidates neither these addresses nor m_currentChain.
        m_chainList.push_back( TrackChain( &*begin, &*end ) );
    }

    void Track::setSpeedMove( float _speed )
    {
        m_speedMove = _speed;
    }

    float Track::getSpeedMove() const
    {
        return m_speedMove;
    }

    void Track::start()
    {
        m_moved = true;
    }

    void Track::stop()
    {
        m_moved = false;
    }

    bool Track::isMoved() const
    {
        return m_moved;
    }

    bool Track::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        if( m_chainList.empty() == false )
        {
            m_currentChain = m_chainList.begin();
            setLocalPosition( *m_currentChain->beginPoint() );
        }

        return true;
    }

    void Track::_update( float _timing )
    {
        // The timed changes may run a script that destroys the node.
        DeathWatch watch( this );
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        if( m_chainList.empty() == true || m_moved == false || m_currentChain == m_chainList.end() )
        {
            return;
        }

        if( this->skipEmptyChains_() == false )
        {
            return;
        }

        // At 0.1 pixels per millisecond a 16 ms frame gives a step of 1.6 pixels. A step equal to
        // rest lands on the segment's end without leaving it; the next update moves on.
        float step = _timing * m_speedMove;
        float rest = mt::length_v2( *m_currentChain->endPoint() - getLocalPosition() );

        // Past a corner the node goes on from where it is, along the next
        // segment, by what is left of the step.
        while( step > rest )
        {
            step -= rest;
            ++m_currentChain;
            // Past the last segment the walk has ended on its last point.
            if( this->skipEmptyChains_() == false )
            {
                return;
            }
            rest = m_currentChain->length();
        }

        const mt::vec2f & direction = m_currentChain->direction();
        setLocalDirection( direction );
        setLocalPosition( getLocalPosition() + direction * step );
    }

    bool Track::skipEmptyChains_()
    {
        while( m_currentChain != m_chainList.end() && m_currentChain->isEmpty() == true )
        {
            ++m_currentChain;
        }

        if( m_currentChain == m_chainList.end() )
        {
            this->finish_();
            return false;
        }

        return true;
    }

    // back() needs a non-empty list, which _update() has checked before it can get here.
    void Track::finish_()
    {
        setLocalPosition( *m_chainList.back().endPoint() );
        m_moved = false;
        m_currentChain = m_chainList.end();
    }
}
