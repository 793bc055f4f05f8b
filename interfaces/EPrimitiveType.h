#pragma once

namespace Tovik
{
    // The primitive of an indexed draw; the comment gives what n indices draw.
    // The underlying type is fixed (32-bit) so that any value is a valid object.
    enum EPrimitiveType : int
    {
        PT_POINTLIST = 0,       // n points
        PT_LINELIST = 1,        // n / 2 lines
        PT_LINESTRIP = 2,       // n - 1 lines
        PT_TRIANGLELIST = 3,    // n / 3 triangles
        PT_TRIANGLESTRIP = 4,   // n - 2 triangles
        PT_TRIANGLEFAN = 5      // n - 2 triangles
    };
}
