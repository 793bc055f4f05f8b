#pragma once

// The software device: state, resources and drawing, all in memory.
//
// Behaviour worth knowing beyond the API's documentation:
// - An unbound texture at stage 0 reads as opaque white, so an untextured
//   draw shows the texture factor (as common drivers do; the API leaves it
//   open). Stages 1 and up are not evaluated (their default COLOROP is
//   DISABLE).
// - The texture stage understands DISABLE, SELECTARG1, SELECTARG2 and
//   MODULATE over TEXTURE, TFACTOR, DIFFUSE and CURRENT; vertices carry no
//   colour and lighting is not modelled, so DIFFUSE and CURRENT are white.
//   Other operations act as MODULATE.
// - Texture coordinates with TEXTURETRANSFORMFLAGS COUNT2 use the 2-D form
//   u' = u m11 + v m21 + m31, v' = u m12 + v m22 + m32.
// - X8 targets read and write their unused byte as 0xFF: their destination
//   alpha is 1.
// - Depth buffers are D16 (D16_LOCKABLE can be locked); a draw with ZENABLE
//   on and no depth surface skips the test. No stencil, no fog.
// - The device's bindings (textures, streams, indices, render targets) hold
//   references; Reset refuses (D3DERR_INVALIDCALL) while a default-pool
//   resource is held from outside the device, then drops every binding and
//   returns the state to its defaults; any failed Reset leaves the device
//   in DEVICENOTRESET. Managed and system-memory resources
//   survive. The back buffer comes back filled with a marker pattern
//   (magenta and green squares), as do new render targets.
// - Cooperative level: a test moves the device through OK, DEVICELOST and
//   DEVICENOTRESET (`testLoseDevice`, `testMakeResettable`); BeginScene and
//   Present fail while it is not OK, draws do nothing.

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/Rasterizer.h"

#include <cstring>
#include <vector>

namespace d3d8
{
    class DeviceChild;
    class IDirect3D8;
    class IDirect3DIndexBuffer8;
    class IDirect3DSurface8;
    class IDirect3DTexture8;
    class IDirect3DVertexBuffer8;

    class IDirect3DDevice8
    {
    public:
        // Made by IDirect3D8::CreateDevice.
        IDirect3DDevice8(IDirect3D8* d3d, DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters);

        IDirect3DDevice8(const IDirect3DDevice8&) = delete;
        IDirect3DDevice8& operator=(const IDirect3DDevice8&) = delete;

        ULONG AddRef();
        ULONG Release();

        HRESULT TestCooperativeLevel();
        HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
        HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion);

        HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface);
        HRESULT GetRenderTarget(IDirect3DSurface8** surface);
        HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface);
        // A null colour keeps the current one; a null depth means none.
        // Resets the viewport to the whole new target.
        HRESULT SetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth);

        HRESULT BeginScene();
        HRESULT EndScene();
        // Clears the viewport (or the given rectangles within it).
        HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);

        HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
        HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
        HRESULT SetViewport(const D3DVIEWPORT8* viewport);
        HRESULT GetViewport(D3DVIEWPORT8* viewport);
        HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
        HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
        HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
        HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
        HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture);
        // Only flexible vertex formats; one position (XYZ), optional normal
        // and diffuse, texture coordinate pairs.
        HRESULT SetVertexShader(DWORD fvf);
        HRESULT GetVertexShader(DWORD* fvf);
        HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);
        HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex);

        HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount);
        HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

        HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer);
        HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** buffer);
        HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** texture);
        HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   BOOL lockable, IDirect3DSurface8** surface);
        HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          IDirect3DSurface8** surface);

        // Test hooks: the cooperative level goes to DEVICELOST, then to
        // DEVICENOTRESET; a successful Reset brings it back to OK.
        void testLoseDevice();
        void testMakeResettable();

        // Inspection for tests and benchmarks.
        const D3DPRESENT_PARAMETERS& presentParameters() const { return parameters_; }
        DWORD behaviourFlags() const { return behaviour_; }
        unsigned presentCount() const { return presents_; }
        unsigned resetCount() const { return resets_; }
        unsigned liveChildren() const { return static_cast<unsigned>(children_.size()); }
        std::uint64_t pixelsWritten() const { return rasterizer_.pixelsWritten(); }
        IDirect3DSurface8* backBuffer() { return backBuffer_; }
        IDirect3DSurface8* currentTarget() { return target_; }
        bool inScene() const { return inScene_; }

    private:
        ~IDirect3DDevice8();

        void createSwapSurfaces_();
        void destroySwapSurfaces_();
        void setDefaultState_();
        void dropBindings_();
        // Where a draw's vertex numbers come from: an index buffer's 16- or
        // 32-bit values plus the base vertex, or consecutive numbers.
        struct IndexSource
        {
            const BYTE* data = nullptr;   // null: first + i
            UINT size = 0;                // bytes an index
            UINT first = 0;               // the base vertex, or the first vertex
            UINT at(UINT i) const
            {
                if (!data)
                    return first + i;
                if (size == 2)
                {
                    std::uint16_t v;
                    std::memcpy(&v, data + std::size_t(i) * 2, 2);
                    return v + first;
                }
                UINT v;
                std::memcpy(&v, data + std::size_t(i) * 4, 4);
                return v + first;
            }
        };

        bool prepareDraw_();
        bool fetchVertex_(UINT index, ClipVertex* out) const;
        // The vertex at `p` in the stream, transformed.
        void readVertex_(const BYTE* p, ClipVertex* out) const;
        // Triangles p and p + 1 of a list into out[0..5], as fetchTriangle_
        // gives the first and then the second with the first's vertices
        // known; false, when a vertex is missing, for the caller to fetch
        // them one at a time.
        bool fetchPair_(const IndexSource& indices, UINT p, ClipVertex* out, UINT* outIndices, int* outSame) const;
        // Triangle p of a list into out[0..2] and its vertex numbers into
        // outIndices, copying vertices found among three known ones (outSame
        // names the known one, or is -1); false if a vertex is missing.
        bool fetchTriangle_(const IndexSource& indices, UINT p, const UINT* knownIndices, const ClipVertex* known,
                            ClipVertex* out, UINT* outIndices, int* outSame) const;
        void drawPrimitives_(D3DPRIMITIVETYPE type, UINT count, const IndexSource& indices);
        void drawTriangleList_(UINT count, const IndexSource& indices);
        // The engine draws quads one after another from one buffer: the
        // vertices after a draw's `count` triangles are asked for while the
        // next draw is set up.
        void prefetchFollowing_(UINT count, const IndexSource& indices) const;
        // Asks for a quad's four vertices from the one that index number
        // `position` names, where the index buffer and the stream hold them.
        void prefetchVertices_(const IndexSource& indices, UINT position) const;
        // How far ahead of the pair being drawn a triangle list is fetched.
        static constexpr UINT s_trianglesAhead = 8;

        void registerChild_(DeviceChild* child);
        void unregisterChild_(DeviceChild* child);
        static void bind_(DeviceChild* child);
        static void unbind_(DeviceChild* child);

        IDirect3D8* d3d_;
        ULONG refs_ = 1;
        DWORD behaviour_;
        D3DPRESENT_PARAMETERS parameters_;
        HRESULT cooperative_ = D3D_OK;
        unsigned presents_ = 0;
        unsigned resets_ = 0;
        bool inScene_ = false;

        IDirect3DSurface8* backBuffer_ = nullptr;
        IDirect3DSurface8* autoDepth_ = nullptr;
        IDirect3DSurface8* target_ = nullptr;   // bound
        IDirect3DSurface8* depth_ = nullptr;    // bound, may be null

        DWORD renderStates_[kRenderStateCount];
        DWORD stageStates_[kTextureStageCount][kTextureStageStateCount];
        IDirect3DTexture8* textures_[kTextureStageCount] = {};
        D3DMATRIX world_, view_, projection_;
        D3DMATRIX textureTransforms_[kTextureStageCount];
        D3DVIEWPORT8 viewport_;
        DWORD fvf_ = 0;
        IDirect3DVertexBuffer8* stream_ = nullptr;
        UINT stride_ = 0;
        IDirect3DIndexBuffer8* indices_ = nullptr;
        UINT baseVertexIndex_ = 0;

        std::vector<DeviceChild*> children_;   // every live object this device made
        Rasterizer rasterizer_;

        // Per-draw scratch: the combined transform and vertex layout. The
        // transform is multiplied again only after a matrix was set.
        float combined_[4][4];
        bool combinedStale_ = true;
        bool textureTransform2D_ = false;
        // The texture stage as last resolved, and the states it came from:
        // draws that change only the factor between them resolve only when
        // it changed.
        DWORD stageKey_[7] = {};
        bool stageKeyValid_ = false;
        BYTE stageK_[4] = {255, 255, 255, 255};
        bool stageColourTexel_ = false, stageAlphaTexel_ = false;
        UINT positionOffset_ = 0, uvOffset_ = 0;
        bool hasUv_ = false;
        UINT vertexBytes_ = 12;   // of a vertex, up to the end of what is read of it

        friend class DeviceChild;
    };
}
