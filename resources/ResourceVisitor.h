/*
 * Lets an operation act on a resource by its concrete kind without casts. The resource's accept
 * calls visit with its own this pointer, as ResourceWindow::accept does, and the compiler picks
 * the overload from that static type. Pointers are enough here, so the kinds are just
 * forward-declared.
 */
#pragma once

namespace Tovik
{
    class ResourceReference;

    class ResourceAnimation;
    class ResourceEmitterContainer;
    class ResourceFont;
    class ResourcePlaylist;
    class ResourceSound;
    class ResourceWindow;
    class ResourceVideo;
    class ResourceMeshMS3D;
    class ResourceTilePolygon;
    class ResourceImageDefault;
    class ResourceImageSet;
    class ResourceImageCell;
    class ResourceMaterial;
    class ResourceMeshNoise;

    // A walk over resources by kind (ResourceManager::visitResources). The
    // kinds without an operation of their own (texture, mesh, tile map, tile
    // set, atlas, dynamic image) arrive through the general one.
    class ResourceVisitor
    {
    public:
        virtual void visit( ResourceAnimation * _resource ) = 0;
        virtual void visit( ResourceEmitterContainer * _resource ) = 0;
        virtual void visit( ResourceFont * _resource ) = 0;
        virtual void visit( ResourcePlaylist * _resource ) = 0;
        virtual void visit( ResourceSound * _resource ) = 0;
        virtual void visit( ResourceWindow * _resource ) = 0;
        virtual void visit( ResourceVideo * _resource ) = 0;
        virtual void visit( ResourceMeshMS3D * _resource ) = 0;
        virtual void visit( ResourceTilePolygon * _resource ) = 0;
        // The overload is chosen at compile time: a call made directly through a ResourceReference
        // pointer lands here even when the object is a window, so visitors are sent through
        // accept.
        virtual void visit( ResourceReference * _resource ) = 0;
        virtual void visit( ResourceImageDefault * _resource ) = 0;
        virtual void visit( ResourceImageSet * _resource ) = 0;
        virtual void visit( ResourceImageCell * _resource ) = 0;
        virtual void visit( ResourceMaterial * _resource ) = 0;
        virtual void visit( ResourceMeshNoise * _resource ) = 0;

    protected:
        // Protected and not virtual: a visitor cannot be deleted through this type, so its owner
        // destroys it as its own class.
        ~ResourceVisitor() = default;
    };
}
