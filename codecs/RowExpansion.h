#pragma once

namespace Tovik
{
    // Widens a decoded row of _width 3-byte pixels, lying at the start of
    // _row, in place to 4-byte pixels whose fourth byte is 255. It works from
    // the last pixel back, so no pixel is overwritten before it has moved;
    // _row must hold 4 x _width bytes.
    void expandRowTo32Bit( unsigned char * _row, unsigned int _width );
}
