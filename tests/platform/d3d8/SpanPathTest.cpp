// Every span path against the pixel pipeline: rows of random texels blended
// onto random targets, rows of samples, and whole random sprites drawn
// through the device, each compared pixel for pixel (and pixels counted)
// with what the scalar pipeline gives. A path the processor lacks is
// skipped.

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanBlend.h"
#include "platform/d3d8/SpanKernels.h"
#include "platform/d3d8/SpanPath.h"
#include "platform/d3d8/SpanSample.h"
#include "platform/d3d8/SpanShifted.h"
#include "tests/platform/d3d8/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

using namespace d3d8test;

namespace d3d8
{
    // For gtest's messages.
    void PrintTo(SpanPath path, std::ostream* out) { *out << SpanPaths::name(path); }
}

namespace
{
    // The same numbers on every machine (xorshift).
    class Random
    {
    public:
        explicit Random(std::uint64_t seed) : state_(seed) {}

        std::uint32_t next()
        {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            return static_cast<std::uint32_t>(state_ >> 16);
        }
        int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
        bool oneIn(int n) { return below(n) == 0; }
        float between(float a, float b) { return a + (b - a) * static_cast<float>(below(1 << 20)) / (1 << 20); }

    private:
        std::uint64_t state_;
    };

    // Makes a path the active one for a scope.
    class ActivePath
    {
    public:
        explicit ActivePath(SpanPath path) : previous_(SpanPaths::active()) { EXPECT_TRUE(SpanPaths::use(path)); }
        ~ActivePath() { SpanPaths::use(previous_); }

    private:
        SpanPath previous_;
    };

    // Texels in runs of one kind, as sprites have them: clear, opaque, or
    // anything, so that whole vectors of each occur.
    std::vector<std::uint32_t> s_texels(Random& r, int count)
    {
        std::vector<std::uint32_t> out;
        while (static_cast<int>(out.size()) < count)
        {
            const int kind = r.below(4), run = 1 + r.below(12);
            for (int i = 0; i < run && static_cast<int>(out.size()) < count; ++i)
            {
                const std::uint32_t colour = r.next() & 0x00FFFFFFu;
                const std::uint32_t alpha = kind == 0 ? 0u : (kind == 1 ? 255u : r.next() & 0xFFu);
                out.push_back((alpha << 24) | colour);
            }
        }
        return out;
    }

    // Gives a texture of its width and height a pitch of up to two texels
    // more, the alpha bits and random texels, which `texels` keeps.
    void s_fillTexture(Random& r, RasterTexture& t, std::uint32_t alphaOr, std::vector<std::uint32_t>& texels)
    {
        t.pitch = t.width + r.below(3);
        t.alphaOr = alphaOr;
        texels = s_texels(r, t.pitch * t.height);
        t.texels = texels.data();
    }

    const D3DCMPFUNC s_alphaFuncs[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                       D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};

    // The state of row `index`: the blend given, the alpha test and the write
    // mask in turn through every kind, the rest at random.
    RasterState s_rowState(Random& r, bool blend, D3DBLENDOP op, D3DBLEND src, D3DBLEND dest, int index)
    {
        RasterState st;
        st.target.format = r.oneIn(2) ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
        st.blend = blend;
        st.blendOp = op;
        st.srcBlend = src;
        st.destBlend = dest;
        // Disabled, then each function.
        const int test = index % 9;
        st.alphaTest = test != 0;
        if (test != 0)
            st.alphaFunc = s_alphaFuncs[test - 1];
        const BYTE refs[] = {0, 1, 127, 254, 255};
        st.alphaRef = r.oneIn(2) ? refs[r.below(5)] : static_cast<BYTE>(r.next());
        // Red, green, blue and alpha bits in every combination.
        const int writes = (index / 9) % 16;
        st.writeMask = ((writes & 1) ? 0x00FF0000u : 0) | ((writes & 2) ? 0x0000FF00u : 0) |
                       ((writes & 4) ? 0x000000FFu : 0) | ((writes & 8) ? 0xFF000000u : 0);
        if (r.oneIn(2))
            for (BYTE& k : st.k)
                k = r.oneIn(4) ? 255 : static_cast<BYTE>(r.next());
        st.colourUsesTexel = !r.oneIn(4);
        st.alphaUsesTexel = !r.oneIn(4);
        st.texture.alphaOr = r.oneIn(4) ? 0xFF000000u : 0u;
        return st;
    }

    std::string s_describe(const RasterState& st, int width)
    {
        std::ostringstream o;
        o << "width " << width << " target " << st.target.format << " blend " << st.blend << " op " << st.blendOp
          << " src " << st.srcBlend << " dest " << st.destBlend << " alpha test " << st.alphaTest << " func "
          << st.alphaFunc << " ref " << int(st.alphaRef) << " mask " << std::hex << st.writeMask << " k "
          << int(st.k[0]) << "," << int(st.k[1]) << "," << int(st.k[2]) << "," << int(st.k[3]) << std::dec
          << " texel colour " << st.colourUsesTexel << " alpha " << st.alphaUsesTexel << " texture alpha "
          << std::hex << st.texture.alphaOr;
        return o.str();
    }

