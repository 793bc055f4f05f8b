// Golden images of the rasteriser: small targets drawn through the device
// and compared pixel for pixel with pictures worked out from the API's
// rules (pixel centres at integers, top-left fill, 8-bit colour maths).

#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace d3d8test;

namespace
{
    // The alpha byte is FF in all of these because pixels of the default X8 target are read back
    // as opaque. A colour without it would never match.
    constexpr std::uint32_t K = 0xFF000000u;   // black
    constexpr std::uint32_t R = 0xFFFF0000u;
    constexpr std::uint32_t G = 0xFF00FF00u;
    constexpr std::uint32_t B = 0xFF0000FFu;
    constexpr std::uint32_t W = 0xFFFFFFFFu;
    // Turns pixels into letters for picture(), so that an expected image can be written as rows of
    // text and a failure can be read as one.
    const std::map<std::uint32_t, char> s_legend = {{K, '.'}, {R, 'R'}, {G, 'G'}, {B, 'B'}, {W, 'W'}};

    // Vectors are rows multiplied from the left, so the last row holds the translation. Depth z
    // goes unchanged into w, and x and y are then divided by it: a point at x = 1, z = 2 lands at
    // 0.5.
    D3DMATRIX s_perspective()
    {
        // Left-handed, 90 degrees, aspect 1, near 1, far 10.
        const float zn = 1.0f, zf = 10.0f;
        D3DMATRIX m = {};
        m.m[0][0] = 1.0f;
        m.m[1][1] = 1.0f;
        // With near 1 and far 10 this is 10/9, and the translation in the last row is -10/9. At z
        // = 1 the two cancel to depth 0; at z = 10 they give 10, which divided by w = 10 is depth
        // 1.
        m.m[2][2] = zf / (zf - zn);
        m.m[2][3] = 1.0f;
        m.m[3][2] = -zn * zf / (zf - zn);
        return m;
    }
}

TEST(RasterGolden, UntexturedQuadShowsTheTextureFactor)
{
    TestDevice t;
    t.setEngineState(false);
    t.clear(0);
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, R);
    // Pixel centres are at whole numbers, so 3.5 to 11.5 covers columns 4 to 11 and 1.5 to 9.5
    // covers rows 2 to 9: eight by eight pixels with no centre on an edge.
    t.quad(3.5f, 1.5f, 11.5f, 9.5f);
    const std::vector<std::string> expected = {
        "................", "................", "....RRRRRRRR....", "....RRRRRRRR....",
        "....RRRRRRRR....", "....RRRRRRRR....", "....RRRRRRRR....", "....RRRRRRRR....",
        "....RRRRRRRR....", "....RRRRRRRR....", "................", "................",
        "................", "................", "................", "................"};
    EXPECT_EQ(expected, t.picture(s_legend)) << show(t.picture(s_legend));
}

TEST(RasterGolden, TexturedQuadOneToOneIsTheTextureWithEitherFilter)
{
    // With the engine's half-pixel offset a texel lands on exactly one pixel,
    // so point and bilinear sampling both copy the texture.
    std::vector<std::uint32_t> texels(8 * 8);
    // The index (x * 3 + y) % 4 changes with each step in x and in y, so an image shifted by one
    // texel either way fails. The first row starts R, W, B, G and the first column R, G, B, W.
    const std::uint32_t palette[4] = {R, G, B, W};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[y * 8 + x] = palette[(x * 3 + y) % 4];
    for (const bool linear : {false, true})
    {
        TestDevice t;
        t.setEngineState(linear);
        t.clear(0);
        t.device()->SetTexture(0, t.texture(8, 8, texels));
        // Eight texels over eight pixels: pixel 4 samples u = 0.5 / 8, the middle of texel 0.
        // There the bilinear weight of the neighbours is zero, which is why both filters must
        // agree.
        t.quad(3.5f, 3.5f, 11.5f, 11.5f);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
            {
                const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
                // The quad's first pixel is (4, 4), so 4 is taken off each way to find the texel.
                // Pixels around the quad must still hold the cleared black.
                const std::uint32_t expected = inside ? texels[(y - 4) * 8 + (x - 4)] : K;
                ASSERT_EQ(expected, t.pixel(x, y)) << "linear " << linear << " at " << x << "," << y;
            }
        t.device()->SetTexture(0, nullptr);
    }
}

TEST(RasterGolden, BilinearMagnificationWeighsNeighboursByQuarterTexels)
{
    struct Case
    {
        bool linear;
        std::uint32_t expected[4];
    };
    // Two texels over four pixels put the samples at 0.25, 0.75, 1.25 and 1.75 texels. Point
    // sampling takes texel 0 twice and then texel 1 twice. Measured from texel centres, the middle
    // two are a quarter and three quarters of the way to white: 63.75 and 191.25, expected as 0x3F
    // and 0xBF, rounded down.
    const Case cases[] = {
        {false, {K, K, W, W}},
        {true, {K, 0xFF3F3F3Fu, 0xFFBFBFBFu, W}},
    };
    for (const Case& c : cases)
    {
        TestDevice t;
        t.setEngineState(c.linear);
        t.clear(0x00123456);
        // The outer samples lie beyond the outermost texel centres. With wrapping, pixel 0 would
        // take a quarter of the white texel from the other side instead of staying black.
        t.device()->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        t.device()->SetTexture(0, t.texture(2, 1, {K, W}));
        t.quad(-0.5f, -0.5f, 3.5f, 0.5f);
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(c.expected[x], t.pixel(x, 0)) << "linear " << c.linear << " x " << x;
        // The pixels just right of the quad and just below it keep the clear colour, so the filter
        // does not widen what is drawn.
        EXPECT_EQ(0xFF123456u, t.pixel(4, 0));
        EXPECT_EQ(0xFF123456u, t.pixel(0, 1));
        t.device()->SetTexture(0, nullptr);
    }
}

