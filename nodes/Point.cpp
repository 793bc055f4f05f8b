/*
 * Lets a node act as a probe: its current screen position is handed to a hot spot's own test, so
 * the polygon rule stays in HotSpot.
 */
#include "nodes/Point.h"

#include "nodes/HotSpot.h"

namespace Tovik
{
    Point::Point()
    {
    }

    Point::~Point()
    {
    }

    void * Point::genObject( void * _data )
    {
        (void)_data;
        Point * point = new Point();
        point->setType( "Point" );
        // Handed out as the Node base, the only type the void pointer may be cast back to.
        return static_cast<Node *>( point );
    }

    bool Point::testHotSpot( HotSpot * _hotspot )
    {
        if( _hotspot == nullptr )
        {
            return false;
        }
        return _hotspot->testPoint( getScreenPosition() );
    }

    void Point::_render( unsigned int _debugMask )
    {
        // Not even the bounding box outline of the node.
        (void)_debugMask;
    }
}
