#pragma once

#include <string>

namespace Tovik
{
    class ArrowInterface;

    // The script bridge's arrows, as the game needs them: each is made from
    // the class "Arrow" of a script module. The arrow node kind lies above
    // the scene graph, so whoever builds it puts this in
    // Holder<ArrowFactoryInterface>; without one no arrow can be made.
    class ArrowFactoryInterface
    {
    public:
        // A new arrow of the module's script class; null when the module or
        // the class gives none. The caller owns it.
        virtual ArrowInterface * createArrow( const std::string & _module ) = 0;

    protected:
        ~ArrowFactoryInterface() = default;
    };
}
