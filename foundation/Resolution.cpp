/*
 * Gives indexed access to the two sizes and computes their ratio; any index other than 0 selects
 * the height.
 */
#include "foundation/Resolution.h"

namespace Tovik
{
    uint32_t & Resolution::operator[]( int _index )
    {
        return _index == 0 ? width : height;
    }

    uint32_t Resolution::operator[]( int _index ) const
    {
        return _index == 0 ? width : height;
    }

    float Resolution::getRatio() const
    {
        return static_cast<float>( width ) / static_cast<float>( height );
    }
}