TEST(RasterGolden, AddressingModesRepeatMirrorAndClampBothAxes)
{
    struct Case
    {
        D3DTEXTUREADDRESS mode;
        const char* expected;   // texels A, B, C, D over u from -1 to 2
    };
    // The range from -1 to 2 holds three copies of the four texels. Wrapping repeats them as they
    // are, mirroring reverses the copies on either side of the middle one, and clamping holds A
    // before 0 and D after 1.
    const Case cases[] = {
        {D3DTADDRESS_WRAP, "ABCDABCDABCD"},
        {D3DTADDRESS_MIRROR, "DCBAABCDDCBA"},
        {D3DTADDRESS_CLAMP, "AAAAABCDDDDD"},
    };
    const std::uint32_t A = 0xFF100000u, Bt = 0xFF200000u, C = 0xFF300000u, D = 0xFF400000u;
    const std::map<std::uint32_t, char> legend = {{A, 'A'}, {Bt, 'B'}, {C, 'C'}, {D, 'D'}, {K, '.'}};
    for (const Case& c : cases)
    {
        TestDevice t;
        t.setEngineState(false);
        t.clear(0);
        t.device()->SetTextureStageState(0, D3DTSS_ADDRESSU, c.mode);
        t.device()->SetTextureStageState(0, D3DTSS_ADDRESSV, c.mode);
        t.device()->SetTexture(0, t.texture(4, 1, {A, Bt, C, D}));
        // Twelve pixels over three units of u make one pixel per texel. Pixel 0 samples u = -1 +
        // 0.5 / 4, the middle of a texel, so rounding at texel borders plays no part.
        t.quad(-0.5f, -0.5f, 11.5f, 0.5f, -1.0f, 0.0f, 2.0f, 1.0f);
        EXPECT_EQ(std::string(c.expected), t.picture(legend)[0].substr(0, 12)) << "u mode " << c.mode;
        t.device()->SetTexture(0, nullptr);

        // The same along v with a 1 x 4 texture.
        t.clear(0);
        t.device()->SetTexture(0, t.texture(1, 4, {A, Bt, C, D}));
        t.quad(-0.5f, -0.5f, 0.5f, 11.5f, 0.0f, -1.0f, 1.0f, 2.0f);
        // The v case draws one column, so the first letter of each row is gathered into a string
        // that can be compared with the same expected text as for u.
        std::string column;
        for (const std::string& row : t.picture(legend))
            column += row[0];
        EXPECT_EQ(std::string(c.expected), column.substr(0, 12)) << "v mode " << c.mode;
        t.device()->SetTexture(0, nullptr);
    }
}

namespace
{
    // The blend equation from the API's definition, in doubles, rounded once.
    std::uint32_t s_referenceFactor(D3DBLEND f, std::uint32_t s, std::uint32_t d, int shift)
    {
        // The factor is returned as 0 to 255 for the one channel selected by shift. With shift 24
        // the colour factors read the alpha bytes, so alpha blends by the same formula as the
        // colours.
        const std::uint32_t sa = s >> 24, da = d >> 24, sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        switch (f)
        {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 255;
        case D3DBLEND_SRCCOLOR: return sc;
        case D3DBLEND_INVSRCCOLOR: return 255 - sc;
        case D3DBLEND_SRCALPHA: return sa;
        case D3DBLEND_INVSRCALPHA: return 255 - sa;
        case D3DBLEND_DESTALPHA: return da;
        case D3DBLEND_INVDESTALPHA: return 255 - da;
        case D3DBLEND_DESTCOLOR: return dc;
        // Everything not named above ends here, so callers must keep to the ten factors from
        // D3DBLEND_ZERO to D3DBLEND_INVDESTCOLOR.
        default: return 255 - dc;   // INVDESTCOLOR
        }
    }

    // Works channel by channel. With both factors at one, 0x80FF4020 over 0x40C04080 gives alpha
    // 0xC0, red 255 + 192 held at 255, green 0x80 and blue 0xA0: 0xC0FF80A0.
    std::uint32_t s_referenceBlend(D3DBLEND fs, D3DBLEND fd, std::uint32_t s, std::uint32_t d)
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const double x = ((s >> shift) & 0xFF) * (s_referenceFactor(fs, s, d, shift) / 255.0);
            const double y = ((d >> shift) & 0xFF) * (s_referenceFactor(fd, s, d, shift) / 255.0);
            // The sum is rounded, not the two products. Rounding each product first could come out
            // one higher or lower than the expected value.
            const long v = std::lround(x + y);
            out |= static_cast<std::uint32_t>(v > 255 ? 255 : v) << shift;
        }
        return out;
    }
}

TEST(RasterGolden, EveryPairOfTheTenBlendFactorsSaturates)
{
    // An A8R8G8B8 target so that destination alpha takes part.
    TestDeviceOptions options;
    options.format = D3DFMT_A8R8G8B8;
    TestDevice t(options);
    t.setEngineState(false);
    // No two channels of a colour are alike, so a factor taken from the wrong channel shows. Red,
    // 0xFF over 0xC0, goes past 255 when both factors are one.
    const std::uint32_t src = 0x80FF4020u, dst = 0x40C04080u;
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, src);
    // The ten factors have consecutive values, so both loops can count through them: a hundred
    // pairs. D3DBLEND_SRCALPHASAT comes after them and is left out, as the reference does not know
    // it.
    for (DWORD fs = D3DBLEND_ZERO; fs <= D3DBLEND_INVDESTCOLOR; ++fs)
        for (DWORD fd = D3DBLEND_ZERO; fd <= D3DBLEND_INVDESTCOLOR; ++fd)
        {
            // Each pair starts from the same destination. Without this clear it would blend over
            // the result of the pair before.
            t.clear(dst);
            t.device()->SetRenderState(D3DRS_SRCBLEND, fs);
            t.device()->SetRenderState(D3DRS_DESTBLEND, fd);
            t.quad(-0.5f, -0.5f, 0.5f, 0.5f);
            const std::uint32_t expected =
                s_referenceBlend(static_cast<D3DBLEND>(fs), static_cast<D3DBLEND>(fd), src, dst);
            ASSERT_EQ(expected, t.pixel(0, 0)) << "src " << fs << " dest " << fd;
            // The quad covers pixel (0, 0) only. Its neighbour must still hold the cleared value,
            // alpha included.
            ASSERT_EQ(dst, t.pixel(1, 0));
        }
}

