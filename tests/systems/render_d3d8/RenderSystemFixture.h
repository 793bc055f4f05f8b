#pragma once

// A render system over a fresh simulated adapter, with its log recorded.

#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

namespace TovikTest
{
    // The 32-bit value of an image's pixel, read through a lock.
    std::uint32_t texel( Tovik::RenderImageInterface * _image, unsigned int _x, unsigned int _y );

    class RenderSystemFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // initialize, then a window of the size (windowed unless asked).
        bool start( unsigned int _width = 32, unsigned int _height = 32, bool _fullscreen = false );

        d3d8::IDirect3DDevice8 * device();
        // Whether a line containing the text was logged (at any level).
        bool logged( const std::string & _part ) const;
        // Draws a rectangle in target pixels with the current texture and factor.
        void drawRect( float _x0, float _y0, float _x1, float _y1, float _u1 = 1.0f, float _v1 = 1.0f );
        // Target pixels to clip space, as the render facade's 2-D projection.
        void setPixelProjection( unsigned int _width, unsigned int _height );

        RecordingLogSystem m_log;
        Tovik::RenderSystemInterface * m_system = nullptr;
        unsigned int m_vertexBuffer = 0;
        unsigned int m_indexBuffer = 0;
    };
}
