#pragma once

#include "scene/Node.h"

#include "mt/vec2f.h"

#include <string>

namespace Tovik
{
    class ResourceWindow;
    struct RenderObject;

    // A nine-piece frame around a client area of a given size, drawn from a
    // window frame resource: four corners, four edges whose pictures repeat
    // along the client's sides, and a background that repeats over the
    // client area. The node's origin is the frame's outer top-left corner;
    // the left-top piece's picture gives the width of the left column and
    // the height of the top row, the right-bottom piece's those of the right
    // column and the bottom row. Sizes are pixels.
    class Window
        : public Node
    {
    public:
        // As in the frame resource: 0 background, 1 left-top, 2 top,
        // 3 right-top, 4 right, 5 right-bottom, 6 bottom, 7 left-bottom,
        // 8 left.
        static const int PIECE_COUNT = 9;

    public:
        Window();
        ~Window() override;

        static void * genObject( void * _data );

    public:
        // WindowResource Name, ClientSize Value and ClientSizeInTiles Value
        // after the node's elements.
        void loader( XmlElement * _element ) override;

    public:
        void setClientSize( const mt::vec2f & _size );
        const mt::vec2f & getClientSize() const;
        // A whole number of background pictures each way (each count
        // truncated); before compile the pictures have no size yet, and a
        // warning says so.
        void setClientSizeInTiles( const mt::vec2f & _tiles );
        // The client plus the left-top and the right-bottom pieces' sizes;
        // before compile the client size, after a warning.
        mt::vec2f getWindowSize() const;
        // The size of a piece's picture (frame 0), known after compile;
        // (0, 0) and an error line for a number outside 0 to 8.
        const mt::vec2f & getTileSize( int _piece ) const;
        void invalidateQuads();

    protected:
        // False, with one log line, without a frame resource of the name.
        bool _compile() override;
        void _release() override;
        void _invalidateWorldMatrix() override;
        // The corners, the edges, then the background.
        void _render( unsigned int _debugMask ) override;
        // The node's position and the frame's four outer corners.
        void _updateBoundingBox( mt::box2f & _box ) override;

    private:
        // Every piece's corners in world space and its repeat factors, into
        // its render object's vertices.
        void buildQuads_();
        void releaseRenderObjects_();

    private:
        std::string m_resourceName;
        // One counted reference while compiled.
        ResourceWindow * m_resource;
        bool m_invalidQuads;
        // False until the quads were first built: the box has no corners yet.
        bool m_quadsBuilt;
        mt::vec2f m_clientSize;
        mt::vec2f m_tileSizes[PIECE_COUNT];
        // Top-left, top-right, bottom-right, bottom-left in world space.
        mt::vec2f m_quads[PIECE_COUNT][4];
        // How often each piece's picture repeats across it, per axis.
        mt::vec2f m_uvScales[PIECE_COUNT];
        RenderObject * m_renderObjects[PIECE_COUNT];
    };
}