TEST(RasterGolden, DestinationAlphaOfAnX8TargetCountsAsOne)
{
    TestDevice t;
    t.setEngineState(false);
    // The clear colour has an alpha byte of zero. If that byte were used as destination alpha, the
    // factors would swap roles and the grey source would replace the colour; with alpha taken as
    // one, the source is multiplied by zero and the target stays.
    t.clear(0x00204060);
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080u);
    t.device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
    t.device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    t.quad(-0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(0xFF204060u, t.pixel(0, 0));
}

TEST(RasterGolden, AlphaTestDropsOnlyFullyTransparentTexels)
{
    TestDevice t;
    t.setEngineState(false);
    t.clear(0);
    // All four texels are white and differ in alpha alone. Alpha 1 is the important one: the
    // lowest value that must still pass the test.
    t.device()->SetTexture(0, t.texture(4, 1, {0x00FFFFFFu, 0x01FFFFFFu, 0x80FFFFFFu, 0xFFFFFFFFu}));
    t.quad(-0.5f, -0.5f, 3.5f, 0.5f);
    // Blended over black: the value is the alpha; alpha 0 is not drawn at all.
    EXPECT_EQ(K, t.pixel(0, 0));
    // White times an alpha of 1/255 over black leaves 1 in each channel. This pixel shows that the
    // texel passed the test and was blended.
    EXPECT_EQ(0xFF010101u, t.pixel(1, 0));
    EXPECT_EQ(0xFF808080u, t.pixel(2, 0));
    EXPECT_EQ(W, t.pixel(3, 0));

    // Without blending the surviving texels are written as they are.
    t.clear(0xFF00FF00u);
    // The alpha test does not depend on blending: texel 0 is still dropped and leaves the green,
    // while the one with alpha 1 is now written as full white.
    t.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE_);
    t.quad(-0.5f, -0.5f, 3.5f, 0.5f);
    EXPECT_EQ(G, t.pixel(0, 0));
    EXPECT_EQ(W, t.pixel(1, 0));
    EXPECT_EQ(W, t.pixel(2, 0));
    t.device()->SetTexture(0, nullptr);
}

TEST(RasterGolden, CullingByScreenWinding)
{
    struct Case
    {
        DWORD cull;
        bool clockwiseShown, counterClockwiseShown;
    };
    // The cull value 0 means that the state is not set at all, so the first case sees what a new
    // device does. It must match the D3DCULL_CCW case.
    const Case cases[] = {
        {0, true, false},   // the device's default: counter-clockwise culled
        {D3DCULL_CCW, true, false},
        {D3DCULL_CW, false, true},
        {D3DCULL_NONE, true, true},
    };
    for (const Case& c : cases)
    {
        TestDevice t;
        t.setEngineState(false);
        t.clear(0);
        if (c.cull)
            t.device()->SetRenderState(D3DRS_CULLMODE, c.cull);
        t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, R);
        t.quad(-0.5f, -0.5f, 7.5f, 15.5f);   // clockwise on screen
        t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, G);
        const Vertex a{7.5f, -0.5f, 0, 0, 0, 0, 0, 0}, b{15.5f, -0.5f, 0, 0, 0, 0, 0, 0};
        const Vertex cc{15.5f, 15.5f, 0, 0, 0, 0, 0, 0}, d{7.5f, 15.5f, 0, 0, 0, 0, 0, 0};
        // Top left, bottom right, top right, then top left, bottom left, bottom right: each
        // triangle runs against the clock on screen. This quad fills columns 8 to 15, beside the
        // clockwise one in columns 0 to 7.
        t.draw({a, cc, b, a, d, cc});   // counter-clockwise
        // One pixel well inside each half tells whether that winding was drawn: red for clockwise,
        // green for counter-clockwise, black where it was culled.
        EXPECT_EQ(c.clockwiseShown ? R : K, t.pixel(3, 8)) << "cull " << c.cull;
        EXPECT_EQ(c.counterClockwiseShown ? G : K, t.pixel(12, 8)) << "cull " << c.cull;
    }
}

TEST(RasterGolden, RenderTargetDrawnThenSampled)
{
    TestDevice t;
    t.setEngineState(false);
    IDirect3DDevice8* d = t.device();
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3D_OK, d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target));
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &level));
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    // The back buffer and its depth surface are fetched before the switch because both are needed
    // to switch back. Each of these calls adds a reference that is released at the end.
    d->GetRenderTarget(&backBuffer);
    d->GetDepthStencilSurface(&depth);

    ASSERT_EQ(D3D_OK, d->SetRenderTarget(level, nullptr));
    // The pixel projection is made for one target size, so it has to be set again after each
    // change of target, here and after the return to the 16 x 16 back buffer.
    t.setPixelProjection(8, 8);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, B, 1.0f, 0);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, R);
    // Covers pixels 2 to 5 each way in the texture. Drawn one to one from pixel 4 of the back
    // buffer, they land on 6 to 9, the red block in the expected picture.
    t.quad(1.5f, 1.5f, 5.5f, 5.5f);

    // The texture stops being the render target before it is bound for sampling, so it is never
    // read and drawn to at the same time.
    ASSERT_EQ(D3D_OK, d->SetRenderTarget(backBuffer, depth));
    t.setPixelProjection(16, 16);
    t.clear(0);
    // White leaves the sampled colours as they are when the stage multiplies them by the factor.
    // The red left from the first pass would remove the blue.
    d->SetRenderState(D3DRS_TEXTUREFACTOR, W);
    d->SetTexture(0, target);
    t.quad(3.5f, 3.5f, 11.5f, 11.5f);
    const std::vector<std::string> expected = {
        "................", "................", "................", "................",
        "....BBBBBBBB....", "....BBBBBBBB....", "....BBRRRRBB....", "....BBRRRRBB....",
        "....BBRRRRBB....", "....BBRRRRBB....", "....BBBBBBBB....", "....BBBBBBBB....",
        "................", "................", "................", "................"};
    EXPECT_EQ(expected, t.picture(s_legend)) << show(t.picture(s_legend));

    d->SetTexture(0, nullptr);
    level->Release();
    target->Release();
    backBuffer->Release();
    depth->Release();
}

