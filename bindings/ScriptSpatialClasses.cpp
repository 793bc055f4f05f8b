/*
 * Binds three node classes to script, each a ScriptKindClass that lists its bases in
 * pyshim::bases, so SceneNode3D has to be registered before the two classes that derive from it.
 */
#include "bindings/ScriptSpatialClasses.h"

#include "bindings/ScriptKindClass.h"

#include "nodes/Camera3D.h"
#include "nodes/RenderMesh.h"
#include "nodes/SceneNode3D.h"
#include "scene/Allocator3D.h"

namespace Tovik
{
    void ScriptSpatialClasses::wrapSceneNode3D( const char * _name )
    {
        // "setListener" is bound again so that it replaces the inherited
        // entry: the listener hook of the 3-D kinds takes only their two
        // events.
        ScriptKindClass<SceneNode3D, pyshim::bases<Node, Allocator3D>>( _name )
            .def( "yaw", &SceneNode3D::yaw )
            .def( "pitch", &SceneNode3D::pitch )
            .def( "getYaw", &SceneNode3D::getYaw )
            .def( "getPitch", &SceneNode3D::getPitch )
            .def( "yawTime", &SceneNode3D::yawTime )
            .def( "pitchTime", &SceneNode3D::pitchTime )
            .def( "setListener", &Node::setListener );
    }

    void ScriptSpatialClasses::wrapRenderMesh( const char * _name )
    {
        // Constructing the object is what registers the class; it gets a name only because nothing
        // is chained onto it, and the cast to void quiets the unused-variable warning.
        ScriptKindClass<RenderMesh, pyshim::bases<SceneNode3D>> renderMesh( _name );
        (void)renderMesh;
    }

    void ScriptSpatialClasses::wrapCamera3D( const char * _name )
    {
        // The turning methods are SceneNode3D's own, entered a second time in this class besides
        // being inherited.
        ScriptKindClass<Camera3D, pyshim::bases<SceneNode3D>>( _name )
            .def( "lookAt", &Camera3D::lookAt )
            .def( "yaw", &SceneNode3D::yaw )
            .def( "pitch", &SceneNode3D::pitch );
    }
}
