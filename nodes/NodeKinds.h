#pragma once

namespace Tovik
{
    class SceneManager;

    // Registers the node kinds of this layer with the node factory, each
    // under its class name with its genObject.
    void registerNodeKinds( SceneManager & _manager );
}
