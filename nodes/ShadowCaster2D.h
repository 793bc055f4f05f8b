#pragma once

#include "scene/Node.h"

#include "mt/vec2f.h"

#include <vector>

namespace Tovik
{
    // A polygon that casts shadows from the 2-D lights. Its vertices are in
    // its own coordinates as given (the node's transform is not applied);
    // indices wrap, and edge i runs from vertex i to vertex i + 1. While
    // active it is listed by the light system; it draws nothing itself.
    class ShadowCaster2D
        : public Node
    {
    public:
        ShadowCaster2D();
        // Leaves the light system's list.
        ~ShadowCaster2D() override;

        static void * genObject( void * _data );

    public:
        void addVertex( const mt::vec2f & _vertex );
        unsigned int size() const;
        // Vertex _i modulo the count; there must be one.
        const mt::vec2f & getVertex( unsigned int _i ) const;
        // Vertex _i + 1 minus vertex _i, both modulo the count.
        mt::vec2f getEdge( unsigned int _i ) const;

    public:
        // The node elements, then one Vertex Value (x;y) per vertex.
        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        // Nothing, not even the debug outline.
        void _render( unsigned int _debugMask ) override;
        // Registers with the light system.
        bool _activate() override;
        // Leaves the light system's list.
        void _deactivate() override;
        void _update( float _timing ) override;

    private:
        std::vector<mt::vec2f> m_vertices;
    };
}
