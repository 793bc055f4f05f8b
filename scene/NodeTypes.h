#pragma once

namespace Tovik
{
    class SceneManager;

    // Registers the node kinds of the scene graph under their class names:
    // Camera2D, Layer2D and Layer3D. The node-kinds layer registers its own.
    void registerNodeTypes( SceneManager & _manager );
}
