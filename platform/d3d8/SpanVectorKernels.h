// The vector loops of the span paths, written once over an `Ops` type that
// wraps one instruction set's intrinsics (N pixels to a vector). Included by
// one source file an instruction set, after its includes and its `Ops`, and
// so on purpose without includes or an include guard of its own: a file
// that compiles these for a wider instruction set must not compile the
// standard library's inline functions that way too.
//
// Every operation is the pixel pipeline's own, lane by lane: unsigned 8-bit
// channels widened to 16-bit lanes, products rounded by the same formulas
// (round(x / 255) as ((x + 128) * 257) >> 16), so the pixels match.

namespace
{
    template <class O>
    struct VectorKernels
    {
        using V = typename O::V;
        static constexpr int N = O::N;
        static constexpr int s_full = (1 << O::N) - 1;

        // A blend factor as a choice of terms: the product of masks with the
        // source colour, its alpha, the destination colour, its alpha, the
        // saturated alpha and a constant, complemented where `invert` is 255.
        struct Factor
        {
            V s, sa, d, da, sat, constant, invert;
        };

        struct Constants
        {
            V zero, texelOr, k, alphaOr, low, high, invert, writeMask;
            V half, m257, round, ff16, alphaLanes, bias510, alphaMask, flip16;
            Factor source, destination;
            int op;          // 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max
            bool saturate;   // a factor uses SRCALPHASAT
        };

        static Factor factorFor(D3DBLEND f)
        {
            const V none = O::zero(), all = O::set32(-1), ff = O::set16(0xFF);
            Factor r = {none, none, none, none, none, none, none};
            switch (f)
            {
            case D3DBLEND_ZERO: break;
            case D3DBLEND_ONE: r.constant = ff; break;
            case D3DBLEND_SRCCOLOR: r.s = all; break;
            case D3DBLEND_INVSRCCOLOR: r.s = all; r.invert = ff; break;
            case D3DBLEND_INVSRCALPHA: r.sa = all; r.invert = ff; break;
            case D3DBLEND_DESTALPHA: r.da = all; break;
            case D3DBLEND_INVDESTALPHA: r.da = all; r.invert = ff; break;
            case D3DBLEND_DESTCOLOR: r.d = all; break;
            case D3DBLEND_INVDESTCOLOR: r.d = all; r.invert = ff; break;
            case D3DBLEND_SRCALPHASAT: r.sat = all; break;
            case D3DBLEND_BOTHINVSRCALPHA: r.sa = all; r.invert = ff; break;
            default: r.sa = all; break;   // SRCALPHA, BOTHSRCALPHA and anything else
            }
            return r;
        }

        // The general blend's terms only where the blend is general.
        template <BlendKind B>
        static inline __attribute__((always_inline)) Constants constantsFor(const SpanBlend::Settings& s)
        {
            Constants c;
            c.zero = O::zero();
            c.texelOr = O::set32(static_cast<int>(s.texelOr));
            c.k = O::set64(static_cast<long long>((std::uint64_t(s.k[0]) << 48) | (std::uint64_t(s.k[1]) << 32) |
                                                  (std::uint64_t(s.k[2]) << 16) | std::uint64_t(s.k[3])));
            c.alphaOr = O::set32(static_cast<int>(s.alphaOr));
            c.low = O::set32(s.alphaLow);
            c.high = O::set32(s.alphaHigh);
            c.invert = O::set32(s.alphaInvert ? -1 : 0);
            c.writeMask = O::set32(static_cast<int>(s.writeMask));
            c.half = O::set8(static_cast<char>(128));
            c.m257 = O::set16(257);
            c.round = O::set16(128);
            c.ff16 = O::set16(0xFF);
            c.alphaLanes = O::set64(static_cast<long long>(0x00FF000000000000ull));
            c.bias510 = O::set16(510);
            c.alphaMask = O::set32(static_cast<int>(0xFF000000u));
            c.flip16 = O::set16(static_cast<short>(0x8000));
            const RasterState& st = *s.state;
            // Only the general blend reads its factors: left unset for the
            // others, whose rectangles would otherwise clear them each call.
            if (B == BlendKind::General)
            {
                c.source = factorFor(st.srcBlend);
                c.destination = factorFor(st.destBlend);
            }
            c.saturate = st.srcBlend == D3DBLEND_SRCALPHASAT || st.destBlend == D3DBLEND_SRCALPHASAT;
            switch (st.blendOp)
            {
            case D3DBLENDOP_SUBTRACT: c.op = 1; break;
            case D3DBLENDOP_REVSUBTRACT: c.op = 2; break;
            case D3DBLENDOP_MIN: c.op = 3; break;
            case D3DBLENDOP_MAX: c.op = 4; break;
            default: c.op = 0; break;
            }
            // Short of registers, the compiler makes known constants again
            // each time they are used, three instructions where loading
            // them from the stack as an operand takes none.
            __asm__("" : "+x"(c.half), "+x"(c.m257), "+x"(c.alphaMask), "+x"(c.flip16));
            return c;
        }

