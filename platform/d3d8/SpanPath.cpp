/*
 * Finds the widest span loops the processor can run and keeps the path in use as one value for the
 * whole process. That value starts at best(), which asks available(), the first time active() or a
 * successful use() touches it. From then on use() replaces it and active() reads it.
 */
#include "platform/d3d8/SpanPath.h"

#include <atomic>

namespace d3d8
{
    namespace
    {
        // Made on first use, so no static constructor needs another's.
        std::atomic<SpanPath>& s_active()
        {
            static std::atomic<SpanPath> path{SpanPaths::best()};
            return path;
        }
    }

    bool SpanPaths::available(SpanPath path)
    {
        if (path == SpanPath::Avx2 || path == SpanPath::Avx512)
        {
            __builtin_cpu_init();   // may run before the library's own constructor
            if (!__builtin_cpu_supports("avx2"))
                return false;
            // Avx512 needs all three extensions on top of AVX2; with avx512f alone it is refused,
            // and best() settles on Avx2.
            return path == SpanPath::Avx2 || (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                              __builtin_cpu_supports("avx512vbmi"));
        }
        return true;
    }

    SpanPath SpanPaths::best()
    {
        if (available(SpanPath::Avx512))
            return SpanPath::Avx512;
        return available(SpanPath::Avx2) ? SpanPath::Avx2 : SpanPath::Sse2;
    }

    bool SpanPaths::use(SpanPath path)
    {
        if (!available(path))
            return false;
        // Relaxed order is enough, as the path publishes no other data.
        s_active().store(path, std::memory_order_relaxed);
        return true;
    }

    SpanPath SpanPaths::active()
    {
        return s_active().load(std::memory_order_relaxed);
    }

    const char* SpanPaths::name(SpanPath path)
    {
        switch (path)
        {
        case SpanPath::Pixel: return "pixel";
        case SpanPath::Scalar: return "scalar";
        case SpanPath::Sse2: return "sse2";
        case SpanPath::Avx512: return "avx512";
        default: return "avx2";
        }
    }
}