TEST(RasterGolden, ViewportMapsAndClipsTheRenderArea)
{
    TestDevice t;
    t.setEngineState(false);
    t.clear(0);
    D3DVIEWPORT8 area;
    area.X = 4;
    area.Y = 2;
    area.Width = 8;
    area.Height = 6;
    ASSERT_EQ(D3D_OK, t.device()->SetViewport(&area));
    t.setPixelProjection(8, 6);   // pixels of the area
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, G);
    // Far larger than the viewport on all sides, so the green shows exactly where drawing is cut
    // off: columns 4 to 11 and rows 2 to 7.
    t.quad(-20.0f, -20.0f, 40.0f, 40.0f);
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, R);
    // Coordinates count from the corner of the viewport. Pixels 0 and 1 each way become columns 4
    // and 5, rows 2 and 3 of the target.
    t.quad(-0.5f, -0.5f, 1.5f, 1.5f);
    const std::vector<std::string> expected = {
        "................", "................", "....RRGGGGGG....", "....RRGGGGGG....",
        "....GGGGGGGG....", "....GGGGGGGG....", "....GGGGGGGG....", "....GGGGGGGG....",
        "................", "................", "................", "................",
        "................", "................", "................", "................"};
    EXPECT_EQ(expected, t.picture(s_legend)) << show(t.picture(s_legend));

    // A viewport that leaves the target is refused.
    area.Width = 13;
    EXPECT_EQ(D3DERR_INVALIDCALL, t.device()->SetViewport(&area));
}

TEST(RasterGolden, PerspectiveTrianglesWithTheDepthTest)
{
    struct Case
    {
        bool depthTest;
        bool nearFirst;
        bool squareShown;
    };
    // With the depth test the near square shows in either order. Without it whatever is drawn last
    // wins, so the near square is lost only when it is drawn first.
    const Case cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
    const D3DMATRIX projection = s_perspective();
    // Builds a square about the view axis as two triangles, clockwise on screen, so that the
    // default culling keeps them.
    auto square = [](float half, float z) {
        const Vertex tl{-half, half, z, 0, 0, 0, 0, 0}, tr{half, half, z, 0, 0, 0, 0, 0};
        const Vertex br{half, -half, z, 0, 0, 0, 0, 0}, bl{-half, -half, z, 0, 0, 0, 0, 0};
        return std::vector<Vertex>{tl, tr, br, tl, br, bl};
    };
    for (const Case& c : cases)
    {
        TestDevice t;
        t.setEngineState(false);
        t.device()->SetTransform(D3DTS_PROJECTION, &projection);
        t.device()->SetRenderState(D3DRS_ZENABLE, c.depthTest ? D3DZB_TRUE : D3DZB_FALSE);
        // Writing depth matters when the near square comes first: the far one is turned away only
        // if the near one's depth was stored.
        t.device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE_);
        t.clear(0);
        for (int pass = 0; pass < 2; ++pass)
        {
            // True for the pass that draws the near square: pass 0 when nearFirst is set,
            // otherwise pass 1.
            const bool nearPass = (pass == 0) == c.nearFirst;
            t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, nearPass ? R : G);
            // The near square has half size 1 at depth 2 and projects to 0.5 each way. The far one
            // has half size 4 at depth 4 and projects to 1, which fills the whole target.
            t.draw(nearPass ? square(1.0f, 2.0f) : square(4.0f, 4.0f));
        }
        // The near square spans x and y from -0.5 to 0.5 after the divide:
        // pixels 4 to 11.
        std::vector<std::string> expected(16, std::string(16, 'G'));
        if (c.squareShown)
            for (int y = 4; y < 12; ++y)
                expected[y].replace(4, 8, "RRRRRRRR");
        EXPECT_EQ(expected, t.picture(s_legend)) << "depth " << c.depthTest << " near first " << c.nearFirst
                                                 << show(t.picture(s_legend));
    }
}

TEST(RasterGolden, NearPlaneClipsGeometryBehindTheEye)
{
    TestDevice t;
    t.setEngineState(false);
    const D3DMATRIX projection = s_perspective();
    t.device()->SetTransform(D3DTS_PROJECTION, &projection);
    t.clear(0);
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, R);
    // A floor reaching from behind the camera to z = 5: only the part with
    // z >= 1 is drawn, without wrapping round through infinity.
    const Vertex a{-1, -1, -3, 0, 0, 0, 0, 0}, b{-1, -1, 5, 0, 0, 0, 0, 0}, c{1, -1, 5, 0, 0, 0, 0, 0};
    const Vertex d{1, -1, -3, 0, 0, 0, 0, 0};
    t.draw({a, b, c, a, c, d});
    // Above the horizon nothing; the floor's far edge at y = -1/5 -> row 9.
    for (UINT y = 0; y < 9; ++y)
        for (UINT x = 0; x < 16; ++x)
            ASSERT_EQ(K, t.pixel(x, y)) << x << "," << y;
    // The far edge projects to 8 * (1 + 1/5) = 9.6 rows down, so row 10 is the first whose centre
    // lies on the floor. The cut at z = 1 projects to the bottom edge of the target, so row 15 is
    // covered too.
    EXPECT_EQ(R, t.pixel(8, 10));
    EXPECT_EQ(R, t.pixel(8, 15));
}