    // The scalar pixel pipeline, a pixel at a time; blending always through
    // the general formula, so the source-alpha loops answer to it too.
    std::uint64_t s_reference(const RasterState& st, const std::uint32_t* texels, std::uint32_t* target, int count)
    {
        const std::uint32_t alphaOr = st.target.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        std::uint64_t passed = 0;
        for (int x = 0; x < count; ++x)
        {
            const std::uint32_t colour = PixelPipeline::combine(st, texels[x] | st.texture.alphaOr);
            if (st.alphaTest && !PixelPipeline::compare(st.alphaFunc, colour >> 24, st.alphaRef))
                continue;
            target[x] = PixelPipeline::blendWrite(st, st.blend ? BlendKind::General : BlendKind::Off, colour, target[x],
                                                  alphaOr);
            ++passed;
        }
        return passed;
    }

    struct Blend
    {
        bool on;
        D3DBLENDOP op;
        D3DBLEND src, dest;
    };

    // Blending off, then every pair of the thirteen factors under each operation.
    std::vector<Blend> s_everyBlend()
    {
        std::vector<Blend> out = {{false, D3DBLENDOP_ADD, D3DBLEND_ONE, D3DBLEND_ZERO}};
        const D3DBLENDOP ops[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN,
                                  D3DBLENDOP_MAX};
        for (const D3DBLENDOP op : ops)
            for (int src = D3DBLEND_ZERO; src <= int(D3DBLEND_BOTHINVSRCALPHA); ++src)
                for (int dest = D3DBLEND_ZERO; dest <= int(D3DBLEND_BOTHINVSRCALPHA); ++dest)
                    out.push_back({true, op, static_cast<D3DBLEND>(src), static_cast<D3DBLEND>(dest)});
        return out;
    }

    class SpanPathTest : public ::testing::TestWithParam<SpanPath>
    {
    protected:
        void SetUp() override
        {
            if (!SpanPaths::available(GetParam()))
                GTEST_SKIP() << "this processor has no " << SpanPaths::name(GetParam());
        }
    };

    std::string s_pathName(const ::testing::TestParamInfo<SpanPath>& info) { return SpanPaths::name(info.param); }
}

TEST_P(SpanPathTest, RowsWriteWhatThePixelPipelineWrites)
{
    Random r(0x5eed0001u);
    int index = 0;
    for (const Blend& b : s_everyBlend())
        for (int width = 1; width <= 40; ++width, ++index)
        {
            const RasterState st = s_rowState(r, b.on, b.op, b.src, b.dest, index);
            const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
            const std::vector<std::uint32_t> texels = s_texels(r, width);
            std::vector<std::uint32_t> target(width), expected;
            for (std::uint32_t& p : target)
                p = r.next();
            expected = target;
            const std::uint64_t passed = s_reference(st, texels.data(), expected.data(), width);
            ASSERT_EQ(passed, settings.row(settings, texels.data(), target.data(), width)) << s_describe(st, width);
            ASSERT_EQ(expected, target) << s_describe(st, width);
        }
}

TEST_P(SpanPathTest, RectanglesWriteWhatTheirRowsWrite)
{
    // Texel and target rows apart by their pitches, the target's gaps untouched.
    Random r(0x5eed0002u);
    const std::vector<Blend> blends = s_everyBlend();
    for (int index = 0; index < 600; ++index)
    {
        const Blend& b = index % 3 == 0 ? blends[1 + 4 * 13 + 5] : blends[r.below(static_cast<int>(blends.size()))];
        const RasterState st = s_rowState(r, b.on, b.op, b.src, b.dest, index);
        const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
        const int width = 1 + r.below(40), height = 1 + r.below(12);
        const int texelPitch = width + r.below(5), targetPitch = width + r.below(5);
        const std::vector<std::uint32_t> texels = s_texels(r, texelPitch * height);
        std::vector<std::uint32_t> target(targetPitch * height), expected;
        for (std::uint32_t& p : target)
            p = r.next();
        expected = target;
        std::uint64_t passed = 0;
        for (int y = 0; y < height; ++y)
            passed += s_reference(st, texels.data() + y * texelPitch, expected.data() + y * targetPitch, width);
        ASSERT_EQ(passed, settings.rect(settings, texels.data(), texelPitch, target.data(), targetPitch, width, height))
            << s_describe(st, width) << " height " << height;
        ASSERT_EQ(expected, target) << s_describe(st, width) << " height " << height;
    }
}

