#pragma once

#include "scene/ArrowFactoryInterface.h"

namespace Tovik
{
    // The game's arrows: the script engine makes each from the class
    // "Arrow" of its module (Holder<ScriptEngine>, looked up at each call).
    class ArrowFactory final
        : public ArrowFactoryInterface
    {
    public:
        ArrowInterface * createArrow( const std::string & _module ) override;
    };
}
