#pragma once

#include "resources/MS3DModel.h"
#include "resources/ResourceMesh.h"

namespace Tovik
{
    // A MilkShape 3D model file, read whole at compile. The kept model is
    // turned into one indexed triangle list: every distinct corner (position,
    // normal and texture coordinate) once, in the order of first use. A file
    // that is short, corrupt or holds more distinct corners than 16-bit
    // indices reach fails the compile. It has no animation.
    class ResourceMeshMS3D
        : public ResourceMesh
    {
    public:
        explicit ResourceMeshMS3D( const ResourceFactoryParam & _params );
        ~ResourceMeshMS3D() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;

        const std::vector<_tVertex> & getVertexData() override;
        const std::vector<uint16_t> & getIndexData() override;

    public:
        // Record i of the kept model; i must be below the count.
        const ms3d_vertex_t * GetVertex( int _index ) const;
        const ms3d_triangle_t * GetTriangle( int _index ) const;
        const ms3d_group_t * GetGroup( int _index ) const;
        const ms3d_material_t * GetMaterial( int _index ) const;
        const ms3d_joint_t * GetJoint( int _index ) const;

        int GetNumVertices() const;
        int GetNumTriangles() const;
        int GetNumGroups() const;
        int GetNumMaterials() const;
        int GetNumJoints() const;

        const MS3DModel & getModel() const;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        bool buildRenderLists_();

    private:
        MS3DModel m_model;
        std::vector<_tVertex> m_renderVertices;
        std::vector<uint16_t> m_renderIndices;
    };
}
