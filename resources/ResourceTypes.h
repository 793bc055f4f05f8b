#pragma once

namespace Tovik
{
    class ResourceManager;

    // Registers the twenty resource kinds with the manager's factory, each
    // under its class name with its genObject, in the shell's order.
    void registerResourceTypes( ResourceManager & _manager );
}
