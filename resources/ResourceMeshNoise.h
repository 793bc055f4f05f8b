#pragma once

#include "resources/ResourceMesh.h"

namespace Tovik
{
    // A procedural wave surface: a flat grid of 40 by 30 vertices whose
    // heights follow the time that addTiming has added up. Each noise mesh
    // keeps its own time, so two meshes, or two nodes on two meshes, never
    // move each other's surface.
    class ResourceMeshNoise
        : public ResourceMesh
    {
    public:
        explicit ResourceMeshNoise( const ResourceFactoryParam & _params );
        ~ResourceMeshNoise() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // Reads nothing: the grid needs no file.
        void loader( XmlElement * _element ) override;

        const std::vector<_tVertex> & getVertexData() override;
        const std::vector<uint16_t> & getIndexData() override;
        // Milliseconds; recomputes every height.
        void addTiming( float _timing ) override;

    public:
        int getWidth() const;
        int getHeight() const;
        // The time added up so far, in milliseconds.
        float getTiming() const;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        std::vector<_tVertex> m_vertices;
        std::vector<uint16_t> m_indices;
        int m_width;
        int m_height;
        float m_timing;
    };
}
