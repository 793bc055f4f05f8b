/*
 * Measures loudness as the spread of the bytes around their mean, in two passes because the mean
 * must be known before the first deviation.
 */
#include "systems/sound_openal/SulkLevel.h"

#include <cmath>

float sulkLevel( const unsigned char * _block, unsigned int _size )
{
    const float count = static_cast<float>( _size );

    float sum = 0.f;
    for( unsigned int index = 0; index != _size; ++index )
    {
        sum += static_cast<float>( static_cast<signed char>( _block[index] ) );
    }
    const float mean = sum / count;

    float spread = 0.f;
    // For the bytes 1 and 3 the mean is 2; only the first deviation, 1, is added, and the result
    // is sqrt( 1 / 2 ), about 0.71.
    for( unsigned int index = 0; index + 1 < _size; ++index )
    {
        const double deviation = static_cast<double>( static_cast<signed char>( _block[index] ) ) - static_cast<double>( mean );
        spread += static_cast<float>( deviation * deviation );
    }

    return std::sqrt( spread / count );
}