TEST(RasterGolden, TextureCoordinatesArePerspectiveCorrect)
{
    TestDevice t;
    t.setEngineState(false);
    const D3DMATRIX projection = s_perspective();
    t.device()->SetTransform(D3DTS_PROJECTION, &projection);
    t.device()->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    t.clear(0x00102030);
    // Two texels with point sampling make the point u = 0.5 visible as a sharp change from black
    // to white.
    t.device()->SetTexture(0, t.texture(2, 1, {K, W}));
    // A wall from x -1 at depth 1 to x 1 at depth 3: u = 0.5 lies at x 0,
    // depth 2, which projects to the screen centre (pixel 8), not to the
    // middle of the wall's screen span (pixel 5.3).
    const Vertex tl{-1, 0.5f, 1, 0, 0, 0, 0, 0}, tr{1, 1.5f, 3, 0, 0, 0, 1, 0};
    const Vertex br{1, -1.5f, 3, 0, 0, 0, 1, 1}, bl{-1, -0.5f, 1, 0, 0, 0, 0, 1};
    t.draw({tl, tr, br, tl, br, bl});
    // Interpolating u straight across the screen would already turn white at pixel 6, so pixels 6
    // and 7 prove the correction. Pixel 8 lies right on the change and is not checked.
    for (UINT x = 0; x < 8; ++x)
        EXPECT_EQ(K, t.pixel(x, 8)) << x;
    EXPECT_EQ(W, t.pixel(9, 8));
    EXPECT_EQ(W, t.pixel(10, 8));
    // The right end is at x = 1, depth 3, which projects to 8 * (1 + 1/3) = 10.67. Pixel 10 is the
    // last one drawn and 11 keeps the background.
    EXPECT_EQ(0xFF102030u, t.pixel(11, 8));
    t.device()->SetTexture(0, nullptr);
}

TEST(RasterGolden, TopLeftRuleCoversSharedEdgesExactlyOnce)
{
    // Additive blending of 1: any pixel drawn twice would read 2.
    auto prepare = [](TestDevice& t) {
        t.setEngineState(false);
        t.clear(0);
        t.device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        t.device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF010101u);
        // With culling off, a triangle of the wrong winding can't vanish and be mistaken for a gap
        // in the coverage.
        t.device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    };
    auto v = [](float x, float y) { return Vertex{x, y, 0, 0, 0, 0, 0, 0}; };

    {
        // Edges through pixel centres: left and top edges own them.
        TestDevice t;
        prepare(t);
        // The corners are on pixel centres, so all four edges and the diagonal run through
        // centres. Row and column 2 belong to the square, row and column 14 do not, and each
        // centre on the diagonal goes to just one triangle.
        t.draw({v(2, 2), v(14, 2), v(14, 14), v(2, 2), v(14, 14), v(2, 14)});
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
            {
                const bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
                ASSERT_EQ(inside ? 0xFF010101u : K, t.pixel(x, y)) << x << "," << y;
            }
    }
    {
        // A grid of cells with alternating diagonals covering the target.
        TestDevice t;
        prepare(t);
        std::vector<Vertex> mesh;
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx)
            {
                // Cells are four pixels wide and start at -0.5, so four of them reach 15.5 and
                // cover all 16 pixels each way.
                const float x0 = cx * 4.0f - 0.5f, y0 = cy * 4.0f - 0.5f, x1 = x0 + 4, y1 = y0 + 4;
                // Odd cells are split from top right to bottom left, even ones from top left to
                // bottom right. Edges of both slopes are therefore tried, and each pixel must
                // still read exactly 1.
                if ((cx + cy) & 1)
                    mesh.insert(mesh.end(), {v(x0, y0), v(x1, y0), v(x0, y1), v(x1, y0), v(x1, y1), v(x0, y1)});
                else
                    mesh.insert(mesh.end(), {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)});
            }
        t.draw(mesh);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                ASSERT_EQ(0xFF010101u, t.pixel(x, y)) << x << "," << y;
    }
    {
        // An irregular fan: no pixel twice, the centre once.
        TestDevice t;
        prepare(t);
        std::vector<Vertex> fan;
        // The centre and the two radii, 6.7 and 6.1, are fractions, so the eleven spokes cross the
        // pixels at uneven slopes and places.
        const float cx = 7.3f, cy = 8.1f;
        const int n = 11;
        for (int i = 0; i < n; ++i)
        {
            const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
            fan.push_back(v(cx, cy));
            fan.push_back(v(cx + 6.7f * static_cast<float>(std::cos(a0)), cy + 6.1f * static_cast<float>(std::sin(a0))));
            fan.push_back(v(cx + 6.7f * static_cast<float>(std::cos(a1)), cy + 6.1f * static_cast<float>(std::sin(a1))));
        }
        t.draw(fan);
        // The outline is not worked out, so a pixel may be black or drawn once. Comparing the
        // packed value is enough: a second hit would give 0xFF020202, which is larger.
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x)
                ASSERT_LE(t.pixel(x, y), 0xFF010101u) << x << "," << y;
        // The upper limit alone would pass on an empty target. These two pixels, one beside the
        // centre and one out towards the rim, must have been drawn.
        EXPECT_EQ(0xFF010101u, t.pixel(7, 8));
        EXPECT_EQ(0xFF010101u, t.pixel(12, 8));
    }
}