TEST_P(SpanPathTest, SampledRowsAreThePixelPipelinesSamples)
{
    // Rows inside and across every edge, one to one, magnified, minified,
    // flipped and turned, under each addressing mode.
    Random r(0x5eed0003u);
    const SpanKernels& kernels = SpanKernelTables::of(GetParam());
    const D3DTEXTUREADDRESS modes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER,
                                       D3DTADDRESS_MIRRORONCE};
    const std::int64_t steps[] = {65536, 43691, 32768, 65535, 1, 0, -65536, -43691, 98304, 200000};
    for (int index = 0; index < 4000; ++index)
    {
        RasterTexture t;
        t.width = 1 + r.below(index % 2 ? 40 : 12);
        t.height = 1 + r.below(index % 3 ? 40 : 4);
        t.pitch = t.width + r.below(3);
        t.alphaOr = r.oneIn(3) ? 0xFF000000u : 0u;
        const std::vector<std::uint32_t> texels = s_texels(r, t.pitch * t.height);
        t.texels = texels.data();
        const D3DTEXTUREADDRESS au = modes[index % 5], av = modes[(index / 5) % 5];
        const std::int64_t s = static_cast<std::int64_t>(r.between(-3.0f, t.width + 3.0f) * 65536.0f);
        const std::int64_t u = static_cast<std::int64_t>(r.between(-3.0f, t.height + 3.0f) * 65536.0f);
        const std::int64_t ds = r.oneIn(4) ? static_cast<std::int64_t>(r.between(-2.0f, 2.0f) * 65536.0f) : steps[r.below(10)];
        const std::int64_t du = r.oneIn(2) ? 0 : static_cast<std::int64_t>(r.between(-1.5f, 1.5f) * 65536.0f);
        const int count = 1 + r.below(index % 7 ? 40 : 300);
        std::vector<std::uint32_t> linear(count), point(count);
        SpanSample::linearRow(kernels, t, au, av, s, u, ds, du, count, linear.data());
        SpanSample::pointRow(t, au, av, s, u, ds, du, count, point.data());
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(PixelPipeline::sampleLinear(t, s + ds * i, u + du * i, au, av), linear[i])
                << "bilinear pixel " << i << " of " << count << ", texture " << t.width << "x" << t.height << " pitch "
                << t.pitch << ", s " << s << " t " << u << " ds " << ds << " dt " << du << ", modes " << au << " " << av;
            ASSERT_EQ(PixelPipeline::samplePoint(t, s + ds * i, u + du * i, au, av), point[i])
                << "point pixel " << i << " of " << count << ", texture " << t.width << "x" << t.height;
        }
    }
}

namespace
{
    // A target's bytes and the pixels counted as written.
    struct Frame
    {
        std::vector<BYTE> bytes;
        std::uint64_t written = 0;
    };

    // One random scene on `path`: a target of random format and contents,
    // then draws of sprites laid texel on pixel, scaled, turned, and loose
    // triangles, each under a random state.
    Frame s_scene(std::uint64_t seed, SpanPath path)
    {
        ActivePath active(path);
        Random r(seed);
        const D3DFORMAT formats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5};
        TestDeviceOptions options;
        options.width = 48 + r.below(40);
        options.height = 32 + r.below(32);
        options.format = formats[r.below(3)];
        options.depth = r.oneIn(4);
        TestDevice t(options);
        IDirect3DDevice8* d = t.device();