        // round(x / 255) on 16-bit lanes, x in 0..65025.
        static inline V div255(const Constants& c, V x)
        {
            return O::mulhi16u(O::add16(x, c.round), c.m257);
        }

        static inline V factor(const Factor& f, V s, V sa, V d, V da, V sat)
        {
            V r = O::or_(O::and_(s, f.s), O::and_(sa, f.sa));
            r = O::or_(r, O::or_(O::and_(d, f.d), O::and_(da, f.da)));
            r = O::or_(r, O::or_(O::and_(sat, f.sat), f.constant));
            return O::xor_(r, f.invert);
        }

        // src * Fs (op) dst * Fd on 16-bit lanes, rounded once, saturated.
        static inline V blendGeneralHalf(const Constants& c, V s, V d)
        {
            const V sa = O::alphas(s), da = O::alphas(d);
            const V sat = c.saturate ? O::or_(O::min16s(sa, O::xor_(da, c.ff16)), c.alphaLanes) : c.zero;
            const V x = O::mullo16(s, factor(c.source, s, sa, d, da, sat));
            const V y = O::mullo16(d, factor(c.destination, s, sa, d, da, sat));
            V r = c.op == 0 ? O::adds16u(x, y) : (c.op == 1 ? O::subs16u(x, y) : O::subs16u(y, x));
            r = O::subs16u(O::adds16u(r, c.bias510), c.bias510);   // min(r, 65025): above it, 255 anyway
            return div255(c, r);
        }

        template <bool Modulated>
        static inline V colour(const Constants& c, V texels)
        {
            const V t = O::or_(texels, c.texelOr);
            if (!Modulated)
                return t;
            const V lo = div255(c, O::mullo16(O::unpacklo8(t, c.zero), c.k));
            const V hi = div255(c, O::mullo16(O::unpackhi8(t, c.zero), c.k));
            return O::packus16(lo, hi);
        }

        template <bool GeneralTest>
        static inline V passes(const Constants& c, V colour)
        {
            const V a = O::srli32(colour, 24);
            if (!GeneralTest)
                return O::cmpgt32(a, c.low);
            return O::xor_(O::and_(O::cmpgt32(a, c.low), O::cmpgt32(c.high, a)), c.invert);
        }

