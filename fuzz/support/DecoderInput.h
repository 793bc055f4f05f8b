#pragma once

#include "foundation/Factory.h"

#include <string>

namespace Tovik
{
    class DataStreamInterface;
    class DecoderInterface;
}

namespace TovikFuzz
{
    // A decoder made by its registry creator over the stream, as the
    // decoder registry makes one; never null. The caller releases it.
    Tovik::DecoderInterface * openDecoder( Tovik::Factory::TGenFunc _creator, const std::string & _key, Tovik::DataStreamInterface * _stream );
}
