#pragma once

#include "nodes/RigidBody2D.h"

#include "mt/vec2f.h"

#include <vector>

namespace Tovik
{
    // The collision child of a tile map: a rigid body of the kind
    // "RigidBody2D", named "WorldPhysObject", with one square box a
    // collision point of the map and every other setting left at its
    // default (no density: the body is static). The tile map keeps one such
    // child for its whole life and only gives it new boxes.
    class TileMapBody
        : public RigidBody2D
    {
    public:
        TileMapBody();
        ~TileMapBody() override;

    public:
        // Replaces the boxes: one of edge _width centred on each point, at
        // angle 0; the body takes them at its next compile.
        void setBoxes( const std::vector<mt::vec2f> & _points, float _width );
    };
}
