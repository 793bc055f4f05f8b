/*
 * Scales a texture frame to the particle's size, places it around the pivot, turns its corners and
 * moves them to the particle's position.
 */
#include "systems/particles_magic/ParticleQuad.h"

#include <cmath>

void makeParticleQuad( const plume::ParticleRecord & _particle, const plume::TextureRecord & _frame, Tovik::RenderParticle & _quad )
{
    const float size = _particle.size;
    // A particle of size 32 with a frame of 64 by 32 gives a scale of 0.5 and a height of 16; with
    // a zero pivot the quad spans -16 to 16 across and -8 to 8 down.
    const float k = size / static_cast<float>( _frame.frameWidth );
    const float height = static_cast<float>( _frame.frameHeight ) * k;

    const float left = -_frame.pivotX * k - size * 0.5f;
    const float right = -_frame.pivotX * k + size * 0.5f;
    const float top = -_frame.pivotY * k - height * 0.5f;
    const float bottom = -_frame.pivotY * k + height * 0.5f;

    const double radians = static_cast<double>( _particle.angle ) * 3.14159265358979323846 / 180.0;
    // An unturned particle (most are) needs no library call: the cosine of
    // either zero is one and its sine is itself.
    const bool unturned = _particle.angle == 0.f;
    const float cosA = unturned == true ? 1.f : static_cast<float>( std::cos( radians ) );
    const float sinA = unturned == true ? static_cast<float>( radians ) : static_cast<float>( std::sin( radians ) );

    const float corners[4][2] = { { right, top }, { left, top }, { left, bottom }, { right, bottom } };
    for( int i = 0; i != 4; ++i )
    {
        const float u = corners[i][0];
        const float v = corners[i][1];
        // At 90 degrees the offset (16, 0) becomes (0, -16), which is up where y grows downward.
        _quad.x[i] = _particle.x + u * cosA + v * sinA;
        _quad.y[i] = _particle.y - u * sinA + v * cosA;
    }

    _quad.uv[0] = 0.f;
    _quad.uv[1] = 0.f;
    _quad.uv[2] = 1.f;
    _quad.uv[3] = 1.f;
    _quad.color = _particle.color;
}
