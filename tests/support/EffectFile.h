#pragma once

#include <string>

namespace TovikTest
{
    // An effect file of the particle run-time (platform/particles/README.md)
    // around the body: its header gives the body's length.
    inline std::string effectFile( const std::string & _body )
    {
        return "PLUME 1 " + std::to_string( _body.size() ) + "\n" + _body;
    }
}