        IDirect3DSurface8* target = d->backBuffer();
        D3DLOCKED_RECT locked;
        EXPECT_EQ(D3D_OK, target->LockRect(&locked, nullptr, 0));
        for (UINT y = 0; y < options.height; ++y)
            for (int x = 0; x < locked.Pitch; ++x)
                static_cast<BYTE*>(locked.pBits)[y * locked.Pitch + x] = static_cast<BYTE>(r.next());
        target->UnlockRect();
        if (options.depth)
            d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, r.between(0.3f, 1.0f), 0);

        // Sampled in place (A8R8G8B8, X8R8G8B8 with any alpha byte) or
        // through a converted copy (A4R4G4B4).
        const D3DFORMAT textureFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4};
        const D3DFORMAT textureFormat = textureFormats[r.below(3)];
        const UINT tw = r.oneIn(2) ? 1u << r.below(7) : 1 + r.below(40), th = r.oneIn(2) ? 1u << r.below(7) : 1 + r.below(40);
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(D3D_OK, d->CreateTexture(tw, th, 1, 0, textureFormat, D3DPOOL_MANAGED, &texture));
        EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
        const int bytes = textureFormat == D3DFMT_A4R4G4B4 ? 2 : 4;
        const std::vector<std::uint32_t> texels = s_texels(r, static_cast<int>(tw * th));
        for (UINT y = 0; y < th; ++y)
            for (UINT x = 0; x < tw; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, &texels[y * tw + x], bytes);
        texture->UnlockRect(0);

        const std::vector<Blend> blends = s_everyBlend();
        const DWORD ops[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2};
        const DWORD args[] = {D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE};
        for (int draw = 0; draw < 4; ++draw)
        {
            // The engine's state two times in three, anything otherwise.
            t.setEngineState(r.oneIn(2));
            d->SetRenderState(D3DRS_ZENABLE, options.depth && r.oneIn(2) ? TRUE_ : FALSE_);
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            d->SetRenderState(D3DRS_TEXTUREFACTOR, r.oneIn(2) ? 0xFFFFFFFFu : r.next());
            d->SetTextureStageState(0, D3DTSS_ADDRESSU, 1 + r.below(5));
            d->SetTextureStageState(0, D3DTSS_ADDRESSV, 1 + r.below(5));
            if (!r.oneIn(3))
            {
                const Blend& b = blends[r.below(static_cast<int>(blends.size()))];
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, b.on ? TRUE_ : FALSE_);
                d->SetRenderState(D3DRS_SRCBLEND, b.src);
                d->SetRenderState(D3DRS_DESTBLEND, b.dest);
                d->SetRenderState(D3DRS_BLENDOP, b.op);
                d->SetRenderState(D3DRS_ALPHATESTENABLE, r.oneIn(2));
                d->SetRenderState(D3DRS_ALPHAFUNC, s_alphaFuncs[r.below(8)]);
                d->SetRenderState(D3DRS_ALPHAREF, r.below(256));
                d->SetRenderState(D3DRS_COLORWRITEENABLE, r.below(16));
                d->SetTextureStageState(0, D3DTSS_COLOROP, ops[r.below(3)]);
                d->SetTextureStageState(0, D3DTSS_COLORARG1, args[r.below(4)]);
                d->SetTextureStageState(0, D3DTSS_ALPHAOP, ops[r.below(3)]);
                d->SetTextureStageState(0, D3DTSS_ALPHAARG2, args[r.below(4)]);
            }
            d->SetTexture(0, r.oneIn(8) ? nullptr : texture);

            std::vector<Vertex> vertices;
            for (int sprite = 0; sprite < 3; ++sprite)
            {
                const int shape = r.below(5);
                // Corners on half pixels (texels on pixels), on whole ones
                // with rows that drift across texel edges, or anywhere.
                float x = r.oneIn(2) ? r.below(options.width + 8) - 4.5f : r.between(-8.0f, options.width + 0.0f);
                float y = r.oneIn(2) ? r.below(options.height + 8) - 4.5f : r.between(-8.0f, options.height + 0.0f);
                if (shape == 4)
                {
                    // Pixel centres on texel edges.
                    x = static_cast<float>(r.below(options.width) - 4);
                    y = static_cast<float>(r.below(options.height) - 4);
                }
                const float scale = shape == 1 ? (r.oneIn(2) ? 1.5f : r.between(0.3f, 3.0f)) : 1.0f;
                const float w = (shape == 4 || r.oneIn(2) ? tw : r.between(1.0f, 40.0f)) * scale;
                const float h = (shape == 4 || r.oneIn(2) ? th : r.between(1.0f, 30.0f)) * scale;
                float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
                if (shape == 4)
                {
                    // Steps a millionth off a texel a pixel.
                    u1 += static_cast<float>(r.below(15) - 7) * 1e-6f;
                    v1 += static_cast<float>(r.below(15) - 7) * 1e-6f;
                }
                else if (r.oneIn(3))
                {
                    u0 = r.between(-1.0f, 1.0f);
                    v0 = r.between(-1.0f, 1.0f);
                    u1 = r.between(-1.0f, 2.0f);
                    v1 = r.between(-1.0f, 2.0f);
                }
                const float z = r.between(0.0f, 1.0f);
                if (shape == 3)
                {
                    for (int k = 0; k < 6; ++k)
                        vertices.push_back({r.between(-10.0f, options.width + 10.0f), r.between(-10.0f, options.height + 10.0f),
                                            r.between(-0.1f, 1.1f), 0, 0, 0, r.between(-1.0f, 2.0f), r.between(-1.0f, 2.0f)});
                    continue;
                }
                const float angle = shape == 2 ? r.between(0.0f, 6.28f) : 0.0f;
                const float c = std::cos(angle), s = std::sin(angle), cx = x + w / 2, cy = y + h / 2;
                const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
                const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                Vertex q[4];
                for (int k = 0; k < 4; ++k)
                    q[k] = {shape == 2 ? cx + corners[k][0] * c - corners[k][1] * s : cx + corners[k][0],
                            shape == 2 ? cy + corners[k][0] * s + corners[k][1] * c : cy + corners[k][1],
                            z, 0, 0, 0, uv[k][0], uv[k][1]};
                vertices.insert(vertices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            }
            t.draw(vertices);
        }
        d->SetTexture(0, nullptr);

        Frame frame;
        frame.written = d->pixelsWritten();
        EXPECT_EQ(D3D_OK, target->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
        frame.bytes.assign(bits, bits + static_cast<std::size_t>(locked.Pitch) * options.height);
        target->UnlockRect();
        texture->Release();
        return frame;
    }
}

TEST_P(SpanPathTest, SpritesDrawAsThePixelPathDrawsThem)
{
    for (std::uint64_t scene = 1; scene <= 400; ++scene)
    {
        const std::uint64_t seed = 0x5eed0004u + scene * 7919u;
        const Frame expected = s_scene(seed, SpanPath::Pixel);
        const Frame drawn = s_scene(seed, GetParam());
        ASSERT_EQ(expected.written, drawn.written) << "scene " << scene;
        ASSERT_EQ(expected.bytes, drawn.bytes) << "scene " << scene;
    }
}

