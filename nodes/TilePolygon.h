#pragma once

#include "nodes/RigidBody2D.h"

#include "mt/vec2f.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tovik
{
    class ResourceImage;
    class ResourceTilePolygon;
    class TileQuadBatch;
    struct RenderObject;
    struct TileDecl;

    // A piece of terrain given by an outline of corners: a textured fill
    // whose image repeats with the node's local coordinates, a static
    // physics body made of the outline's convex pieces, and edge tiles
    // chosen by each edge's angle from its style (a ResourceTilePolygon),
    // joined where two edges of one declaration meet and plugged where a run
    // ends. The tiles' back images are drawn by a companion node in another
    // layer of the scene (Edge Layer). Coordinates are node-local pixels,
    // edge angles degrees in (-180, 180]: on the screen an edge running
    // right has angle 0, one running down 90.
    class TilePolygon
        : public RigidBody2D
    {
    public:
        // One quad of the edge tiles: p0 and p1 on one side of the edge, p2
        // and p3 on the other.
        struct TQuad
        {
            mt::vec2f p0;
            mt::vec2f p1;
            mt::vec2f p2;
            mt::vec2f p3;
            // How many times the image fits along and across the quad.
            float repeatU = 0.f;
            float repeatV = 0.f;
        };

        typedef std::vector<TQuad> TQuadList;
        typedef std::map<ResourceImage *, TQuadList> TQuadMap;
        // Per declaration of the style, in order: (tile image, back image).
        typedef std::vector<std::pair<ResourceImage *, ResourceImage *>> TImagePairs;

        class TilePolygonEdges;

    public:
        TilePolygon();
        // Destroys its companion.
        ~TilePolygon() override;

        static void * genObject( void * _data );

    public:
        // The node elements, then Resource Value, Vertex Value and Edge Layer.
        void loader( XmlElement * _element ) override;
        void addVertex( const mt::vec2f & _vertex );

        // The edge's angle from corner _a to corner _b; 0 for an edge
        // shorter than 0.00001.
        static float edgeAngle( const mt::vec2f & _a, const mt::vec2f & _b );
        // Whether the declaration's range, taken from its lower end through
        // increasing angles and at most 180 degrees wide, holds the angle.
        static bool matchesAngle( const TileDecl & _decl, float _angle );

    public:
        // What compile made, for those who look at it.
        const std::vector<mt::vec2f> & getVertices() const;
        const std::vector<mt::vec2f> & getTriangles() const;
        const std::vector<mt::vec2f> & getUVs() const;
        const std::vector<mt::vec2f> & getWorldTriangles() const;
        const TQuadMap & getTileQuads() const;
        const TQuadMap & getJuncQuads() const;
        const TQuadList & getPlugQuads() const;
        const TQuadMap & getWorldTileQuads() const;
        const TQuadMap & getWorldJuncQuads() const;
        const TQuadList & getWorldPlugQuads() const;
        const TImagePairs & getImagePairs() const;
        // Null without an edge layer, or once the companion was destroyed
        // with its layer.
        TilePolygonEdges * getEdges() const;
        // The fill's; null while not compiled.
        const RenderObject * getRenderObject() const;

    protected:
        bool _compile() override;
        void _release() override;
        // The fill, then the edge tiles, the junctions and the plugs.
        void _render( unsigned int _debugMask ) override;
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;
        // Moves the fill and the world copies of the quads at once.
        void _invalidateWorldMatrix() override;
        // Grown by the fill's world corners; hands the box to the companion.
        void _updateBoundingBox( mt::box2f & _box ) override;

    private:
        friend class TilePolygonEdges;

        void proccessEdges_();
        // The first declaration, in list order, whose range holds edge _edge.
        const TileDecl * getNextTileDecl_( const std::vector<TileDecl> & _decls, std::size_t _edge ) const;
        void prepareLayerEdges_();
        void prepareTransformed_();
        void updatePoints_();

        // The render object of the fill, with its single opaque pass.
        void makeFillRenderObject_();
        // One batch per edge, junction and plug image, in declaration order.
        void makeEdgeBatches_();
        // A junction or plug quad of the image centred on the corner.
        bool makeCornerQuad_( const ResourceImage * _image, const mt::vec2f & _corner, const mt::vec2f & _in, const mt::vec2f & _out, TQuad & _quad ) const;
        // Gives back everything a compile took; the companion stays, detached.
        void clearCompiled_();
        // The companion tells that it goes.
        void edgesGone_();

    private:
        TQuadMap m_tileQuads;
        TQuadMap m_juncQuads;
        TQuadList m_plugQuads;
        ResourceTilePolygon * m_resource;
        std::string m_resourceName;
        std::vector<mt::vec2f> m_triangles;
        std::vector<mt::vec2f> m_uvs;
        std::vector<mt::vec2f> m_vertices;
        ResourceImage * m_plugImage;
        TQuadMap m_worldTileQuads;
        TQuadMap m_worldJuncQuads;
        TQuadList m_worldPlugQuads;
        std::vector<mt::vec2f> m_worldTriangles;
        TImagePairs m_imagePairs;
        std::string m_edgeLayerName;
        // Owned by the layer it was added to; kept from one compile to the
        // next.
        TilePolygonEdges * m_edges;
        RenderObject * m_renderObject;
        std::vector<std::unique_ptr<TileQuadBatch>> m_edgeBatches;
    };
}