        template <BlendKind B>
        static inline V blend(const Constants& c, V colour, V dst)
        {
            if (B == BlendKind::Off)
                return colour;
            if constexpr (B == BlendKind::SrcAlphaInvSrcAlpha && O::s_bytes)
            {
                // src * a + dst * (255 - a) + 128 as one byte multiply-add of
                // (a, 255 - a) with (src - 128, dst - 128), which lies in
                // -32640..32385, plus 128 * 255 + 128 = 32768: the top bit
                // flipped. The sum lies in 128..65153, as below.
                const V s = O::xor_(colour, c.half), d = O::xor_(dst, c.half);
                const V lo = O::maddubs16(O::alphaPairsLo(colour), O::unpacklo8(s, d));
                const V hi = O::maddubs16(O::alphaPairsHi(colour), O::unpackhi8(s, d));
                return O::packus16(O::mulhi16u(O::xor_(lo, c.flip16), c.m257), O::mulhi16u(O::xor_(hi, c.flip16), c.m257));
            }
            if (B == BlendKind::SrcAlphaInvSrcAlpha)
            {
                // src * a + dst * (255 - a) + 128 as dst * 256 + 128 - dst +
                // (src - dst) * a, with dst * 256 + 128 one unpack of dst over
                // bytes of 128. The sum lies in 128..65153, so the 16-bit
                // lanes, though they wrap on the way, end on the exact value.
                const V sLo = O::unpacklo8(colour, c.zero), sHi = O::unpackhi8(colour, c.zero);
                const V dLo = O::unpacklo8(dst, c.zero), dHi = O::unpackhi8(dst, c.zero);
                const V xLo = O::add16(O::sub16(O::unpacklo8(c.half, dst), dLo),
                                       O::mullo16(O::sub16(sLo, dLo), O::alphasLo(colour, sLo)));
                const V xHi = O::add16(O::sub16(O::unpackhi8(c.half, dst), dHi),
                                       O::mullo16(O::sub16(sHi, dHi), O::alphasHi(colour, sHi)));
                return O::packus16(O::mulhi16u(xLo, c.m257), O::mulhi16u(xHi, c.m257));
            }
            if (c.op == 3)
                return O::minu8(colour, dst);
            if (c.op == 4)
                return O::maxu8(colour, dst);
            const V lo = blendGeneralHalf(c, O::unpacklo8(colour, c.zero), O::unpacklo8(dst, c.zero));
            const V hi = blendGeneralHalf(c, O::unpackhi8(colour, c.zero), O::unpackhi8(dst, c.zero));
            return O::packus16(lo, hi);
        }

        // N pixels from their colours and the target's old values: the new
        // value where `pass`, the old one elsewhere.
        template <BlendKind B, bool Masked>
        static inline V finish(const Constants& c, V colour, V old, V pass)
        {
            const V dst = O::or_(old, c.alphaOr);
            V r = blend<B>(c, colour, dst);
            if (Masked)
                r = O::or_(O::and_(r, c.writeMask), O::andnot(c.writeMask, dst));
            return O::select(pass, O::or_(r, c.alphaOr), old);
        }

        // A row of at least N pixels. One that is not whole vectors ends on a
        // vector overlapping the one before it; that one is worked out first,
        // from the untouched target, so the pixels it shares come out as the
        // other writes them, and only its new pixels are counted.
        // The target shares no memory with the texels or the constants
        // (restrict), so stores to it need not reload them. Passing pixels
        // are counted down into `passed`, a pass being -1 in a lane.
        // The texels of a row read from memory.
        struct TexelLoad
        {
            const std::uint32_t* texels;
            V operator()(int x) const { return O::load(texels + x); }
        };

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked, class Load = TexelLoad>
        static inline __attribute__((always_inline)) V body(const Constants& c, Load texels,
                                                            std::uint32_t* __restrict__ target, int count, V passed)
        {
            const int last = count - N, rest = count % N;
            V tail = c.zero;
            if (rest != 0)
            {
                const V col = colour<Modulated>(c, texels(last));
                const V pass = passes<GeneralTest>(c, col);
                tail = finish<B, Masked>(c, col, O::load(target + last), pass);
                passed = O::add32(passed, O::and_(pass, O::cmpgt32(O::laneIndex(), O::set32(N - 1 - rest))));
            }
            for (int x = 0; x + N <= count; x += N)
            {
                const V col = colour<Modulated>(c, texels(x));
                const V pass = passes<GeneralTest>(c, col);
                const int m = O::movemask32(pass);
                if (m == 0)
                    continue;   // the alpha test leaves the target as it is
                passed = O::add32(passed, pass);
                if (!Masked && m == s_full)
                {
                    if (B == BlendKind::Off || (B == BlendKind::SrcAlphaInvSrcAlpha && O::allSet(col, c.alphaMask)))
                    {
                        // Written as they are: no blend, or the source-alpha blend
                        // of opaque pixels (src * 255 / 255, exactly).
                        O::store(target + x, O::or_(col, c.alphaOr));
                        continue;
                    }
                    // Every pixel passes: finish's pick of old pixels would pick none.
                    O::store(target + x, O::or_(blend<B>(c, col, O::or_(O::load(target + x), c.alphaOr)), c.alphaOr));
                    continue;
                }
                O::store(target + x, finish<B, Masked>(c, col, O::load(target + x), pass));
            }
            if (rest != 0)
                O::store(target + last, tail);
            return passed;
        }

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked>
        static std::uint64_t row(const SpanBlend::Settings& s, const std::uint32_t* texels, std::uint32_t* target,
                                 int count)
        {
            if (count < N)
                return (N > 4 && count >= 4 ? s.narrowRow : s.scalarRow)(s, texels, target, count);
            const Constants c = constantsFor<B>(s);
            return static_cast<std::uint32_t>(
                -O::sum32(body<Modulated, GeneralTest, B, Masked>(c, TexelLoad{texels}, target, count, c.zero)));
        }