namespace
{
    // Draws `rect` onto a target of random pixels, its pitch a few pixels
    // more than its width, and expects the pixels and the count the pixel
    // pipeline's bilinear samples give through the reference loop.
    void s_expectShiftedRect(Random& r, const RasterState& st, const SpanBlend::Settings& settings, const RasterTexture& t,
                             SpanBlend::ShiftedRect rect)
    {
        const int pitch = rect.width + r.below(5);
        std::vector<std::uint32_t> target(static_cast<std::size_t>(pitch) * rect.height), expected, samples(rect.width);
        for (std::uint32_t& p : target)
            p = r.next();
        expected = target;
        std::uint64_t passed = 0;
        for (int j = 0; j < rect.height; ++j)
        {
            for (int i = 0; i < rect.width; ++i)
                samples[i] = PixelPipeline::sampleLinear(t, (std::int64_t(rect.x) + i) * 65536 + rect.fx * 256,
                                                         (std::int64_t(rect.y) + j) * 65536 + rect.fy * 256,
                                                         D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
            passed += s_reference(st, samples.data(), expected.data() + j * pitch, rect.width);
        }
        rect.target = target.data();
        rect.targetPitch = pitch;
        const std::string what = s_describe(st, rect.width) + " height " + std::to_string(rect.height) + " texture " +
                                 std::to_string(t.width) + "x" + std::to_string(t.height) + " at " +
                                 std::to_string(rect.x) + "," + std::to_string(rect.y) + " weights " +
                                 std::to_string(rect.fx) + "," + std::to_string(rect.fy);
        ASSERT_EQ(passed, settings.shiftedRect(settings, rect)) << what;
        ASSERT_EQ(expected, target) << what;
    }
}

TEST_P(SpanPathTest, ShiftedRectanglesBlendThePixelPipelinesSamples)
{
    // Rectangles of samples one texel apart with the same weights at every
    // pixel: inside the texture, across and beyond each edge, narrower than
    // a vector, and wider than the loops' strips; the weights whole on
    // either axis, at the ends of their range, or anything.
    Random r(0x5eed0005u);
    const std::vector<Blend> blends = s_everyBlend();
    const std::uint32_t weights[] = {0, 1, 128, 255};
    for (int index = 0; index < 1500; ++index)
    {
        const Blend& b = index % 3 == 0 ? blends[1 + 4 * 13 + 5] : blends[r.below(static_cast<int>(blends.size()))];
        RasterState st = s_rowState(r, b.on, b.op, b.src, b.dest, index);
        const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
        RasterTexture t;
        const bool wide = index % 50 == 0;
        t.width = wide ? 700 + r.below(500) : 1 + r.below(index % 2 ? 48 : 10);
        t.height = 1 + r.below(index % 3 ? 40 : 4);
        std::vector<std::uint32_t> texels;
        s_fillTexture(r, t, st.texture.alphaOr, texels);

        SpanBlend::ShiftedRect rect;
        rect.texture = &t;
        rect.width = wide ? t.width + r.below(40) - 20 : 1 + r.below(index % 4 ? 48 : 6);
        rect.height = 1 + r.below(12);
        rect.x = r.below(t.width + 6) - 3 - (r.oneIn(4) ? rect.width : 0);
        rect.y = r.below(t.height + 6) - 3;
        rect.fx = r.oneIn(3) ? weights[r.below(4)] : r.below(256);
        rect.fy = r.oneIn(3) ? weights[r.below(4)] : r.below(256);
        s_expectShiftedRect(r, st, settings, t, rect);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(SpanPathTest, SmallSpritesBlendThePixelPipelinesSamples)
{
    // Rectangles as sprites lay them, a few vectors wide or a few columns
    // more (as wide as their texture, or one more, or a part of a wider
    // one), so that a row is whole vectors of eight or sixteen and no more
    // than half a vector: every such width, at the texture's edges and
    // inside it, an even and an odd number of rows, the weights on either
    // side of a half.
    Random r(0x5eed0009u);
    const std::vector<Blend> blends = s_everyBlend();
    const std::uint32_t weights[] = {1, 127, 128, 129, 255};
    int index = 0;
    for (const int vector : {8, 16})
        for (int whole = 1; whole <= 5; ++whole)
            for (int rest = 0; rest <= vector / 2; ++rest, ++index)
            {
                const Blend& b = index % 3 == 0 ? blends[1 + 4 * 13 + 5] : blends[r.below(static_cast<int>(blends.size()))];
                RasterState st = s_rowState(r, b.on, b.op, b.src, b.dest, index);
                // Mostly every channel written, as sprites are drawn; the
                // masked ones take the general loop, which must agree too.
                if (index % 4 != 3)
                    st.writeMask = 0xFFFFFFFFu;
                const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
                SpanBlend::ShiftedRect rect;
                rect.width = whole * vector + rest;
                RasterTexture t;
                const bool atlas = index % 2 == 1;
                t.width = atlas ? rect.width + 8 + r.below(20) : rect.width - r.below(2);
                t.height = 4 + r.below(30);
                std::vector<std::uint32_t> texels;
                s_fillTexture(r, t, st.texture.alphaOr, texels);
                rect.texture = &t;
                rect.height = index % 4 < 2 ? t.height + 1 : 1 + r.below(t.height + 2);
                rect.x = atlas ? r.below(t.width - rect.width + 3) - 1 : -1;
                rect.y = index % 4 == 0 ? -1 : r.below(t.height) - 2;
                rect.fx = weights[r.below(5)];
                rect.fy = weights[index % 5];
                s_expectShiftedRect(r, st, settings, t, rect);
                if (HasFatalFailure())
                    return;
            }
}

TEST_P(SpanPathTest, SmallSpritesAtTheirTexturesEdgesPassWhatTheAlphaTestPasses)
{
    // Sprites as wide as their texture, half a texel before its corner,
    // on it or half a texel after, so that each row clamps at its left end,
    // its right end or neither; each one-sided alpha test with the
    // references at the ends of its range (one that passes everything or
    // nothing among them), blended or not, modulated or not.
    Random r(0x5eed000au);
    const std::vector<Blend> blends = s_everyBlend();
    const D3DCMPFUNC funcs[] = {D3DCMP_GREATEREQUAL, D3DCMP_GREATER, D3DCMP_ALWAYS};
    const BYTE refs[] = {0, 1, 127, 128, 254, 255};
    int index = 0;
    for (const int width : {8, 16, 20, 32, 40, 64})
        for (const int x : {-1, 0, 1})
            for (const D3DCMPFUNC func : funcs)
                for (const BYTE ref : refs)
                {
                    const Blend& b = index++ % 4 != 3 ? blends[1 + 4 * 13 + 5] : blends[r.below(static_cast<int>(blends.size()))];
                    RasterState st = s_rowState(r, b.on, b.op, b.src, b.dest, 0);
                    st.alphaTest = true;
                    st.alphaFunc = func;
                    st.alphaRef = ref;
                    st.writeMask = 0xFFFFFFFFu;
                    const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
                    RasterTexture t;
                    t.width = width;
                    t.height = 3 + r.below(6);
                    std::vector<std::uint32_t> texels;
                    s_fillTexture(r, t, st.texture.alphaOr, texels);
                    SpanBlend::ShiftedRect rect;
                    rect.texture = &t;
                    rect.width = width;
                    rect.height = t.height + r.below(2);
                    rect.x = x;
                    rect.y = -r.below(2);
                    rect.fx = 1 + r.below(255);
                    rect.fy = 1 + r.below(255);
                    s_expectShiftedRect(r, st, settings, t, rect);
                    if (HasFatalFailure())
                        return;
                }
}

namespace
{
    // A rectangle of shifted samples drawn with no alpha test and no blend
    // onto a target with alpha: the target ends as the samples.
    std::vector<std::uint32_t> s_shiftedSamples(SpanPath path, const RasterTexture& t, int width, int height,
                                                std::uint32_t fx, std::uint32_t fy)
    {
        RasterState st;
        st.target.format = D3DFMT_A8R8G8B8;
        const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), path);
        std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0x12345678u);
        SpanBlend::ShiftedRect rect;
        rect.texture = &t;
        rect.fx = fx;
        rect.fy = fy;
        rect.target = target.data();
        rect.targetPitch = width;
        rect.width = width;
        rect.height = height;
        EXPECT_EQ(std::uint64_t(width) * height, settings.shiftedRect(settings, rect));
        return target;
    }
}