TEST(RasterGolden, TextureTransformScalesCoordinatesToTheUsedPart)
{
    // The uv mask of an image that fills half of its texture each way.
    std::vector<std::uint32_t> texels(8 * 8, B);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels[y * 8 + x] = (x + y) & 1 ? R : G;
    TestDevice t;
    t.setEngineState(true);
    t.clear(0);
    // Halving u and v makes the quad's 0 to 1 cover the first four of eight texels. Pixel 0
    // samples u = 0.125 * 0.5, the middle of texel 0, so even the linear filter gives a pure
    // colour.
    D3DMATRIX mask = {};
    mask.m[0][0] = 0.5f;
    mask.m[1][1] = 0.5f;
    mask.m[2][2] = 1.0f;
    mask.m[3][3] = 1.0f;
    // The matrix has an effect only with this flag. Without it the four pixels would step over two
    // texels each and run into the blue.
    t.device()->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    t.device()->SetTransform(D3DTS_TEXTURE0, &mask);
    t.device()->SetTexture(0, t.texture(8, 8, texels));
    t.quad(-0.5f, -0.5f, 3.5f, 3.5f);
    const std::vector<std::string> picture = t.picture(s_legend);
    EXPECT_EQ("GRGR", picture[0].substr(0, 5).substr(0, 4));
    EXPECT_EQ("RGRG", picture[1].substr(0, 4));
    EXPECT_EQ('.', picture[0][4]);
    t.device()->SetTexture(0, nullptr);
}

TEST(RasterGolden, SixteenBitTargetsAndModulatedTextures)
{
    TestDeviceOptions options;
    options.format = D3DFMT_R5G6B5;
    TestDevice t(options);
    t.setEngineState(false);
    t.clear(0);
    // The texel is white, so modulating leaves the factor's own colour. It has the full value, a
    // half and zero in its three channels.
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF8000u);
    t.device()->SetTexture(0, t.texture(1, 1, {0xFFFFFFFFu}));
    t.quad(-0.5f, -0.5f, 1.5f, 0.5f);
    // 0x80 in six bits of green reads back as 0x82.
    EXPECT_EQ(0xFFFF8200u, t.pixel(0, 0));
    EXPECT_EQ(0xFF000000u, t.pixel(2, 0));
    t.device()->SetTexture(0, nullptr);
}

TEST(RasterGolden, PointsAndLinesLandOnPixelCentres)
{
    TestDevice t;
    t.setEngineState(false);
    t.clear(0);
    t.device()->SetRenderState(D3DRS_TEXTUREFACTOR, R);
    // The second point lies between centres and goes to the nearest one: 9.4 becomes column 9 and
    // 12.6 becomes row 13.
    t.draw({Vertex{5, 5, 0, 0, 0, 0, 0, 0}, Vertex{9.4f, 12.6f, 0, 0, 0, 0, 0, 0}}, D3DPT_POINTLIST);
    // From 2 to 6 with both end pixels drawn, so five pixels.
    t.draw({Vertex{2, 1, 0, 0, 0, 0, 0, 0}, Vertex{6, 1, 0, 0, 0, 0, 0, 0}}, D3DPT_LINELIST);
    const std::vector<std::string> picture = t.picture(s_legend);
    EXPECT_EQ('R', picture[5][5]);
    EXPECT_EQ('R', picture[13][9]);
    EXPECT_EQ("..RRRRR.........", picture[1]);
    int count = 0;
    for (const std::string& row : picture)
        for (char c : row)
            count += c == 'R';
    // Two points and a line of five. The count catches stray pixels in rows that the checks above
    // do not look at.
    EXPECT_EQ(7, count);
}

TEST(RasterGolden, SpriteRectanglesCoverWhatTheirTwoTrianglesCover)
{
    // A pair of triangles forming a rectangle is drawn as one; the result
    // must be the pixels of the two triangles drawn one by one.
    struct Case
    {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        bool linear;
        bool sharedEdge;   // the two triangles overlap along an edge instead
    };
    // In order: edges between pixel centres, edges at odd fractions with filtering, a quad
    // reaching off the target with a repeating texture, and an enlarged part of the texture. The
    // last case has two triangles that do not form a rectangle, so drawing it as one would be
    // wrong.
    const Case cases[] = {
        {3.5f, 2.5f, 11.5f, 9.5f, 0, 0, 1, 1, false, false},
        {2.3f, 1.7f, 12.8f, 13.2f, 0, 0, 1, 1, true, false},
        {-4.0f, -3.0f, 20.0f, 7.0f, -1, 0, 2, 3, true, false},
        {6.0f, 6.0f, 10.0f, 10.0f, 0.25f, 0.25f, 0.75f, 0.75f, true, false},
        {3.5f, 2.5f, 11.5f, 9.5f, 0, 0, 1, 1, false, true},
    };
    std::vector<std::uint32_t> texels(4 * 4);
    // The highest channel value is 15 * 7 = 105, so a pixel added twice reaches 210 at most and is
    // not hidden by saturation. Texel 0 is black.
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 0x070503);
    for (const Case& c : cases)
    {
        std::vector<std::uint32_t> images[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            TestDevice t;
            t.setEngineState(c.linear);
            t.clear(0);
            // Additive, so that a pixel drawn twice shows.
            t.device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            t.device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            t.device()->SetTexture(0, t.texture(4, 4, texels));
            const Vertex a{c.x0, c.y0, 0, 0, 0, 0, c.u0, c.v0}, b{c.x1, c.y0, 0, 0, 0, 0, c.u1, c.v0};
            const Vertex cc{c.x1, c.y1, 0, 0, 0, 0, c.u1, c.v1}, d{c.x0, c.y1, 0, 0, 0, 0, c.u0, c.v1};
            // The second triangle: (a, c, d) shares the diagonal, (a, b, d)
            // the top edge and overlaps the first.
            const Vertex second = c.sharedEdge ? b : cc;
            // Pass 0 sends both triangles in one draw, where they can be taken together as a
            // rectangle. Pass 1 sends them in separate draws, which rules that out and gives the
            // image to compare with.
            if (pass == 0)
                t.draw({a, b, cc, a, second, d});
            else
            {
                t.draw({a, b, cc});
                t.draw({a, second, d});
            }
            for (UINT y = 0; y < 16; ++y)
                for (UINT x = 0; x < 16; ++x)
                    images[pass].push_back(t.pixel(x, y));
            t.device()->SetTexture(0, nullptr);
        }
        EXPECT_EQ(images[1], images[0]) << "rectangle " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(RasterGolden, TexelAlignedSpritesKeepWhatTheStageTakesFromTheFactor)
{
    // A sprite laid texel on pixel goes by rows; a stage that takes colour
    // or alpha from the texture factor alone must still ignore the texels
    // there, as everywhere else.
    struct Case
    {
        DWORD colourOp, colourArg, alphaOp, alphaArg;
        std::uint32_t texel, expected;
    };
    const std::uint32_t factor = 0x80402010u;
    // In the second case green is 0x80 * 0x20 / 255, about 16, so 0x10, while red and blue are
    // full in the texel and keep the factor's 0x40 and 0x10. In the third, the factor's alpha 0x80
    // is copied to all three colours and alpha 0x33 comes from the texel.
    const Case cases[] = {
        // Colour from the factor, alpha the texel's times the factor's.
        {D3DTOP_SELECTARG2, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_TFACTOR, 0xFFC0A060u, 0x80402010u},
        // Colour the texel's times the factor's, alpha the factor's.
        {D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTOP_SELECTARG2, D3DTA_TFACTOR, 0x40FF80FFu, 0x80401010u},
        // Colour the factor's alpha, alpha the texel's.
        {D3DTOP_SELECTARG2, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0x33123456u,
         0x33808080u},
    };
    for (const Case& c : cases)
    {
        TestDeviceOptions options;
        options.format = D3DFMT_A8R8G8B8;
        TestDevice t(options);
        t.setEngineState(false);
        IDirect3DDevice8* d = t.device();
        // Without blending and the alpha test the stage's result is written unchanged, and the
        // A8R8G8B8 target keeps its alpha. The pixel can then be compared with the stage's output
        // directly.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE_);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE_);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        // Only the operations and the second arguments are set. The first arguments stay as
        // setEngineState left them.
        d->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, c.colourArg);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg);
        t.clear(0);
        d->SetTexture(0, t.texture(8, 8, std::vector<std::uint32_t>(64, c.texel)));
        // Eight texels on eight pixels, so each pixel samples the middle of a texel. This is the
        // texel-on-pixel layout that the test is about.
        t.quad(3.5f, 3.5f, 11.5f, 11.5f);
        for (UINT y = 4; y < 12; ++y)
            for (UINT x = 4; x < 12; ++x)
                ASSERT_EQ(c.expected, t.pixel(x, y)) << "colour op " << c.colourOp << " alpha op " << c.alphaOp << " at "
                                                     << x << "," << y;
        d->SetTexture(0, nullptr);
    }
}

