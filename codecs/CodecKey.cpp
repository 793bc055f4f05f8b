/*
 * Turns a file name and a codec kind into a registry lookup key.
 */
#include "codecs/CodecKey.h"

namespace Tovik
{
    std::string makeCodecKey( const std::string & _fileName, const std::string & _kind )
    {
        std::string::size_type dot = _fileName.find_last_of( '.' );
        if( dot == std::string::npos )
        {
            return _kind;
        }

        // For "a." the position equals the length, where substr gives an empty string.
        return _fileName.substr( dot + 1 ) + _kind;
    }
}