TEST_P(SpanPathTest, ShiftedSamplesMixEveryPairOfChannelsByEveryWeight)
{
    // Every pair of channel values (a, b), four pairs a texel pair, mixed
    // across by every weight in a row whose even texels hold a and odd ones
    // b, and mixed down by every weight from a row of a over a row of b.
    constexpr int pairs = 65536 / 4;
    std::vector<std::uint32_t> across(2 * pairs + 1), down(2 * (pairs + 1));
    for (int p = 0; p < pairs; ++p)
    {
        std::uint32_t a = 0, b = 0;
        for (int ch = 0; ch < 4; ++ch)
        {
            const int q = 4 * p + ch;
            a |= static_cast<std::uint32_t>(q >> 8) << (8 * ch);
            b |= static_cast<std::uint32_t>(q & 0xFF) << (8 * ch);
        }
        across[2 * p] = a;
        across[2 * p + 1] = b;
        down[p] = a;
        down[pairs + 1 + p] = b;
    }
    across[2 * pairs] = across[0];
    down[pairs] = down[0];
    down[2 * pairs + 1] = down[pairs + 1];
    RasterTexture rows[2];
    rows[0].texels = across.data();
    rows[0].width = rows[0].pitch = 2 * pairs + 1;
    rows[0].height = 1;
    rows[1].texels = down.data();
    rows[1].width = rows[1].pitch = pairs + 1;
    rows[1].height = 2;
    for (std::uint32_t f = 0; f < 256; ++f)
        for (int axis = 0; axis < 2; ++axis)
        {
            const RasterTexture& t = rows[axis];
            const int width = t.width - 1;
            const std::uint32_t fx = axis == 0 ? f : 0, fy = axis == 0 ? 0 : f;
            const std::vector<std::uint32_t> drawn = s_shiftedSamples(GetParam(), t, width, 1, fx, fy);
            for (int i = 0; i < width; ++i)
            {
                const std::uint32_t expected =
                    PixelPipeline::sampleLinear(t, std::int64_t(i) * 65536 + fx * 256, fy * 256, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
                ASSERT_EQ(expected, drawn[i]) << (axis == 0 ? "across" : "down") << ", weight " << f << ", texel " << i;
            }
        }
}

TEST_P(SpanPathTest, SmallSpritesMixEveryPairOfChannelsByEveryWeight)
{
    // A sprite's rectangle, 32 x 256, on a texture of 33 x 257 texels: every
    // pair of channel values (a, b) lies once side by side (a in an even
    // column, b right of it) for the mix across, and once one over the other
    // (a in an even row, b below it) for the mix down, four pairs a texel
    // pair. Across, by every weight, each time with another weight down;
    // down, by every weight, with the texels on whole columns.
    constexpr int width = 32, height = 256;
    std::vector<std::uint32_t> across((width + 1) * (height + 1)), down(across.size());
    auto channels = [](int pair, bool second) {
        std::uint32_t v = 0;
        for (int ch = 0; ch < 4; ++ch)
        {
            const int q = (4 * pair + ch) & 0xFFFF;
            v |= static_cast<std::uint32_t>(second ? q & 0xFF : q >> 8) << (8 * ch);
        }
        return v;
    };
    for (int j = 0; j <= height; ++j)
        for (int i = 0; i <= width; ++i)
        {
            across[j * (width + 1) + i] = channels(j * (width / 2) + i / 2, i % 2 == 1);
            down[j * (width + 1) + i] = channels((j / 2) * width + i, j % 2 == 1);
        }
    RasterTexture t[2];
    t[0].texels = across.data();
    t[1].texels = down.data();
    for (RasterTexture& each : t)
    {
        each.width = each.pitch = width + 1;
        each.height = height + 1;
    }
    for (std::uint32_t f = 0; f < 256; ++f)
        for (int axis = 0; axis < 2; ++axis)
        {
            // (f * 97 + 1) % 255 runs through 0 to 254 as f does.
            const std::uint32_t fx = axis == 0 ? f : 0, fy = axis == 0 ? (f * 97 + 1) % 255 + 1 : (f == 0 ? 1 : f);
            const std::vector<std::uint32_t> drawn = s_shiftedSamples(GetParam(), t[axis], width, height, fx, fy);
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i)
                {
                    const std::uint32_t expected = PixelPipeline::sampleLinear(
                        t[axis], std::int64_t(i) * 65536 + fx * 256, std::int64_t(j) * 65536 + fy * 256,
                        D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
                    ASSERT_EQ(expected, drawn[j * width + i])
                        << (axis == 0 ? "across" : "down") << ", weights " << fx << "," << fy << ", pixel " << i << "," << j;
                }
        }
}

TEST_P(SpanPathTest, ShiftedSamplesBlendEverySourceOverEveryTargetByEveryAlpha)
{
    // Source alpha over inverse source alpha, the sprites' blend, of every
    // alpha (a texel row each) and source value (a column each, in every
    // colour channel) onto every target value (three a target, one in each
    // colour channel), with samples on texels; on targets with alpha and
    // without.
    std::vector<std::uint32_t> texels(256 * 256);
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t v = 0; v < 256; ++v)
            texels[a * 256 + v] = (a << 24) | (v << 16) | (v << 8) | v;
    RasterTexture t;
    t.texels = texels.data();
    t.width = t.height = t.pitch = 256;
    std::vector<std::uint32_t> target(256 * 256), expected(256 * 256);
    for (std::uint32_t d = 0; d < 256; d += 3)
    {
        RasterState st;
        st.target.format = d % 2 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
        st.blend = true;
        st.srcBlend = D3DBLEND_SRCALPHA;
        st.destBlend = D3DBLEND_INVSRCALPHA;
        const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), GetParam());
        const std::uint32_t old = ((255 - d) << 24) | (d << 16) | (std::min(d + 1, 255u) << 8) | std::min(d + 2, 255u);
        std::fill(target.begin(), target.end(), old);
        std::fill(expected.begin(), expected.end(), old);
        for (int row = 0; row < 256; ++row)
            s_reference(st, texels.data() + row * 256, expected.data() + row * 256, 256);
        SpanBlend::ShiftedRect rect;
        rect.texture = &t;
        rect.target = target.data();
        rect.targetPitch = 256;
        rect.width = rect.height = 256;
        ASSERT_EQ(256u * 256u, settings.shiftedRect(settings, rect)) << "target " << d;
        for (int i = 0; i < 256 * 256; ++i)
            ASSERT_EQ(expected[i], target[i]) << "target " << d << ", alpha " << i / 256 << ", source " << i % 256;
    }
}

