#pragma once

// A small device set up the way the render back-end sets one up (blending
// source alpha over inverse source alpha, alpha test >= 1, texture times
// texture factor), with helpers to draw quads in target pixels and to read
// the result as a character picture.

#include "platform/d3d8/d3d8.h"

#include <map>
#include <string>
#include <vector>

namespace d3d8test
{
    using namespace d3d8;

    // The engine's 32-byte vertex.
    struct Vertex
    {
        float x, y, z;
        float nx, ny, nz;
        float u, v;
    };

    struct TestDeviceOptions
    {
        UINT width = 16;
        UINT height = 16;
        D3DFORMAT format = D3DFMT_X8R8G8B8;
        bool depth = true;
    };

    class TestDevice
    {
    public:
        explicit TestDevice(const TestDeviceOptions& options = TestDeviceOptions());
        ~TestDevice();

        IDirect3DDevice8* device() { return device_; }
        IDirect3D8* d3d() { return d3d_; }

        // The back-end's fixed state; filtering picks LINEAR or POINT.
        void setEngineState(bool linear);

        // Maps target pixels (y down) to clip space for a target of this size.
        void setPixelProjection(UINT width, UINT height);

        void clear(D3DCOLOR colour);

        // Draws vertices given in target pixels; z in clip space.
        void draw(const std::vector<Vertex>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST);

        // A rectangle from (x0, y0) to (x1, y1), clockwise on screen.
        void quad(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
                  float z = 0);

        // A managed texture filled row by row with `texels` (ARGB).
        IDirect3DTexture8* texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                   D3DFORMAT format = D3DFMT_A8R8G8B8);

        std::uint32_t pixel(UINT x, UINT y) { return device_->currentTarget()->pixel(x, y); }

        // The target as characters through the legend (colour to letter);
        // colours not in it show as '?'.
        std::vector<std::string> picture(const std::map<std::uint32_t, char>& legend, IDirect3DSurface8* surface = nullptr);

    private:
        IDirect3D8* d3d_ = nullptr;
        IDirect3DDevice8* device_ = nullptr;
        IDirect3DVertexBuffer8* vertices_ = nullptr;
        IDirect3DIndexBuffer8* indices_ = nullptr;
        std::vector<IDirect3DTexture8*> textures_;
    };

    // Prints a picture one row a line, for failure messages.
    std::string show(const std::vector<std::string>& picture);
}
