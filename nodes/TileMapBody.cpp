/*
 * Refills the inherited box list from a set of points, clearing it first so that repeated calls
 * replace the boxes.
 */
#include "nodes/TileMapBody.h"

namespace Tovik
{
    TileMapBody::TileMapBody()
    {
        setType( "RigidBody2D" );
        setName( "WorldPhysObject" );
    }

    TileMapBody::~TileMapBody()
    {
    }

    void TileMapBody::setBoxes( const std::vector<mt::vec2f> & _points, float _width )
    {
        m_shapeBoxList.clear();
        for( const mt::vec2f & point : _points )
        {
            _addShapeBox( _width, _width, point, 0.f );
        }
    }
}