namespace
{
    // A sprite unscaled and unturned: its top-left corner in target pixels
    // (texels lie on pixels at half pixels), its size, the part of the
    // texture it shows and the texture's size.
    struct SpriteCase
    {
        const char* what;
        float x, y, w, h;
        float u0, v0, u1, v1;
        UINT tw, th;
    };

    const SpriteCase s_spritesBetweenPixels[] = {
        {"a third and two thirds off", 10.83f, 7.16f, 32, 32, 0, 0, 1, 1, 32, 32},
        {"off on x alone", 10.25f, 6.5f, 32, 32, 0, 0, 1, 1, 32, 32},
        {"off on y alone", 3.5f, 6.75f, 32, 32, 0, 0, 1, 1, 32, 32},
        {"a 256th off", 4.5f + 1.0f / 256, 5.5f + 1.0f / 256, 16, 16, 0, 0, 1, 1, 16, 16},
        {"just short of the next pixel", 4.5f - 1.0f / 256, 5.5f - 1.0f / 128, 16, 16, 0, 0, 1, 1, 16, 16},
        {"narrower than a vector", 20.3f, 3.7f, 3, 40, 0, 0, 1, 1, 3, 40},
        {"one pixel", 20.3f, 3.7f, 1, 1, 0, 0, 1, 1, 1, 1},
        {"wider than a strip", -1.4f, 2.2f, 620, 9, 0, 0, 1, 1, 620, 9},
        {"cut by the left and top edges", -11.6f, -9.2f, 32, 32, 0, 0, 1, 1, 32, 32},
        {"cut by the right and bottom edges", 630.4f, 50.6f, 32, 32, 0, 0, 1, 1, 32, 32},
        {"a cell of an atlas", 40.2f, 20.9f, 16, 16, 0.25f, 0.5f, 0.5f, 0.75f, 64, 64},
        {"a part of a larger texture", 40.7f, 20.1f, 20, 12, 0, 0, 20.0f / 64, 12.0f / 16, 64, 16},
        {"showing past the texture", 40.7f, 20.1f, 24, 24, -0.25f, -0.25f, 1.25f, 1.25f, 16, 16},
        {"flipped", 40.6f, 20.6f, 16, 16, 1, 1, 0, 0, 16, 16},
    };
}

