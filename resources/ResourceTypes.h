#pragma once

namespace Tovik
{
    class ResourceManager;

    // Registers every resource kind built so far with the manager's factory,
    // each under its class name with its genObject, in the order the shell
    // registers the kinds; kinds still to come add themselves here.
    void registerResourceTypes( ResourceManager & _manager );
}
