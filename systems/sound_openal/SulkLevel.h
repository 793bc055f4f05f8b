#pragma once

// The loudness of one block of captured sound as the blow detector measures
// it: every byte counts as a signed 8-bit value (low and high bytes of the
// 16-bit samples alike); the mean is over all bytes, the squared deviations
// over every byte but the last, and their sum is divided by the whole
// count before the square root. _size must not be 0.
float sulkLevel( const unsigned char * _block, unsigned int _size );
