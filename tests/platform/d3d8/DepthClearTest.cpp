// Clearing depth: a clear of the whole depth surface is filled only when
// its bits are next needed, so every way of reading them must see exactly
// the values that were cleared, in the order the clears came.

#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d8test;

namespace
{
    constexpr UINT s_size = 8;

    std::uint16_t s_depthOf(float z)
    {
        return static_cast<std::uint16_t>(z * 65535.0f + 0.5f);
    }

    // A test device whose depth surface is a lockable one of its own.
    class DepthClearTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ(D3D_OK, t.device()->CreateDepthStencilSurface(width, s_size, D3DFMT_D16_LOCKABLE,
                                                                    D3DMULTISAMPLE_NONE, &depth));
            ASSERT_EQ(D3D_OK, t.device()->SetRenderTarget(nullptr, depth));
        }

        void TearDown() override
        {
            t.device()->SetRenderTarget(nullptr, nullptr);
            if (depth)
                depth->Release();
        }

        // Every depth value, row by row, read through a lock.
        std::vector<std::uint16_t> locked()
        {
            std::vector<std::uint16_t> values;
            D3DLOCKED_RECT lock;
            EXPECT_EQ(D3D_OK, depth->LockRect(&lock, nullptr, D3DLOCK_READONLY));
            for (UINT y = 0; y < s_size; ++y)
                for (UINT x = 0; x < width; ++x)
                {
                    std::uint16_t v;
                    std::memcpy(&v, static_cast<const BYTE*>(lock.pBits) + y * lock.Pitch + x * 2, 2);
                    values.push_back(v);
                }
            depth->UnlockRect();
            return values;
        }

        // An odd width leaves padding at each row's end, which no clear writes.
        const UINT width = s_size - 1;
        TestDevice t{[] {
            TestDeviceOptions o;
            o.width = s_size - 1;
            o.height = s_size;
            o.depth = false;
            return o;
        }()};
        IDirect3DSurface8* depth = nullptr;
    };
}

TEST_F(DepthClearTest, LocksSeeEveryClearInTheOrderItCame)
{
    // One step: an optional viewport, optional rectangles, the depth value.
    struct Step
    {
        D3DVIEWPORT8 viewport;
        std::vector<RECT> rects;
        float z;
    };
    const D3DVIEWPORT8 all{0, 0, s_size - 1, s_size, 0.0f, 1.0f};
    const D3DVIEWPORT8 inner{2, 1, 3, 4, 0.0f, 1.0f};
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // The value expected at (x, y).
        std::uint16_t (*expected)(UINT x, UINT y);
    };
    const Case cases[] = {
        {"one clear", {{all, {}, 0.5f}}, [](UINT, UINT) { return s_depthOf(0.5f); }},
        {"the second of two", {{all, {}, 1.0f}, {all, {}, 0.25f}}, [](UINT, UINT) { return s_depthOf(0.25f); }},
        {"a value of unequal bytes", {{all, {}, 0.3f}}, [](UINT, UINT) { return s_depthOf(0.3f); }},
        {"a rectangle over more than the surface",
         {{all, {RECT{-4, -4, 40, 40}}, 0.0f}},
         [](UINT, UINT) { return std::uint16_t(0); }},
        {"a rectangle after a whole clear",
         {{all, {}, 1.0f}, {all, {RECT{1, 2, 4, 5}}, 0.0f}},
         [](UINT x, UINT y) { return x >= 1 && x < 4 && y >= 2 && y < 5 ? std::uint16_t(0) : s_depthOf(1.0f); }},
        {"a smaller viewport after a whole clear",
         {{all, {}, 0.75f}, {inner, {}, 0.0f}},
         [](UINT x, UINT y) {
             return x >= 2 && x < 5 && y >= 1 && y < 5 ? std::uint16_t(0) : s_depthOf(0.75f);
         }},
        {"a whole clear after a rectangle",
         {{all, {RECT{0, 0, 2, 2}}, 0.0f}, {all, {}, 0.5f}},
         [](UINT, UINT) { return s_depthOf(0.5f); }},
        {"one of several rectangles covering the surface",
         {{all, {}, 0.0f}, {all, {RECT{1, 1, 2, 2}, RECT{0, 0, 40, 40}}, 1.0f}},
         [](UINT, UINT) { return s_depthOf(1.0f); }},
    };
    for (const Case& c : cases)
    {
        // Start from values no case clears to.
        depth->fill(0x1234);
        for (const Step& s : c.steps)
        {
            ASSERT_EQ(D3D_OK, t.device()->SetViewport(&s.viewport));
            ASSERT_EQ(D3D_OK, t.device()->Clear(static_cast<DWORD>(s.rects.size()), s.rects.empty() ? nullptr : s.rects.data(),
                                                D3DCLEAR_ZBUFFER, 0, s.z, 0));
        }
        const std::vector<std::uint16_t> values = locked();
        for (UINT y = 0; y < s_size; ++y)
            for (UINT x = 0; x < width; ++x)
                EXPECT_EQ(c.expected(x, y), values[y * width + x]) << c.name << " at " << x << "," << y;
        // A second read sees the same.
        EXPECT_EQ(values, locked()) << c.name;
    }
}

TEST_F(DepthClearTest, ClearsLeaveTheRowPaddingAsItWas)
{
    // The surface's bytes, padding included, as a clear of every row writes them.
    const int pitch = depth->pitch();
    ASSERT_GT(pitch, static_cast<int>(width) * 2);
    std::memset(depth->bits(), 0x5A, static_cast<std::size_t>(pitch) * s_size);
    t.device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0);
    const BYTE* bits = depth->bits();
    for (UINT y = 0; y < s_size; ++y)
    {
        for (UINT x = 0; x < width; ++x)
        {
            std::uint16_t v;
            std::memcpy(&v, bits + y * pitch + x * 2, 2);
            EXPECT_EQ(s_depthOf(0.5f), v) << x << "," << y;
        }
        for (int b = static_cast<int>(width) * 2; b < pitch; ++b)
            EXPECT_EQ(0x5A, bits[y * pitch + b]) << "padding of row " << y;
    }
}

TEST_F(DepthClearTest, DepthTestedDrawsSeeTheClearedDepth)
{
    // A square at z 0.25 over a cleared depth of 0.5 passes LESSEQUAL, one at
    // 0.75 does not; written depth reads back where the passing one drew.
    struct Case
    {
        float z;
        bool drawn;
    };
    const Case cases[] = {{0.25f, true}, {0.75f, false}};
    for (const Case& c : cases)
    {
        t.setEngineState(false);
        t.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE_);
        t.device()->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE_);
        t.device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        t.device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE_);
        t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u);
        depth->fill(0);   // a depth that nothing passes, if the clear were lost
        ASSERT_EQ(D3D_OK, t.device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.5f, 0));
        t.quad(2, 2, 5, 6, 0, 0, 1, 1, c.z);
        const std::vector<std::uint16_t> values = locked();
        for (UINT y = 0; y < s_size; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const bool inside = x >= 2 && x < 5 && y >= 2 && y < 6;
                EXPECT_EQ(inside && c.drawn ? 0xFFFF0000u : 0xFF000000u, t.pixel(x, y))
                    << "z " << c.z << " at " << x << "," << y;
                EXPECT_EQ(inside && c.drawn ? s_depthOf(c.z) : s_depthOf(0.5f), values[y * width + x])
                    << "z " << c.z << " at " << x << "," << y;
            }
    }
}
