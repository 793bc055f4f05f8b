#include "codecs/RowExpansion.h"

namespace Tovik
{
    void expandRowTo32Bit( unsigned char * _row, unsigned int _width )
    {
        for( unsigned int i = _width; i-- > 0; )
        {
            const unsigned char * from = _row + 3 * i;
            unsigned char * to = _row + 4 * i;

            // Pixel 0 stays where it is; for every later one the target lies
            // past the source, so the bytes are copied from the back.
            to[3] = 255;
            to[2] = from[2];
            to[1] = from[1];
            to[0] = from[0];
        }
    }
}
