/*
 * Renders the shared mesh layout with fixed-function OpenGL into a plain memory buffer owned by
 * the scene. The constructor creates the context, makes it current and sets every state once;
 * drawFrame relies on that context still being current and only clears, draws and finishes. The
 * layout and the pixel buffer must stay in place for the scene's life, because OpenGL keeps
 * pointers into both.
 */
#include "bench/d3d8/OSMesaMeshScene.h"

#include <GL/osmesa.h>

#include <cstdlib>
#include <cstring>

namespace d3d8bench
{
    // Defined here so that the header needs no OSMesa include.
    struct OSMesaMeshScene::Context
    {
        OSMesaContext context;
    };

    void OSMesaMeshScene::setOneThread()
    {
        // llvmpipe's rasteriser threads; 0 draws in the calling thread.
        setenv("LP_NUM_THREADS", "0", 1);
    }

    // On failure it returns early with context_ still null, which valid() reports and which turns
    // drawFrame and the destructor into no-ops.
    OSMesaMeshScene::OSMesaMeshScene()
        : pixels_(new std::uint32_t[static_cast<std::size_t>(s_meshTargetWidth) * s_meshTargetHeight])
        , layout_(meshLayout())
    {
        // BGRA bytes read as 0xAARRGGBB words on a little-endian machine, the layout pixel()
        // promises. The 16 is the depth bits; no stencil or accumulation buffer is asked for.
        OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 16, 0, 0, nullptr);
        if (!context)
            return;
        if (!OSMesaMakeCurrent(context, pixels_.get(), GL_UNSIGNED_BYTE, s_meshTargetWidth, s_meshTargetHeight))
        {
            OSMesaDestroyContext(context);
            return;
        }
        // Rows top first, as the device's.
        OSMesaPixelStore(OSMESA_Y_UP, 0);
        // Set only once the context is current, so a non-null context_ means that GL calls may
        // follow.
        context_ = new Context{context};
        const GLubyte* renderer = glGetString(GL_RENDERER);
        renderer_ = renderer ? reinterpret_cast<const char*>(renderer) : "";

        glViewport(0, 0, s_meshTargetWidth, s_meshTargetHeight);
        // Direct3D's clip depth runs from 0 to w, OpenGL's from -w to w:
        // z' = 2 z - w after the same matrix.
        float fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        // The projection applies after the modelview, so the fix acts on finished clip
        // coordinates: with w = 10, z = 0 becomes -10 and z = 10 stays 10.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(fix);
        glMatrixMode(GL_MODELVIEW);
        // A row-major row-vector matrix is its column-major column-vector
        // transpose: loaded as it lies in memory.
        glLoadMatrixf(&layout_.clipMatrix[0][0]);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glShadeModel(GL_FLAT);

        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s_meshTextureSize, s_meshTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     layout_.texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
        // White times the texel leaves the texel's colour as it is.
        glColor4f(1, 1, 1, 1);

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Client arrays are read at each draw, not copied here, so layout_.vertices must not be
        // resized afterwards.
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), &layout_.vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVertex), &layout_.vertices[0].u);

        const float a = ((s_meshBackground >> 24) & 0xFF) / 255.0f, r = ((s_meshBackground >> 16) & 0xFF) / 255.0f;
        const float g = ((s_meshBackground >> 8) & 0xFF) / 255.0f, b = (s_meshBackground & 0xFF) / 255.0f;
        glClearColor(r, g, b, a);
        glClearDepth(1.0);
    }

    // The texture goes while its context is still current, then the context is released and
    // destroyed. pixels_ is freed after this body, so the context never outlives its buffer.
    OSMesaMeshScene::~OSMesaMeshScene()
    {
        if (!context_)
            return;
        glDeleteTextures(1, &texture_);
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        OSMesaDestroyContext(context_->context);
        delete context_;
    }

    void OSMesaMeshScene::drawFrame()
    {
        if (!context_)
            return;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(layout_.indices.size()), GL_UNSIGNED_SHORT,
                       layout_.indices.data());
        // Waits until the frame is in pixels_, so the timing covers all the work and pixel() reads
        // a finished picture.
        glFinish();
    }

    std::uint32_t OSMesaMeshScene::pixel(int x, int y) const
    {
        return pixels_[static_cast<std::size_t>(y) * s_meshTargetWidth + x];
    }
}
