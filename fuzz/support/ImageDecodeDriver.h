#pragma once

#include "foundation/Factory.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace TovikFuzz
{
    // Runs one image decoder over a file held in memory the way the render
    // back-end does: the header through the creator, then, for an image no
    // larger than a texture may be, rows into a buffer of exactly the size
    // asked for, so that a row written past it is caught. The file's size
    // picks the way the rows are asked for (a 32-bit texture with a custom
    // pitch, the decoder's own pitch in one call, or a few rows a call), so
    // every way is reached without taking bytes away from the file.
    void decodeImage( Tovik::Factory::TGenFunc _creator, const std::string & _key, const uint8_t * _data, size_t _size );
}