        // How far ahead a rectangle's target rows are fetched into the cache:
        // each is a short run in a page of its own, which the hardware does
        // not prefetch.
        static constexpr int s_prefetchRows = 8;

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked>
        static std::uint64_t rect(const SpanBlend::Settings& s, const std::uint32_t* texels, int texelPitch,
                                  std::uint32_t* target, int targetPitch, int width, int height)
        {
            std::uint64_t passed = 0;
            if (width < N)
            {
                for (int y = 0; y < height; ++y)
                    passed += s.row(s, texels + static_cast<std::ptrdiff_t>(y) * texelPitch,
                                         target + static_cast<std::ptrdiff_t>(y) * targetPitch, width);
                return passed;
            }
            const Constants c = constantsFor<B>(s);
            const std::ptrdiff_t ahead = static_cast<std::ptrdiff_t>(s_prefetchRows) * targetPitch;
            const int lastLine = (width * 4 - 1) & ~63;
            V counted = c.zero;
            for (int y = 0; y < height; ++y)
            {
                std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
                if (y + s_prefetchRows < height)
                {
                    const char* next = reinterpret_cast<const char*>(row + ahead);
                    for (int b = 0; b < lastLine; b += 64)
                        __builtin_prefetch(next + b, 1);
                    __builtin_prefetch(next + width * 4 - 1, 1);
                }
                counted = body<Modulated, GeneralTest, B, Masked>(
                    c, TexelLoad{texels + static_cast<std::ptrdiff_t>(y) * texelPitch}, row, width, counted);
            }
            return static_cast<std::uint32_t>(-O::sum32(counted));
        }

        // a + (b - a) * f / 256 per 16-bit lane, f in 0..255, as the
        // pipeline's lerp: a * 256 + (b - a) * f lies in 0..65280, so the
        // wrapping lanes end on the exact value.
        static inline V lerp16(V a, V b, V f)
        {
            return O::srli16(O::add16(O::slli16(a, 8), O::mullo16(O::sub16(b, a), f)), 8);
        }

        // N bilinear samples from the texel pairs of their top and bottom
        // rows and the fractions (16-bit, repeated in both halves of a lane).
        static inline V linear(V a, V b, V c, V d, V fx, V fyLo, V fyHi, V alphaOr)
        {
            const V zero = O::zero();
            const V fxLo = O::unpacklo32(fx, fx), fxHi = O::unpackhi32(fx, fx);
            const V lo = lerp16(lerp16(O::unpacklo8(a, zero), O::unpacklo8(b, zero), fxLo),
                                lerp16(O::unpacklo8(c, zero), O::unpacklo8(d, zero), fxLo), fyLo);
            const V hi = lerp16(lerp16(O::unpackhi8(a, zero), O::unpackhi8(b, zero), fxHi),
                                lerp16(O::unpackhi8(c, zero), O::unpackhi8(d, zero), fxHi), fyHi);
            return O::or_(O::packus16(lo, hi), alphaOr);
        }

        // The sample fractions of lanes in 16.16: (x >> 8) & 255 in both halves.
        static inline V fractions(V x)
        {
            const V f = O::and_(O::srli32(x, 8), O::set32(0xFF));
            return O::or_(f, O::slli32(f, 16));
        }

