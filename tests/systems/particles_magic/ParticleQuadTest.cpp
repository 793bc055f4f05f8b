/*
 * Checks makeParticleQuad alone, with records filled in by hand and no effect loaded. Each case
 * puts the same particle on another frame, pivot or angle and compares the four corners, the
 * texture coordinates and the colour.
 */
#include "systems/particles_magic/ParticleQuad.h"

#include <gtest/gtest.h>

namespace
{
    TEST( ParticleQuad, IsTheSizeWideWithThePivotOnThePositionAndTurnsCounterClockwise )
    {
        struct Case
        {
            const char * name;
            float angle;
            int frameWidth;
            int frameHeight;
            float pivotX;
            float pivotY;
            // Corners run from the top right to the top left, the bottom left and the bottom right
            // of the unturned quad, with y going down.
            float x[4];
            float y[4];
        };
        // A particle at (100, 50) of size 32.
        const Case cases[] = {
            { "square frame", 0.f, 64, 64, 0.f, 0.f, { 116, 84, 84, 116 }, { 34, 34, 66, 66 } },
            { "frame half as high", 0.f, 64, 32, 0.f, 0.f, { 116, 84, 84, 116 }, { 42, 42, 58, 58 } },
            { "pivot off the centre", 0.f, 64, 64, 10.f, 20.f, { 111, 79, 79, 111 }, { 24, 24, 56, 56 } },
            { "a quarter turn", 90.f, 64, 64, 0.f, 0.f, { 84, 84, 116, 116 }, { 34, 66, 66, 34 } },
            { "a half turn", 180.f, 64, 64, 0.f, 0.f, { 84, 116, 116, 84 }, { 66, 66, 34, 34 } },
        };
        for( const Case & c : cases )
        {
            plume::ParticleRecord particle;
            particle.x = 100.f;
            particle.y = 50.f;
            particle.size = 32.f;
            particle.angle = c.angle;
            particle.color = 0x80FF4000;
            plume::TextureRecord frame;
            frame.frameWidth = c.frameWidth;
            frame.frameHeight = c.frameHeight;
            frame.pivotX = c.pivotX;
            frame.pivotY = c.pivotY;

            Tovik::RenderParticle quad;
            // The scale is the size over the frame's width, 32 / 64 = 0.5. A frame 32 high becomes
            // 16 high, 42 to 58, and a pivot of (10, 20) moves the quad by (-5, -10). At 90
            // degrees the top right corner, (16, -16) from the position, goes to (-16, -16), the
            // top left.
            makeParticleQuad( particle, frame, quad );
            for( int i = 0; i != 4; ++i )
            {
                EXPECT_NEAR( quad.x[i], c.x[i], 1e-4f ) << c.name << " corner " << i;
                EXPECT_NEAR( quad.y[i], c.y[i], 1e-4f ) << c.name << " corner " << i;
            }
            // The coordinates span the whole frame, 0 to 1, in every case; the turn is in the
            // corners only.
            EXPECT_EQ( quad.uv[0], 0.f );
            EXPECT_EQ( quad.uv[1], 0.f );
            EXPECT_EQ( quad.uv[2], 1.f );
            EXPECT_EQ( quad.uv[3], 1.f );
            EXPECT_EQ( quad.color, 0x80FF4000u );
        }
    }
}
