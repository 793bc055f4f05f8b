#pragma once

#include <string>

namespace Tovik
{
    // The codec key of a file: the text after the last "." of the name as it
    // was passed (empty without a "."), case kept, followed by the kind, so
    // "a/b.jpg" with "Image" gives "jpgImage" and "Sprite.PNG" finds no
    // codec registered as "pngImage".
    std::string makeCodecKey( const std::string & _fileName, const std::string & _kind );
}