TEST_P(SpanPathTest, SpritesBetweenPixelsDrawAsThePixelPathDrawsThem)
{
    // Each sprite drawn once through the device on the path and on the
    // pixel path: same pixels, same count, under the back-end's state with a
    // white and a coloured factor, on targets with and without alpha, from
    // textures with and without it.
    for (const SpriteCase& sprite : s_spritesBetweenPixels)
    {
        std::uint64_t written = 0;
        for (int variant = 0; variant < 8; ++variant)
        {
            const D3DFORMAT target = variant & 1 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
            const D3DFORMAT textureFormat = variant & 2 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
            const DWORD factor = variant & 4 ? 0xC080FF40u : 0xFFFFFFFFu;
            Random r(0x5eed0006u + variant);
            const std::vector<std::uint32_t> texels = s_texels(r, static_cast<int>(sprite.tw * sprite.th));
            std::vector<BYTE> background(640 * 64 * 4);
            for (BYTE& b : background)
                b = static_cast<BYTE>(r.next());
            Frame frames[2];
            for (int k = 0; k < 2; ++k)
            {
                ActivePath active(k == 0 ? SpanPath::Pixel : GetParam());
                TestDeviceOptions options;
                options.width = 640;
                options.height = 64;
                options.format = target;
                options.depth = false;
                TestDevice t(options);
                IDirect3DDevice8* d = t.device();
                IDirect3DSurface8* surface = d->backBuffer();
                D3DLOCKED_RECT locked;
                EXPECT_EQ(D3D_OK, surface->LockRect(&locked, nullptr, 0));
                for (UINT y = 0; y < options.height; ++y)
                    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &background[y * 640 * 4], 640 * 4);
                surface->UnlockRect();
                t.setEngineState(true);
                d->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
                d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
                d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
                d->SetTexture(0, t.texture(sprite.tw, sprite.th, texels, textureFormat));
                t.quad(sprite.x - 0.5f, sprite.y - 0.5f, sprite.x + sprite.w - 0.5f, sprite.y + sprite.h - 0.5f, sprite.u0,
                       sprite.v0, sprite.u1, sprite.v1);
                d->SetTexture(0, nullptr);
                frames[k].written = d->pixelsWritten();
                EXPECT_EQ(D3D_OK, surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
                const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
                frames[k].bytes.assign(bits, bits + static_cast<std::size_t>(locked.Pitch) * options.height);
                surface->UnlockRect();
            }
            ASSERT_EQ(frames[0].written, frames[1].written) << sprite.what << ", variant " << variant;
            ASSERT_EQ(frames[0].bytes, frames[1].bytes) << sprite.what << ", variant " << variant;
            written += frames[0].written;
        }
        EXPECT_GT(written, 0u) << sprite.what;
    }
}

TEST_P(SpanPathTest, ParticleFieldsDrawAsThePixelPathDrawsThem)
{
    // Particles as the back-end draws them: hundreds of small quads, a draw
    // and a factor each (some factors repeated), at any position and angle,
    // many across the target's edges, from one small texture clamped on both
    // axes with bilinear filtering. Small turned triangles are blended as one
    // run and unturned quads between pixels by the rectangle loops: the
    // pixels and the count must be the pixel path's.
    for (int field = 0; field < 12; ++field)
    {
        const UINT side = field % 3 == 0 ? 8u : 4u + static_cast<UINT>(field % 7);
        Frame frames[2];
        for (int k = 0; k < 2; ++k)
        {
            Random r(0x5eed0007u + static_cast<std::uint32_t>(field));
            ActivePath active(k == 0 ? SpanPath::Pixel : GetParam());
            TestDeviceOptions options;
            options.width = 96;
            options.height = 64;
            options.format = field % 2 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
            options.depth = false;
            TestDevice t(options);
            IDirect3DDevice8* d = t.device();
            t.clear(0xFF203040u);
            t.setEngineState(true);
            d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
            d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
            d->SetTexture(0, t.texture(side, side, s_texels(r, static_cast<int>(side * side))));
            DWORD factor = 0xFFFFFFFFu;
            for (int particle = 0; particle < 300; ++particle)
            {
                if (!r.oneIn(4))
                    factor = r.next() | (r.oneIn(2) ? 0xFF000000u : 0u);
                d->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
                const float size = r.oneIn(3) ? static_cast<float>(side) : r.between(1.0f, 20.0f);
                const float cx = r.between(-10.0f, options.width + 10.0f), cy = r.between(-10.0f, options.height + 10.0f);
                const float angle = r.oneIn(3) ? 0.0f : r.between(0.0f, 6.28f);
                const float c = std::cos(angle), s = std::sin(angle), h = size / 2;
                const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                Vertex q[4];
                for (int i = 0; i < 4; ++i)
                    q[i] = {cx + corners[i][0] * c - corners[i][1] * s, cy + corners[i][0] * s + corners[i][1] * c, 0, 0, 0,
                            0, uv[i][0], uv[i][1]};
                t.draw({q[0], q[1], q[2], q[0], q[2], q[3]});
            }
            d->SetTexture(0, nullptr);
            frames[k].written = d->pixelsWritten();
            IDirect3DSurface8* surface = d->backBuffer();
            D3DLOCKED_RECT locked;
            EXPECT_EQ(D3D_OK, surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
            const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
            frames[k].bytes.assign(bits, bits + static_cast<std::size_t>(locked.Pitch) * options.height);
            surface->UnlockRect();
        }
        EXPECT_GT(frames[0].written, 0u) << "field " << field;
        ASSERT_EQ(frames[0].written, frames[1].written) << "field " << field;
        ASSERT_EQ(frames[0].bytes, frames[1].bytes) << "field " << field;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, SpanPathTest, ::testing::Values(SpanPath::Scalar, SpanPath::Sse2, SpanPath::Avx2,
                                                                      SpanPath::Avx512),
                         s_pathName);
