#pragma once

#include "interfaces/PhysicSystem2DInterface.h"

#include <box2d/b2_math.h>

#include <cmath>

// Lengths cross the physics interfaces in pixels of the game's content and
// live in Box2D in metres: 1 pixel = 0.01 m. Angles, masses, densities,
// torques and gravity pass unchanged.
namespace Box2DUnits
{
    constexpr float s_metresPerPixel = Tovik::PhysicSystem2DInterface::metresPerPixel;

    inline b2Vec2 toMetres( float _x, float _y )
    {
        return b2Vec2( _x * s_metresPerPixel, _y * s_metresPerPixel );
    }

    inline float toPixels( float _metres )
    {
        return _metres / s_metresPerPixel;
    }

    // Box2D asserts (and so ends the process) on values that are not
    // numbers; every value from outside is checked before it reaches it.
    inline bool finite( float _value )
    {
        return std::isfinite( _value );
    }

    inline bool finite( float _x, float _y )
    {
        return std::isfinite( _x ) && std::isfinite( _y );
    }
}