TEST(RasterGolden, X8TexturesDrawAsOpaqueWhateverTheirAlphaByte)
{
    // Render targets and layers are X8R8G8B8 and sampled in place: the
    // unused byte, whatever it holds, reads as opaque, so such a texture
    // draws as the same colours in A8R8G8B8 with alpha 255 would.
    std::vector<std::uint32_t> unused(16 * 16), opaque(16 * 16);
    for (int i = 0; i < 16 * 16; ++i)
    {
        const std::uint32_t colour = (static_cast<std::uint32_t>(i) * 0x0A0F05u) & 0x00FFFFFFu;
        // Only the low eight bits of i * 37 survive the shift, so the unused byte takes many
        // values: 0 for texel 0, 37 for texel 1, and 259 - 256 = 3 for texel 7.
        unused[i] = (static_cast<std::uint32_t>(i * 37) << 24) | colour;
        opaque[i] = 0xFF000000u | colour;
    }
    struct Case
    {
        const char* name;
        float x0, y0, x1, y1;
        bool linear;
    };
    // Sixteen texels over sixteen pixels, then over 24 with filtering, then one to one but a
    // quarter pixel off, so that filtering mixes neighbours. In the last two the unused bytes
    // would be mixed as well if they were read.
    const Case cases[] = {{"texel on pixel", 3.5f, 3.5f, 19.5f, 19.5f, false},
                          {"scaled", 1.5f, 2.5f, 25.5f, 26.5f, true},
                          {"shifted", 3.25f, 3.75f, 19.25f, 19.75f, true}};
    for (const Case& c : cases)
    {
        std::vector<std::uint32_t> images[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            TestDeviceOptions options;
            options.width = options.height = 32;
            TestDevice t(options);
            t.setEngineState(c.linear);
            // A background that is not black: a texel whose unused byte counted as alpha would let
            // it through, and texel 0, with a byte of 0, would not be drawn at all.
            t.clear(0xFF102030u);
            t.device()->SetTexture(0, t.texture(16, 16, pass == 0 ? unused : opaque,
                                                pass == 0 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8));
            t.quad(c.x0, c.y0, c.x1, c.y1);
            for (UINT y = 0; y < 32; ++y)
                for (UINT x = 0; x < 32; ++x)
                    images[pass].push_back(t.pixel(x, y));
            t.device()->SetTexture(0, nullptr);
        }
        EXPECT_EQ(images[1], images[0]) << c.name;
    }
}

