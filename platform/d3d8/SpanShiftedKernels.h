// The vector loops of sprites laid unscaled and unturned between pixels
// (SpanShifted.h), over the same `Ops` as SpanVectorKernels.h and included
// right after it, the same way and for the same reason without includes or
// an include guard of its own.
//
// Every pixel of such a sprite has the same bilinear weights, so the
// pipeline's sample, lerp(lerp(a, b, fx), lerp(c, d, fx), fy), splits into a
// mix across each texel row, made once for the two pixel rows that use it,
// and a mix down from two of those: both the pipeline's own lerp lane by
// lane, so the pixels match. The mixed-down row goes straight into the
// blend loop, never through memory.

namespace
{
    template <class O>
    struct ShiftedKernels
    {
        using K = VectorKernels<O>;
        using V = typename O::V;
        static constexpr int N = O::N;

        // Columns mixed across at a time: a rectangle wider is drawn in strips.
        static constexpr int s_strip = 512;

        static inline int clampIndex(int i, int size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

        // A weight f (0..255) as the mixes take it. With byte multiply-adds,
        // a + floor((b - a) * g / 256) in 16-bit lanes, from (a, b) byte pairs
        // times (-g, g): the pipeline's lerp, a * 256 + (b - a) * f over 256,
        // with the whole a taken out of the floor. The weights must fit a
        // signed byte: above 128 the mix runs from b to a by 256 - f (the
        // same sum), and 128 itself is (-64, 64) over 128. The step added
        // to a lies in -128..127, so it is packed to signed bytes and added
        // to a's bytes, which end on the exact value.
        struct Weight
        {
            V w, shift;
            bool swap;   // the mix runs from the second texel to the first
        };

        static inline Weight weightFor(std::uint32_t f)
        {
            Weight r;
            if constexpr (O::s_bytes)
            {
                r.swap = f > 128;
                const int g = static_cast<int>(r.swap ? 256 - f : f), h = g == 128 ? 64 : g;
                r.w = O::set16(static_cast<short>(((h & 0xFF) << 8) | (-h & 0xFF)));
                r.shift = O::set64(g == 128 ? 7 : 8);
            }
            else
            {
                r.swap = false;
                r.w = O::set16(static_cast<short>(f));
                r.shift = O::zero();
            }
            return r;
        }

        // lerp(a, b, f) of N pixels, a and b swapped by the caller where the weight says so.
        static inline V mix(V a, V b, const Weight& w)
        {
            if constexpr (O::s_bytes)
            {
                const V lo = O::sra16(O::maddubs16(O::unpacklo8(a, b), w.w), w.shift);
                const V hi = O::sra16(O::maddubs16(O::unpackhi8(a, b), w.w), w.shift);
                return O::add8(a, O::packs16(lo, hi));
            }
            else
            {
                const V zero = O::zero();
                return O::packus16(K::lerp16(O::unpacklo8(a, zero), O::unpacklo8(b, zero), w.w),
                                   K::lerp16(O::unpackhi8(a, zero), O::unpackhi8(b, zero), w.w));
            }
        }

        // lerp(a, b, f), swapping a and b itself.
        static inline V mixInOrder(V a, V b, const Weight& w) { return w.swap ? mix(b, a, w) : mix(a, b, w); }

        // The small-sprite loop's mixes where two vectors' bytes can be
        // permuted into one (O::s_byteTables), on bytes with their top bits
        // flipped. As signed bytes those are x - 128, and with the weights
        // (256 - f, f) as unsigned bytes one byte multiply-add makes
        // 256 * a + f * (b - a) of them exactly in 16 bits (-32768 to 32512),
        // whose high byte is a + floor((b - a) * f / 256): the pipeline's
        // lerp, flipped. No swap and no shift, for every f from 1 to 255; a
        // weight of 0 is taken as (128, 128) of one texel twice, which is
        // that texel.
        static inline V flipWeightFor(std::uint32_t f)
        {
            return O::set16(static_cast<short>(f == 0 ? 0x8080 : (f << 8) | (256 - f)));
        }
        static inline __attribute__((always_inline)) V mixFlipped(V a, V b, V w)
        {
            return O::highBytes(O::maddubs16(w, O::unpacklo8(a, b)), O::maddubs16(w, O::unpackhi8(a, b)));
        }

        // Where the N columns from p sample their texels, the row at least a
        // vector wide: each vector's texels, clamped, lie within a vector of
        // the row's from its first, picked lane by lane from one load. Two
        // texels clamped to one mix to that texel, as the pipeline's clamped
        // sample gives.
        struct Pick
        {
            V left, right;             // the lanes picked
            int baseLeft, baseRight;   // from the vectors of texels from these
        };

        static inline __attribute__((always_inline)) Pick pickFor(int x, int p, int width)
        {
            const V xs = O::add32(O::set32(x + p), O::laneIndex()), last = O::set32(width - 1);
            const int firstLeft = clampIndex(x + p, width), firstRight = clampIndex(x + p + 1, width);
            Pick r;
            r.baseLeft = firstLeft < width - N ? firstLeft : width - N;
            r.baseRight = firstRight < width - N ? firstRight : width - N;
            r.left = O::sub32(O::clamp32(xs, last), O::set32(r.baseLeft));
            r.right = O::sub32(O::clamp32(O::add32(xs, O::set32(1)), last), O::set32(r.baseRight));
            return r;
        }

        static inline __attribute__((always_inline)) V picked(const std::uint32_t* row, const Pick& p, const Weight& weight)
        {
            return mixInOrder(O::permute(O::load(row + p.baseLeft), p.left), O::permute(O::load(row + p.baseRight), p.right),
                              weight);
        }

        // out[i] = lerp(row[clamp(x + i)], row[clamp(x + i + 1)], f) for i
        // below `count` (a vector or more), where too few pairs of texels lie
        // inside the row for a vector: a sprite as wide as its texture that
        // starts or ends half a texel outside it, as particles do. Two
        // texels clamped to one mix to that texel, as across's fills give.
        static inline __attribute__((always_inline)) void acrossClamped(const std::uint32_t* row, int x, int count, int width,
                                                                      const Weight& weight, std::uint32_t* out)
        {
            if constexpr (O::s_permutes)
            {
                if (width >= N)
                {
                    auto vectorAt = [&](int i) { O::store(out + i, picked(row, pickFor(x, i, width), weight)); };
                    int i = 0;
                    for (; i + N <= count; i += N)
                        vectorAt(i);
                    if (i < count)
                        vectorAt(count - N);
                    return;
                }
            }
            // A row narrower than a vector: its texels clamped into a copy,
            // padded[k] = row[clamp(x + k)] for k up to count, the row's
            // texels between copies of its ends, which the vectors mix whole.
            alignas(32) std::uint32_t padded[s_strip + N];
            int lo = x < 0 ? -x : 0, hi = width - x;
            lo = lo < count + 1 ? lo : count + 1;
            hi = hi < lo ? lo : (hi > count + 1 ? count + 1 : hi);
            for (int k = 0; k < lo; ++k)
                padded[k] = row[0];
            int k = lo;
            for (; k + N <= hi; k += N)
                O::store(padded + k, O::load(row + x + k));
            for (; k < hi; ++k)
                padded[k] = row[x + k];
            for (k = hi; k <= count; ++k)
                padded[k] = row[width - 1];
            k = 0;
            for (; k + N <= count; k += N)
                O::store(out + k, mixInOrder(O::load(padded + k), O::load(padded + k + 1), weight));
            if (k < count)
                O::store(out + count - N, mixInOrder(O::load(padded + count - N), O::load(padded + count - N + 1), weight));
        }

        // out[i] = lerp(row[x + i], row[x + i + 1], f) for i below `count`,
        // the indices clamped to the row's `width` texels. Where both clamp
        // to the same texel (off either end), the lerp of a texel with itself
        // is that texel. Every texel row of a strip splits the same way, so
        // the split is made once, for all of them. The texture's alpha bits
        // are left to the colour's (rect): mixed with themselves they stay set.
        struct Across
        {
            int x, count, width;
            int first, end;      // the columns whose texels both lie inside the row
            int vectorEnd;       // the end of the whole vectors from `first`
            int a, b;            // the offsets of the texels mixed from and to
            Weight weight;

            Across(int x_, int count_, int width_, std::uint32_t f) : x(x_), count(count_), width(width_)
            {
                first = x < 0 ? -x : 0;
                first = first < count ? first : count;
                end = width - 1 - x;
                end = end < first ? first : (end > count ? count : end);
                vectorEnd = first + (end - first) / N * N;
                weight = weightFor(f);
                a = weight.swap ? 1 : 0;
                b = 1 - a;
            }

            inline __attribute__((always_inline)) void operator()(const std::uint32_t* row, std::uint32_t* out) const
            {
                if (end - first < N)
                {
                    acrossClamped(row, x, count, width, weight, out);
                    return;
                }
                // Edges of a vector or less in one store each, the right one
                // into the vector of room past the row (rect's rows), the
                // left one under the mixes that follow.
                if (first > 0)
                {
                    const std::uint32_t left = row[0];
                    if (first <= N)
                        O::store(out, O::set32(static_cast<int>(left)));
                    else
                        for (int i = 0; i < first; ++i)
                            out[i] = left;
                }
                if (end < count)
                {
                    const std::uint32_t right = row[width - 1];
                    if (count - end <= N)
                        O::store(out + end, O::set32(static_cast<int>(right)));
                    else
                        for (int i = end; i < count; ++i)
                            out[i] = right;
                }
                const std::uint32_t* from = row + x;
                for (int i = first; i < vectorEnd; i += N)
                    O::store(out + i, mix(O::load(from + a + i), O::load(from + b + i), weight));
                // The last vector overlaps the one before: the same samples again.
                if (vectorEnd < end)
                    O::store(out + end - N, mix(O::load(from + a + end - N), O::load(from + b + end - N), weight));
            }
        };

        // A pixel row's samples: one mixed row as it is (no weight down).
        struct RowLoad
        {
            const std::uint32_t* row;
            V operator()(int x) const { return O::load(row + x); }
        };

        // A pixel row's samples: two mixed rows mixed down, `from` the top
        // one unless the weight swaps them.
        struct MixLoad
        {
            const std::uint32_t* from;
            const std::uint32_t* to;
            const Weight& weight;
            V operator()(int x) const { return mix(O::load(from + x), O::load(to + x), weight); }
        };

        // The ends of two pixel rows, each the last half vector of its row,
        // worked out as one vector: the mixed rows of the top one are `a`
        // and `b`, of the bottom one `b` and `c`. As the rows' own last
        // vectors are, from the untouched target, so the pixels they share
        // with the vectors before come out alike; only the last `rest`
        // pixels of each half are counted.
        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked>
        static inline __attribute__((always_inline)) V pairedEnds(const typename K::Constants& c, const Weight& weight,
                                                                  bool mixDown, const std::uint32_t* a,
                                                                  const std::uint32_t* b, const std::uint32_t* c2,
                                                                  std::uint32_t* top, std::uint32_t* bottom, int rest,
                                                                  V* counted)
        {
            const V upper = O::loadHalves(a, b);
            V samples = upper;
            if (mixDown)
            {
                const V lower = O::loadHalves(b, c2);
                samples = weight.swap ? mix(lower, upper, weight) : mix(upper, lower, weight);
            }
            const V col = K::template colour<Modulated>(c, samples);
            const V pass = K::template passes<GeneralTest>(c, col);
            const V lanes = O::and_(O::laneIndex(), O::set32(N / 2 - 1));
            *counted = O::add32(*counted, O::and_(pass, O::cmpgt32(lanes, O::set32(N / 2 - 1 - rest))));
            return K::template finish<B, Masked>(c, col, O::loadHalves(top, bottom), pass);
        }

        // The rectangle of a small sprite: a row of `Whole` vectors plus
        // `rest` (1 to N / 2) columns, mixed down (fy is not 0), every vector
        // but the first and the last inside its texel row. Each texel row is
        // mixed across once into registers (its whole vectors and the vector
        // of its last N columns) and the pixel rows are worked in pairs, the
        // last half vectors of a pair as one vector (pairedEnds), with no
        // branch on the pixels: the alpha test picks, lane by lane, the new
        // pixels or the old. The same operations as rect's, or where the
        // mixes are flipped (mixFlipped) the same sums, so the same pixels.
        template <int Whole>
        struct MixedRow
        {
            V v[Whole];   // the columns from w * N
            V tail;       // the last N columns
        };

        template <int Whole, bool Ends>
        struct SmallRect
        {
            // The first vector's and the tail's: left and right swapped
            // where the weight is, the left one twice in the flipped mixes'
            // weight 0.
            Pick first, last;
            // Whether each of those two vectors' texels, left and right,
            // all lie inside the row, so that both are the vectors as
            // loaded: a sprite as wide as its texture clamps one texel a
            // row, at one end, so one of its ends skips its permutes.
            bool firstPlain, lastPlain;
            int a, b;
            Weight across;
            V flipAcross;   // the flipped mixes' weight

            SmallRect(const SpanBlend::ShiftedRect& r) : across(weightFor(r.fx)), flipAcross(flipWeightFor(r.fx))
            {
                const RasterTexture& t = *r.texture;
                const int p = r.width - N;   // the last whole vector's without ends
                first = pickFor(r.x, 0, t.width);
                last = pickFor(r.x, p, t.width);
                auto inside = [&](int from) { return from >= 0 && from + 1 + N <= t.width; };
                firstPlain = inside(r.x);
                lastPlain = inside(r.x + p);
                if constexpr (O::s_byteTables)
                {
                    a = 0;
                    b = r.fx == 0 ? 0 : 1;
                    if (r.fx == 0)
                    {
                        first = leftTwice(first);
                        last = leftTwice(last);
                    }
                    return;
                }
                if (across.swap)
                {
                    first = swapped(first);
                    last = swapped(last);
                }
                a = across.swap ? 1 : 0;
                b = 1 - a;
            }

            static Pick swapped(const Pick& p) { return {p.right, p.left, p.baseRight, p.baseLeft}; }
            static Pick leftTwice(const Pick& p) { return {p.left, p.left, p.baseLeft, p.baseLeft}; }

            // The mix across of a vector's left and right texels, flipped
            // where the mixes are.
            inline __attribute__((always_inline)) V mixAcross(V left, V right) const
            {
                if constexpr (O::s_byteTables)
                {
                    const V flip = O::set8(static_cast<char>(0x80));
                    return mixFlipped(O::xor_(left, flip), O::xor_(right, flip), flipAcross);
                }
                else
                    return mix(left, right, across);
            }

            // The mix of a vector's picks, permuted unless they need not be.
            inline __attribute__((always_inline)) V picked(const std::uint32_t* row, const Pick& p, bool plain) const
            {
                V left = O::load(row + p.baseLeft), right = O::load(row + p.baseRight);
                if (!(O::s_slowPermutes && plain))
                {
                    left = O::permute(left, p.left);
                    right = O::permute(right, p.right);
                }
                return mixAcross(left, right);
            }

            inline __attribute__((always_inline)) MixedRow<Whole> mixed(const std::uint32_t* row, int x) const
            {
                MixedRow<Whole> m;
                m.v[0] = picked(row, first, firstPlain);
#pragma GCC unroll 4
                for (int w = 1; w < (Ends ? Whole : Whole - 1); ++w)
                    m.v[w] = mixAcross(O::load(row + x + w * N + a), O::load(row + x + w * N + b));
                const V end = picked(row, last, lastPlain);
                if (Ends)
                    m.tail = end;
                else if (Whole > 1)
                    m.v[Whole - 1] = end;
                return m;
            }
        };

        // The constants the small loop's blend takes, held in registers
        // where there are registers enough (O::s_manyRegisters): read from
        // the Constants they would be read again after each store, which
        // might have changed them as far as the compiler knows. With fewer
        // registers they stay operands in memory, as finish takes them.
        struct Kept
        {
            const typename K::Constants& c;
            V threshold;   // the alpha test's (O::flippedThreshold)
            V texelOr_, half_, alphaOr_, m257_, flip16_, pairFlip_, pickLo_, pickHi_;

            Kept(const typename K::Constants& c_, V threshold_)
                : c(c_), threshold(threshold_), texelOr_(c.texelOr), half_(c.half), alphaOr_(c.alphaOr), m257_(c.m257),
                  flip16_(c.flip16), pairFlip_(pairFlipOf()), pickLo_(O::alphaPickLo()), pickHi_(O::alphaPickHi())
            {
            }

            // Alpha and 255 - alpha from two flipped alpha bytes.
            static V pairFlipOf() { return O::set16(0x7F80); }

            V texelOr() const { return O::s_manyRegisters ? texelOr_ : c.texelOr; }
            V half() const { return O::s_manyRegisters ? half_ : c.half; }
            V alphaOr() const { return O::s_manyRegisters ? alphaOr_ : c.alphaOr; }
            V m257() const { return O::s_manyRegisters ? m257_ : c.m257; }
            V flip16() const { return O::s_manyRegisters ? flip16_ : c.flip16; }
            V pairFlip() const { return O::s_manyRegisters ? pairFlip_ : pairFlipOf(); }
            V pickLo() const { return O::s_manyRegisters ? pickLo_ : O::alphaPickLo(); }
            V pickHi() const { return O::s_manyRegisters ? pickHi_ : O::alphaPickHi(); }
        };

        // colour's, with the texel bits from the registers where they are kept.
        template <bool Modulated>
        static inline __attribute__((always_inline)) V smallColour(const typename K::Constants& c, const Kept& k, V samples)
        {
            if constexpr (Modulated)
                return K::template colour<true>(c, samples);
            else
                return O::or_(samples, k.texelOr());
        }

        // The samples as mixed, unflipped where the mixes flip them.
        static inline __attribute__((always_inline)) V unflipped(const Kept& k, V samples)
        {
            if constexpr (O::s_byteTables)
                return O::xor_(samples, k.half());
            else
                return samples;
        }

        // smallColour's with the top bit of each byte flipped.
        template <bool Modulated>
        static inline __attribute__((always_inline)) V flippedColour(const typename K::Constants& c, const Kept& k, V samples)
        {
            if constexpr (O::s_byteTables && !Modulated)
                return O::orFlipped(samples, k.texelOr(), k.half());
            else
                return O::xor_(smallColour<Modulated>(c, k, unflipped(k, samples)), k.half());
        }

        // N pixels of the small loop from their mixed-down samples and the
        // target's old values, with the pixels that pass the alpha test in
        // `pass`: finish's pixels.
        template <bool Modulated, BlendKind B>
        static inline __attribute__((always_inline)) V smallPixels(const typename K::Constants& c, const Kept& k,
                                                                   V samples, V old, typename O::Mask* pass)
        {
            if constexpr (B == BlendKind::SrcAlphaInvSrcAlpha && O::s_bytes)
            {
                // blend's byte multiply-add, on the colour with the top bit
                // of each byte flipped from the start: the alpha test reads
                // it so, and the pairs of alpha and 255 - alpha are its alpha
                // bytes with that bit flipped back and the second one's all.
                const V s = flippedColour<Modulated>(c, k, samples);
                *pass = O::passesFlipped(s, k.threshold);
                const V d = O::xor_(O::or_(old, k.alphaOr()), k.half());
                const V lo = O::maddubs16(O::xor_(O::shuffle8(s, k.pickLo()), k.pairFlip()), O::unpacklo8(s, d));
                const V hi = O::maddubs16(O::xor_(O::shuffle8(s, k.pickHi()), k.pairFlip()), O::unpackhi8(s, d));
                const V r = O::packus16(O::mulhi16u(O::xor_(lo, k.flip16()), k.m257()),
                                        O::mulhi16u(O::xor_(hi, k.flip16()), k.m257()));
                return O::passSelect(*pass, r, k.alphaOr(), old);
            }
            else
            {
                const V col = smallColour<Modulated>(c, k, unflipped(k, samples));
                *pass = O::passesFlipped(O::xor_(col, k.half()), k.threshold);
                return O::passSelect(*pass, K::template blend<B>(c, col, O::or_(old, k.alphaOr())), k.alphaOr(), old);
            }
        }

        // Whether the rectangle is a small sprite's of `Whole` vectors.
        template <int Whole, bool Ends>
        static inline bool isSmall(const SpanBlend::ShiftedRect& r)
        {
            const int rest = r.width - Whole * N, width = r.texture->width;
            const int middle = Ends ? Whole : Whole - 1;   // the vectors from 1 up to this one are loaded
            return (Ends ? rest >= 1 && rest <= N / 2 : rest == 0) && r.fy != 0 && width >= N &&
                   (middle <= 1 || (r.x + N >= 0 && r.x + middle * N <= width - 1));
        }

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked, int Whole, bool Ends, bool SwapDown>
        static inline __attribute__((always_inline)) V small(const typename K::Constants& c, V threshold,
                                                             const SpanBlend::ShiftedRect& r)
        {
            const RasterTexture& t = *r.texture;
            const SmallRect<Whole, Ends> rect(r);
            const Kept k(c, threshold);
            const Weight down = weightFor(r.fy);
            const V flipDown = flipWeightFor(r.fy);
            const int rest = r.width - Whole * N, end = r.width - N / 2, last = r.width - N;
            const std::ptrdiff_t pitch = r.targetPitch;
            const int lastByte = r.width * 4 - 1, lastLine = lastByte & ~63;
            // Held apart from the rectangle and the texture, which the
            // stores might have changed for all the compiler knows.
            const std::uint32_t* const texels = t.texels;
            const int x = r.x, y = r.y, height = r.height, texelHeight = t.height;
            const std::ptrdiff_t texelPitch = t.pitch;
            auto texelRow = [&](int k) {
                return texels + static_cast<std::ptrdiff_t>(clampIndex(y + k, texelHeight)) * texelPitch;
            };
            auto mixDown = [&](V upper, V lower) {
                if constexpr (O::s_byteTables)
                    return mixFlipped(upper, lower, flipDown);
                else
                    return SwapDown ? mix(lower, upper, down) : mix(upper, lower, down);
            };
            auto fetch = [&](const std::uint32_t* row) {
                const char* line = reinterpret_cast<const char*>(row);
                for (int b = 0; b < lastLine; b += 64)
                    __builtin_prefetch(line + b, 1);
                __builtin_prefetch(line + lastByte, 1);
            };
            // The first rows at once, their misses overlapping; each later
            // one that many rows ahead.
            for (int j = 0; j < height && j < K::s_prefetchRows; ++j)
                fetch(r.target + j * pitch);
            V counted = c.zero;
            // The vectors of one pixel row from its two mixed rows.
            auto pixels = [&](const MixedRow<Whole>& upper, const MixedRow<Whole>& lower,
                              std::uint32_t* target) __attribute__((always_inline)) {
#pragma GCC unroll 4
                for (int w = 0; w < Whole; ++w)
                {
                    typename O::Mask pass;
                    const V out = smallPixels<Modulated, B>(c, k, mixDown(upper.v[w], lower.v[w]),
                                                            O::load(target + w * N), &pass);
                    counted = O::countPasses(counted, pass);
                    O::store(target + w * N, out);
                }
            };
            const typename O::Mask endLanes =
                O::maskOf(O::cmpgt32(O::and_(O::laneIndex(), O::set32(N / 2 - 1)), O::set32(N / 2 - 1 - rest)));
            MixedRow<Whole> top = rect.mixed(texelRow(0), x);
            std::uint32_t* target = r.target;
            int j = 0;
            if (!Ends)
            {
                // Whole vectors alone: a row at a time.
                for (; j < height; ++j)
                {
                    const MixedRow<Whole> bottom = rect.mixed(texelRow(j + 1), x);
                    if (j + K::s_prefetchRows < height)
                        fetch(target + K::s_prefetchRows * pitch);
                    pixels(top, bottom, target);
                    top = bottom;
                    target += pitch;
                }
                return counted;
            }
            for (; j + 1 < height; j += 2)
            {
                const MixedRow<Whole> middle = rect.mixed(texelRow(j + 1), x);
                const MixedRow<Whole> bottom = rect.mixed(texelRow(j + 2), x);
                std::uint32_t* const below = target + pitch;
                if (j + K::s_prefetchRows < height)
                    fetch(target + K::s_prefetchRows * pitch);
                if (j + 1 + K::s_prefetchRows < height)
                    fetch(below + K::s_prefetchRows * pitch);
                // The two rows' ends, from the untouched target (pairedEnds).
                typename O::Mask endPass;
                const V ends = smallPixels<Modulated, B>(
                    c, k, mixDown(O::highHalves(top.tail, middle.tail), O::highHalves(middle.tail, bottom.tail)),
                    O::loadHalves(target + end, below + end), &endPass);
                counted = O::countPasses(counted, O::maskAnd(endPass, endLanes));
                pixels(top, middle, target);
                pixels(middle, bottom, below);
                O::storeHalves(target + end, below + end, ends);
                top = bottom;
                target += 2 * pitch;
            }
            if (j < height)
            {
                // The last row alone: its tail, from the untouched target, overlaps the whole vectors.
                const MixedRow<Whole> bottom = rect.mixed(texelRow(j + 1), x);
                typename O::Mask tailPass;
                const V tail = smallPixels<Modulated, B>(c, k, mixDown(top.tail, bottom.tail), O::load(target + last),
                                                         &tailPass);
                counted = O::countPasses(
                    counted, O::maskAnd(tailPass, O::maskOf(O::cmpgt32(O::laneIndex(), O::set32(N - 1 - rest)))));
                pixels(top, bottom, target);
                O::store(target + last, tail);
            }
            return counted;
        }

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked, int Whole, bool Ends>
        static V smallEither(const typename K::Constants& c, V threshold, const SpanBlend::ShiftedRect& r)
        {
            // The flipped mixes never swap.
            if constexpr (O::s_byteTables)
                return small<Modulated, GeneralTest, B, Masked, Whole, Ends, false>(c, threshold, r);
            else
                return r.fy > 128 ? small<Modulated, GeneralTest, B, Masked, Whole, Ends, true>(c, threshold, r)
                                  : small<Modulated, GeneralTest, B, Masked, Whole, Ends, false>(c, threshold, r);
        }

        template <bool Modulated, bool GeneralTest, BlendKind B, bool Masked>
        static std::uint64_t rect(const SpanBlend::Settings& s, const SpanBlend::ShiftedRect& r)
        {
            if (r.width < N)
                return SpanKernelTables::of(O::s_narrower).shiftedRects[Modulated][GeneralTest][static_cast<int>(B)][Masked](s, r);
            // Sprites with a two-sided alpha test or a colour mask are rare
            // and take the loop below: each state the small loop covers is
            // sixteen inlined copies of it, and compiling them for every
            // state made this the slowest file to build by far.
            if constexpr (O::s_permutes && !GeneralTest && !Masked)
            {
                const int whole = r.width / N;
                const bool ends = r.width % N != 0;
                const bool fits = ends ? (whole == 1   ? isSmall<1, true>(r)
                                          : whole == 2 ? isSmall<2, true>(r)
                                          : whole == 3 ? isSmall<3, true>(r)
                                                       : whole == 4 && isSmall<4, true>(r))
                                       : (whole == 1   ? isSmall<1, false>(r)
                                          : whole == 2 ? isSmall<2, false>(r)
                                          : whole == 3 ? isSmall<3, false>(r)
                                                       : whole == 4 && isSmall<4, false>(r));
                // (An alpha test passing nothing, rarer still, as well.)
                if (fits && s.alphaLow < 255)
                {
                    const V threshold = O::flippedThreshold(s.alphaLow);
                    typename K::Constants c = K::template constantsFor<B>(s);
                    c.texelOr = O::or_(c.texelOr, O::set32(static_cast<int>(r.texture->alphaOr)));
                    V counted;
                    switch (whole * 2 + ends)
                    {
                    case 2: counted = smallEither<Modulated, GeneralTest, B, Masked, 1, false>(c, threshold, r); break;
                    case 3: counted = smallEither<Modulated, GeneralTest, B, Masked, 1, true>(c, threshold, r); break;
                    case 4: counted = smallEither<Modulated, GeneralTest, B, Masked, 2, false>(c, threshold, r); break;
                    case 5: counted = smallEither<Modulated, GeneralTest, B, Masked, 2, true>(c, threshold, r); break;
                    case 6: counted = smallEither<Modulated, GeneralTest, B, Masked, 3, false>(c, threshold, r); break;
                    case 7: counted = smallEither<Modulated, GeneralTest, B, Masked, 3, true>(c, threshold, r); break;
                    case 8: counted = smallEither<Modulated, GeneralTest, B, Masked, 4, false>(c, threshold, r); break;
                    default: counted = smallEither<Modulated, GeneralTest, B, Masked, 4, true>(c, threshold, r); break;
                    }
                    return static_cast<std::uint32_t>(-O::sum32(counted));
                }
            }
            const RasterTexture& t = *r.texture;
            typename K::Constants c = K::template constantsFor<B>(s);
            // The texture's alpha bits, left out of the mixes, set with the colour's.
            c.texelOr = O::or_(c.texelOr, O::set32(static_cast<int>(t.alphaOr)));
            const Weight weight = weightFor(r.fy);
            const int strips = (r.width + s_strip - 1) / s_strip;
            alignas(32) std::uint32_t mixed[3][s_strip + N];
            V counted = c.zero;
            for (int k = 0; k < strips; ++k)
            {
                // Strips of nearly equal widths, each at least a vector.
                const int from = static_cast<int>(static_cast<std::int64_t>(r.width) * k / strips);
                const int width = static_cast<int>(static_cast<std::int64_t>(r.width) * (k + 1) / strips) - from;
                const int x = r.x + from;
                const int lastLine = (width * 4 - 1) & ~63;
                // A row a few pixels longer than whole vectors ends on half a
                // vector, two rows' ends making one.
                const int rest = width % N, whole = width - rest, end = width - N / 2;
                const bool paired = rest != 0 && rest <= N / 2;
                const Across across(x, width, t.width, r.fx);
                // The first rows are fetched at once, their misses
                // overlapping (a small sprite has no others); each later one
                // is fetched that many rows ahead.
                for (int j = 0; j < r.height && j < K::s_prefetchRows; ++j)
                {
                    const char* line = reinterpret_cast<const char*>(r.target + static_cast<std::ptrdiff_t>(j) * r.targetPitch + from);
                    for (int b = 0; b < lastLine; b += 64)
                        __builtin_prefetch(line + b, 1);
                    __builtin_prefetch(line + width * 4 - 1, 1);
                }
                auto prefetch = [&](const std::uint32_t* row) __attribute__((always_inline)) {
                    // As the rectangle loop does: rows far apart are not fetched ahead by the hardware.
                    const char* ahead = reinterpret_cast<const char*>(row + static_cast<std::ptrdiff_t>(K::s_prefetchRows) * r.targetPitch);
                    for (int b = 0; b < lastLine; b += 64)
                        __builtin_prefetch(ahead + b, 1);
                    __builtin_prefetch(ahead + width * 4 - 1, 1);
                };
                // The texel row clamped into the texture, stepped down with
                // the pixel rows while it lies inside.
                int texelY = r.y;
                const std::uint32_t* texelRow = t.texels + static_cast<std::ptrdiff_t>(clampIndex(texelY, t.height)) * t.pitch;
                // The mixed rows of this pixel row's top, its bottom (the
                // next one's top) and the next one's bottom.
                std::uint32_t* rows[3] = {mixed[0], mixed[1], mixed[2]};
                std::uint32_t* target = r.target + from;
                // The next texel row: below the last one mixed, into `out`
                // if pixel row j needs it.
                auto mixNext = [&](int j, std::uint32_t* out) __attribute__((always_inline)) {
                    ++texelY;
                    if (texelY > 0 && texelY < t.height)
                        texelRow += t.pitch;
                    if (r.fy != 0 || j + 1 < r.height)
                        across(texelRow, out);
                };
                auto rowBody = [&](int count, const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* to) __attribute__((always_inline)) {
                    if (r.fy == 0)
                        counted = K::template body<Modulated, GeneralTest, B, Masked>(c, RowLoad{upper}, to, count, counted);
                    else
                        counted = K::template body<Modulated, GeneralTest, B, Masked>(
                            c, MixLoad{weight.swap ? lower : upper, weight.swap ? upper : lower, weight}, to, count, counted);
                };
                across(texelRow, rows[0]);
                for (int j = 0; j < r.height;)
                {
                    if (paired && j + 1 < r.height)
                    {
                        mixNext(j, rows[1]);
                        mixNext(j + 1, rows[2]);
                        std::uint32_t* const below = target + r.targetPitch;
                        if (j + K::s_prefetchRows < r.height)
                            prefetch(target);
                        if (j + 1 + K::s_prefetchRows < r.height)
                            prefetch(below);
                        const V ends = pairedEnds<Modulated, GeneralTest, B, Masked>(
                            c, weight, r.fy != 0, rows[0] + end, rows[1] + end, rows[2] + end, target + end, below + end,
                            rest, &counted);
                        rowBody(whole, rows[0], rows[1], target);
                        rowBody(whole, rows[1], rows[2], below);
                        O::storeHalves(target + end, below + end, ends);
                        std::uint32_t* const done = rows[0];   // by hand: no standard library here (SpanVectorKernels.h)
                        rows[0] = rows[2];
                        rows[2] = done;
                        target += 2 * static_cast<std::ptrdiff_t>(r.targetPitch);
                        j += 2;
                        continue;
                    }
                    mixNext(j, rows[1]);
                    if (j + K::s_prefetchRows < r.height)
                        prefetch(target);
                    rowBody(width, rows[0], rows[1], target);
                    std::uint32_t* const done = rows[0];
                    rows[0] = rows[1];
                    rows[1] = done;
                    target += r.targetPitch;
                    ++j;
                }
            }
            return static_cast<std::uint32_t>(-O::sum32(counted));
        }

        template <bool Modulated, bool GeneralTest, int B>
        static void fillMasks(SpanKernels& k)
        {
            k.shiftedRects[Modulated][GeneralTest][B][0] = &rect<Modulated, GeneralTest, static_cast<BlendKind>(B), false>;
            k.shiftedRects[Modulated][GeneralTest][B][1] = &rect<Modulated, GeneralTest, static_cast<BlendKind>(B), true>;
        }

        template <bool Modulated, bool GeneralTest>
        static void fillBlends(SpanKernels& k)
        {
            fillMasks<Modulated, GeneralTest, 0>(k);
            fillMasks<Modulated, GeneralTest, 1>(k);
            fillMasks<Modulated, GeneralTest, 2>(k);
        }

        // The table with these loops added.
        static SpanKernels with(SpanKernels k)
        {
            fillBlends<false, false>(k);
            fillBlends<false, true>(k);
            fillBlends<true, false>(k);
            fillBlends<true, true>(k);
            return k;
        }
    };
}
