#pragma once

namespace Tovik
{
    // The 3-D node classes of the engine module: "SceneNode3D" (a node with
    // a 3-D transform that turns about its up and sideways axes, at once or
    // over a time, with "onYawTimeEnd" and "onPitchTimeEnd" for its
    // listener), "RenderMesh" (one that draws a mesh, no methods of its
    // own) and "Camera3D" (the 3-D camera, which also looks at a point).
    class ScriptSpatialClasses
    {
    public:
        static void wrapSceneNode3D( const char * _name );
        static void wrapRenderMesh( const char * _name );
        static void wrapCamera3D( const char * _name );
    };
}