TEST(RasterGolden, VerticesThatAreNotNumbersDrawNothing)
{
    // A NaN or an infinity anywhere in a vertex (from a script's arithmetic)
    // draws no pixel of its primitive; the rest of the draw goes on as if
    // that primitive were not there.
    const float nan = std::nanf(""), inf = INFINITY;
    const Vertex a{4.5f, 4.5f, 0, 0, 0, 0, 0, 0}, b{12.5f, 4.5f, 0, 0, 0, 0, 1, 0};
    const Vertex c{12.5f, 12.5f, 0, 0, 0, 0, 1, 1}, d{4.5f, 12.5f, 0, 0, 0, 0, 0, 1};
    struct Case
    {
        const char* name;
        Vertex bad;
        D3DPRIMITIVETYPE type;
    };
    // In the triangle lists the bad vertex takes the place of corner b, which only the first of
    // the sprite's two triangles uses. The triangle a, c, d must remain.
    const Case cases[] = {
        {"x not a number", {nan, 4.5f, 0, 0, 0, 0, 1, 0}, D3DPT_TRIANGLELIST},
        {"y infinite", {12.5f, inf, 0, 0, 0, 0, 1, 0}, D3DPT_TRIANGLELIST},
        {"z not a number", {12.5f, 4.5f, nan, 0, 0, 0, 1, 0}, D3DPT_TRIANGLELIST},
        {"u not a number", {12.5f, 4.5f, 0, 0, 0, 0, nan, 0}, D3DPT_TRIANGLELIST},
        {"v infinite", {12.5f, 4.5f, 0, 0, 0, 0, 1, -inf}, D3DPT_TRIANGLELIST},
        {"strip", {nan, nan, nan, 0, 0, 0, nan, nan}, D3DPT_TRIANGLESTRIP},
        {"lines", {nan, 4.5f, 0, 0, 0, 0, 1, 0}, D3DPT_LINELIST},
        {"points", {inf, inf, 0, 0, 0, 0, 0, 0}, D3DPT_POINTLIST},
    };
    std::vector<std::uint32_t> texels(4 * 4, W);
    for (const Case& k : cases)
    {
        std::vector<std::uint32_t> images[2];
        std::uint64_t written[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass)
        {
            // Pass 1 draws what should remain: the primitives without the
            // bad vertex (a degenerate triangle in its place in the strip).
            TestDevice t;
            t.setEngineState(true);
            // In the strip the surviving triangle a, b, c comes second, where the winding is
            // counted the other way round. The default culling would drop it and leave nothing to
            // compare.
            t.device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.clear(0);
            t.device()->SetTexture(0, t.texture(4, 4, texels));
            switch (k.type)
            {
            case D3DPT_TRIANGLELIST:   // a sprite with one bad corner
                t.draw(pass == 0 ? std::vector<Vertex>{a, k.bad, c, a, c, d} : std::vector<Vertex>{a, c, d});
                break;
            case D3DPT_TRIANGLESTRIP:
                // Repeating a gives a first triangle without area. The good triangle keeps its
                // second place in the strip, and with it the same vertex order as in pass 0.
                t.draw({pass == 0 ? k.bad : a, a, b, c}, k.type);
                break;
            case D3DPT_LINELIST:
                // Four vertices make two separate lines. The one from the bad vertex to a is lost
                // and the one from b to c stays.
                t.draw(pass == 0 ? std::vector<Vertex>{k.bad, a, b, c} : std::vector<Vertex>{b, c}, k.type);
                break;
            default:
                t.draw(pass == 0 ? std::vector<Vertex>{k.bad, a} : std::vector<Vertex>{a}, k.type);
                break;
            }
            written[pass] = t.device()->pixelsWritten();
            for (UINT y = 0; y < 16; ++y)
                for (UINT x = 0; x < 16; ++x)
                    images[pass].push_back(t.pixel(x, y));
            t.device()->SetTexture(0, nullptr);
        }
        // Both passes drawing nothing would also be equal, so the reference pass must have written
        // pixels.
        EXPECT_NE(0u, written[1]) << k.name;
        // All texels are white, so a pixel written twice looks the same as one written once. The
        // count tells them apart.
        EXPECT_EQ(written[1], written[0]) << k.name;
        EXPECT_EQ(images[1], images[0]) << k.name;
    }
}

TEST(RasterGolden, CoordinatesFarOutsideTheTextureSampleInsideIt)
{
    // Texture coordinates from content (an image's UV in a pack, a glyph's
    // rectangle) may be anything: every mode and filter brings them into the
    // texture, so the uniform texture is all that shows.
    struct Case
    {
        const char* name;
        float u0, v0, u1, v1;
    };
    // The texture has four texels, so 1e15 becomes 4e15 texels, far more than a 32-bit integer
    // holds. With 3e38 even the product with four, or the difference between two corners, is past
    // the largest float, about 3.4e38.
    const Case cases[] = {
        {"just below 2^28", 268435455.9f, 0.0f, 268435456.0f, 1.0f},
        {"a glyph rectangle of 2^31 - 1", 2147483647.0f / 4.0f, 0.0f, 2147483647.0f / 4.0f + 1.0f, 1.0f},
        {"far positive", 1e15f, 1e15f, 1e15f, 1e15f},
        {"far negative", -1e15f, 0.0f, 1e15f, -1e15f},
        {"as far as a float goes", 3e38f, -3e38f, -3e38f, 3e38f},
    };
    const D3DTEXTUREADDRESS modes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRRORONCE};
    for (const Case& c : cases)
        for (const D3DTEXTUREADDRESS mode : modes)
            for (const bool linear : {false, true})
            {
                TestDevice t;
                t.setEngineState(linear);
                t.clear(0);
                t.device()->SetTextureStageState(0, D3DTSS_ADDRESSU, mode);
                t.device()->SetTextureStageState(0, D3DTSS_ADDRESSV, mode);
                // One colour throughout: whichever texels are chosen or mixed, the result is green
                // as long as they come from inside the texture.
                t.device()->SetTexture(0, t.texture(4, 4, std::vector<std::uint32_t>(16, G)));
                t.quad(1.5f, 1.5f, 9.5f, 5.5f, c.u0, c.v0, c.u1, c.v1);
                const std::vector<std::string> picture = t.picture(s_legend);
                // The quad from 1.5 to 9.5 and 1.5 to 5.5 covers columns 2 to 9 of rows 2 to 5.
                // All 32 pixels must be there, so a wild coordinate may not make the quad drop out
                // either.
                for (int y = 2; y < 6; ++y)
                    EXPECT_EQ(std::string(8, 'G'), picture[y].substr(2, 8))
                        << c.name << ", mode " << mode << (linear ? ", linear" : ", point") << "\n" << show(picture);
                t.device()->SetTexture(0, nullptr);
            }
}
