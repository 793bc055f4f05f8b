#pragma once

#include "resources/ResourceReference.h"

#include "interfaces/_tVertex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik
{
    // The base of the mesh kinds, and itself the kind "ResourceMesh", whose
    // lists are always empty. The mesh node draws a mesh through the vertex
    // list and the 16-bit index list (three indices a triangle) and
    // advances it with addTiming.
    class ResourceMesh
        : public ResourceReference
    {
    public:
        explicit ResourceMesh( const ResourceFactoryParam & _params );
        ~ResourceMesh() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path and Mesh Name; the last of each wins.
        void loader( XmlElement * _element ) override;

    public:
        virtual const std::vector<_tVertex> & getVertexData();
        virtual const std::vector<uint16_t> & getIndexData();
        // Milliseconds; nothing for a mesh without animation.
        virtual void addTiming( float _timing );

    public:
        const std::string & getFileName() const;
        const std::string & getMeshName() const;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        std::string m_fileName;
        std::string m_meshName;
    };
}
