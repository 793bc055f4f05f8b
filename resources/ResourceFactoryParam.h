#pragma once

#include <string>

// The four strings a resource is made from; each resource keeps its own copy.
struct ResourceFactoryParam
{
    // The resource's unique name, the registry key.
    std::string name;
    // The folder put in front of every relative path the resource opens: a
    // pack's path up to and including its first "/" (empty without one).
    std::string category;
    // The pack that declared the resource.
    std::string group;
    // The path of the pack file that declared it.
    std::string file;
};
