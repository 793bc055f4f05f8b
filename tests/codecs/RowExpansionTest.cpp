#include "codecs/RowExpansion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    TEST( RowExpansionTest, WidensThreeBytePixelsInPlace )
    {
        struct Case
        {
            unsigned int width;
        };

        for( const Case & c : { Case{ 0 }, Case{ 1 }, Case{ 2 }, Case{ 5 } } )
        {
            // The row sits at the start of a buffer row wider than 4 x width,
            // whose tail must stay as it was.
            std::vector<unsigned char> row( 4 * c.width + 3, 0xEE );
            for( unsigned int i = 0; i != 3 * c.width; ++i )
            {
                row[i] = static_cast<unsigned char>( i + 1 );
            }

            Tovik::expandRowTo32Bit( row.data(), c.width );

            std::vector<unsigned char> expected;
            for( unsigned int x = 0; x != c.width; ++x )
            {
                expected.insert( expected.end(), { static_cast<unsigned char>( 3 * x + 1 ), static_cast<unsigned char>( 3 * x + 2 ), static_cast<unsigned char>( 3 * x + 3 ), 255 } );
            }
            expected.insert( expected.end(), { 0xEE, 0xEE, 0xEE } );

            EXPECT_EQ( row, expected ) << "width " << c.width;
        }
    }
}
