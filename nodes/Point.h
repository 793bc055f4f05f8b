#pragma once

#include "scene/Node.h"

namespace Tovik
{
    class HotSpot;

    // A node that answers whether its screen position lies inside a hot
    // spot. It draws nothing of its own.
    class Point
        : public Node
    {
    public:
        Point();
        ~Point() override;

        static void * genObject( void * _data );

    public:
        // False for no hot spot.
        bool testHotSpot( HotSpot * _hotspot );

    protected:
        void _render( unsigned int _debugMask ) override;
    };
}