        // j * step in lane j.
        static inline V laneSteps(std::int32_t step)
        {
            alignas(32) std::int32_t lanes[N];
            for (int j = 0; j < N; ++j)
                lanes[j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) * static_cast<std::uint32_t>(step));
            return O::load(reinterpret_cast<const std::uint32_t*>(lanes));
        }

        // The coordinate of pixel i: start + i * step, wrapping as 32 bits do.
        static inline std::int32_t at(std::int32_t start, std::int32_t step, int i)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                             static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(step));
        }

        // Calls `vector(i)` for the vectors of a span of at least N pixels. A
        // count that is not whole vectors ends on a vector overlapping the
        // one before, which samples the shared pixels again, alike.
        template <class Vector>
        static inline void eachVector(int count, Vector vector)
        {
            for (int i = 0;;)
            {
                vector(i);
                i += N;
                if (i >= count)
                    break;
                if (i + N > count)
                    i = count - N;
            }
        }

        // With `OneRow` (no step in t) every sample reads the same two texel
        // rows with the same vertical weight.
        template <bool OneRow>
        static int linearLoop(const RasterTexture& t, std::int32_t s, std::int32_t u, std::int32_t ds,
                              std::int32_t du, int count, std::uint32_t* out)
        {
            const V laneS = laneSteps(ds), laneU = laneSteps(du);
            // (x, y) as 16-bit halves times (1, pitch): the texel's index.
            const V pitchPair = O::set32(static_cast<int>((static_cast<std::uint32_t>(t.pitch) << 16) | 1u));
            const V high16 = O::set32(static_cast<int>(0xFFFF0000u));
            const V alphaOr = O::set32(static_cast<int>(t.alphaOr));
            const std::uint32_t* texels = OneRow ? t.texels + (u >> 16) * t.pitch : t.texels;
            const V fy = fractions(O::set32(u));
            const V fyRowLo = O::unpacklo32(fy, fy), fyRowHi = O::unpackhi32(fy, fy);
            const bool window = ds >= 0 && ds <= 65536;
            eachVector(count, [&](int i) {
                alignas(32) std::int32_t index[N];
                const V S = O::add32(O::set32(at(s, ds, i)), laneS);
                // Always written below; set here so no compiler sees a path without.
                V a{}, b{}, c{}, d{};
                if (OneRow)
                {
                    const V x = O::srli32(S, 16);
                    const std::int32_t x0 = at(s, ds, i) >> 16;
                    bool picked = false;
                    if constexpr (O::s_permutes)
                    {
                        // Magnified (or one to one) and forward: the vector's
                        // texels lie in the N + 1 from its first, loaded whole
                        // and picked lane by lane where the row holds them.
                        if (window && x0 + N < t.width)
                        {
                            O::windowPairs(texels + x0, t.pitch, O::sub32(x, O::set32(x0)), &a, &b, &c, &d);
                            picked = true;
                        }
                    }
                    if (!picked)
                    {
                        O::store(reinterpret_cast<std::uint32_t*>(index), x);
                        O::texelPairs(texels, index, t.pitch, &a, &b, &c, &d);
                    }
                    O::store(out + i, linear(a, b, c, d, fractions(S), fyRowLo, fyRowHi, alphaOr));
                }
                else
                {
                    const V U = O::add32(O::set32(at(u, du, i)), laneU);
                    O::store(reinterpret_cast<std::uint32_t*>(index),
                             O::madd16(O::or_(O::and_(U, high16), O::srli32(S, 16)), pitchPair));
                    O::texelPairs(texels, index, t.pitch, &a, &b, &c, &d);
                    const V f = fractions(U);
                    O::store(out + i, linear(a, b, c, d, fractions(S), O::unpacklo32(f, f), O::unpackhi32(f, f), alphaOr));
                }
            });
            return count;
        }

        // What clamped sampling needs of a texture, in lanes.
        struct ClampedTexture
        {
            const std::uint32_t* texels;
            V one, lastX, lastY, pitch, alphaOr;
        };

        static inline ClampedTexture clampedFor(const RasterTexture& t)
        {
            return {t.texels, O::set32(1), O::set32(t.width - 1), O::set32(t.height - 1), O::set32(t.pitch),
                    O::set32(static_cast<int>(t.alphaOr))};
        }

        // The bilinear samples at the lanes' coordinates (16.16, shifted by
        // half a texel), both axes clamped to the texture's edge, the four
        // texels of a sample read one by one.
        static inline V clampedSamples(const ClampedTexture& c, V S, V U)
        {
            alignas(32) std::int32_t index[4][N];
            alignas(32) std::uint32_t texels[4][N];
            const V sx = O::srai32(S, 16), sy = O::srai32(U, 16);
            const V x0 = O::clamp32(sx, c.lastX), x1 = O::clamp32(O::add32(sx, c.one), c.lastX);
            // Row offsets: y times the pitch, both below 2^15, in 16-bit halves.
            const V y0 = O::madd16(O::clamp32(sy, c.lastY), c.pitch), y1 = O::madd16(O::clamp32(O::add32(sy, c.one), c.lastY), c.pitch);
            O::store(reinterpret_cast<std::uint32_t*>(index[0]), O::add32(y0, x0));
            O::store(reinterpret_cast<std::uint32_t*>(index[1]), O::add32(y0, x1));
            O::store(reinterpret_cast<std::uint32_t*>(index[2]), O::add32(y1, x0));
            O::store(reinterpret_cast<std::uint32_t*>(index[3]), O::add32(y1, x1));
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < N; ++j)
                    texels[k][j] = c.texels[index[k][j]];
            const V f = fractions(U);
            return linear(O::load(texels[0]), O::load(texels[1]), O::load(texels[2]), O::load(texels[3]), fractions(S),
                          O::unpacklo32(f, f), O::unpackhi32(f, f), c.alphaOr);
        }

        // Bilinear samples with both axes clamped: for the pixels at a span's ends.
        static int linearClamped(const RasterTexture& t, std::int32_t s, std::int32_t u, std::int32_t ds,
                                 std::int32_t du, int count, std::uint32_t* out)
        {
            if (count < N)
                return 0;
            const V laneS = laneSteps(ds), laneU = laneSteps(du);
            const ClampedTexture c = clampedFor(t);
            eachVector(count, [&](int i) {
                const V S = O::add32(O::set32(at(s, ds, i)), laneS), U = O::add32(O::set32(at(u, du, i)), laneU);
                O::store(out + i, clampedSamples(c, S, U));
            });
            return count;
        }

        // The same at coordinates listed one a pixel.
        static int linearClampedAt(const RasterTexture& t, const std::int32_t* s, const std::int32_t* u, int count,
                                   std::uint32_t* out)
        {
            if (count < N)
                return 0;
            const ClampedTexture c = clampedFor(t);
            eachVector(count, [&](int i) {
                O::store(out + i, clampedSamples(c, O::load(reinterpret_cast<const std::uint32_t*>(s + i)),
                                                 O::load(reinterpret_cast<const std::uint32_t*>(u + i))));
            });
            return count;
        }

        // A row of bilinear samples from two texel rows (the same one where
        // the row is clamped), U clamped, magnified or one to one and forward
        // (0 <= ds <= 1 texel): a vector's left texels then lie within eight
        // of the first one's, as do its right texels, so each set is picked
        // lane by lane from eight loaded whole.
        static int linearRowClamped(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                                    std::int32_t s, std::int32_t ds, int count, int width, std::uint32_t alphaOr,
                                    std::uint32_t* out)
        {
            if constexpr (!O::s_permutes)
                return 0;
            else
            {
                if (count < N || width < N)
                    return 0;
                const V laneS = laneSteps(ds);
                const V one = O::set32(1), lastX = O::set32(width - 1), alpha = O::set32(static_cast<int>(alphaOr));
                const V f = O::set32(static_cast<int>(fy | (fy << 16)));
                const V fyLo = O::unpacklo32(f, f), fyHi = O::unpackhi32(f, f);
                auto clamp = [width](std::int32_t x) { return x < 0 ? 0 : (x >= width ? width - 1 : x); };
                eachVector(count, [&](int i) {
                    const std::int32_t first = at(s, ds, i);
                    const V S = O::add32(O::set32(first), laneS);
                    const V sx = O::srai32(S, 16);
                    const V left = O::clamp32(sx, lastX), right = O::clamp32(O::add32(sx, one), lastX);
                    const std::int32_t x0 = first >> 16;
                    const std::int32_t baseLeft = clamp(x0) < width - N ? clamp(x0) : width - N;
                    const std::int32_t baseRight = clamp(x0 + 1) < width - N ? clamp(x0 + 1) : width - N;
                    const V offLeft = O::sub32(left, O::set32(baseLeft)), offRight = O::sub32(right, O::set32(baseRight));
                    const V a = O::permute(O::load(row0 + baseLeft), offLeft), b = O::permute(O::load(row0 + baseRight), offRight);
                    const V c = O::permute(O::load(row1 + baseLeft), offLeft), d = O::permute(O::load(row1 + baseRight), offRight);
                    O::store(out + i, linear(a, b, c, d, fractions(S), fyLo, fyHi, alpha));
                });
                return count;
            }
        }

        static int linearInside(const RasterTexture& t, std::int32_t s, std::int32_t u, std::int32_t ds,
                                std::int32_t du, int count, std::uint32_t* out)
        {
            if (count < N)
                return 0;
            return du == 0 ? linearLoop<true>(t, s, u, ds, du, count, out) : linearLoop<false>(t, s, u, ds, du, count, out);
        }

        template <bool Modulated, bool GeneralTest, int B, bool Masked>
        static void fill(SpanKernels& k)
        {
            k.rows[Modulated][GeneralTest][B][Masked] = &row<Modulated, GeneralTest, static_cast<BlendKind>(B), Masked>;
            k.rects[Modulated][GeneralTest][B][Masked] = &rect<Modulated, GeneralTest, static_cast<BlendKind>(B), Masked>;
        }

        template <bool Modulated, bool GeneralTest, int B>
        static void fillMasks(SpanKernels& k)
        {
            fill<Modulated, GeneralTest, B, false>(k);
            fill<Modulated, GeneralTest, B, true>(k);
        }

        template <bool Modulated, bool GeneralTest>
        static void fillBlends(SpanKernels& k)
        {
            fillMasks<Modulated, GeneralTest, 0>(k);
            fillMasks<Modulated, GeneralTest, 1>(k);
            fillMasks<Modulated, GeneralTest, 2>(k);
        }

        template <bool Modulated, bool GeneralTest, int B>
        static void fillRects(SpanKernels& k)
        {
            k.rects[Modulated][GeneralTest][B][0] = &rect<Modulated, GeneralTest, static_cast<BlendKind>(B), false>;
            k.rects[Modulated][GeneralTest][B][1] = &rect<Modulated, GeneralTest, static_cast<BlendKind>(B), true>;
        }

        template <bool Modulated, bool GeneralTest>
        static void fillRectBlends(SpanKernels& k)
        {
            fillRects<Modulated, GeneralTest, 0>(k);
            fillRects<Modulated, GeneralTest, 1>(k);
            fillRects<Modulated, GeneralTest, 2>(k);
        }

        // `k` with these rectangle loops in place of its own.
        static SpanKernels withRects(SpanKernels k)
        {
            fillRectBlends<false, false>(k);
            fillRectBlends<false, true>(k);
            fillRectBlends<true, false>(k);
            fillRectBlends<true, true>(k);
            return k;
        }

        static SpanKernels table()
        {
            SpanKernels k{};
            fillBlends<false, false>(k);
            fillBlends<false, true>(k);
            fillBlends<true, false>(k);
            fillBlends<true, true>(k);
            k.linearInside = &linearInside;
            k.linearClamped = &linearClamped;
            k.linearClampedAt = &linearClampedAt;
            k.linearRowClamped = O::s_permutes ? &linearRowClamped : nullptr;
            k.width = N;
            return k;
        }
    };
}
