#pragma once

#include "nodes/SceneNode3D.h"

#include <string>

namespace Tovik
{
    class ResourceImage;
    class ResourceMesh;
    struct RenderObject;

    // Draws one mesh resource with one image in the 3-D layer, placed and
    // turned as a 3-D node, with the view and projection last set in the
    // frame. Each update advances its mesh by the frame time, which is what
    // moves a noise mesh. An image that cannot be had draws the mesh
    // untextured.
    class RenderMesh
        : public SceneNode3D
    {
    public:
        RenderMesh();
        ~RenderMesh() override;

        static void * genObject( void * _data );

    public:
        // The 3-D node's elements, then Resource Name and ImageMap Name.
        void loader( XmlElement * _element ) override;

        const std::string & getResourceName() const;
        const std::string & getImageName() const;
        // While compiled; null otherwise.
        ResourceMesh * getResourceMesh() const;
        ResourceImage * getImageResource() const;

    protected:
        bool _compile() override;
        void _release() override;
        // Opaque, with the world matrix and a fresh copy of the vertices.
        void _render( unsigned int _debugMask ) override;
        // The timed turns, then the mesh's own time.
        void _update( float _timing ) override;

    private:
        void releaseAll_();

    private:
        std::string m_resourceName;
        std::string m_imageName;
        ResourceMesh * m_resourceMesh;
        ResourceImage * m_image;
        RenderObject * m_renderObject;
    };
}
