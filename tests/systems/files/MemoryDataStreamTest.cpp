/*
 * Tests Tovik::MemoryDataStream, which reads from a block of memory that belongs to the caller. A
 * stream is made with new over a block and a size, moved and read, and ended with release, after
 * which the block must be unchanged. Unlike the file stream, it accepts positions outside its
 * data.
 */
#include "systems/files_win32/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <string>

TEST( MemoryDataStream, ReadsTheBlockWithoutOwningIt )
{
    char block[] = "0123456789";
    Tovik::MemoryDataStream * stream = new Tovik::MemoryDataStream( block, 10 );
    EXPECT_TRUE( stream->isMemory() );
    EXPECT_EQ( stream->size(), 10 );

    char buffer[8];
    EXPECT_EQ( stream->read( buffer, 4 ), 4 );
    EXPECT_EQ( std::string( buffer, 4 ), "0123" );
    // 4 of the 10 bytes are gone, so a request for 8 yields 6.
    EXPECT_EQ( stream->read( buffer, 8 ), 6 );
    EXPECT_EQ( std::string( buffer, 6 ), "456789" );
    EXPECT_TRUE( stream->eof() );
    EXPECT_EQ( stream->read( buffer, 8 ), 0 );

    stream->release();
    EXPECT_EQ( std::string( block ), "0123456789" );
}

TEST( MemoryDataStream, MovesAnywhereAndReadsOnlyInside )
{
    char block[] = "abcdef";
    Tovik::MemoryDataStream * stream = new Tovik::MemoryDataStream( block, 6 );
    char buffer[4];

    struct Case { long long position; int read; bool eof; };
    // Any position is stored as given. Before the start a read yields nothing and eof is false;
    // from the size onwards eof is true, also at 100.
    const Case cases[] = {
        { -3, 0, false }, { 0, 4, false }, { 4, 2, false }, { 6, 0, true }, { 100, 0, true },
    };
    for( const Case & c : cases )
    {
        stream->seek( c.position );
        EXPECT_EQ( stream->tell(), c.position );
        EXPECT_EQ( stream->eof(), c.eof ) << c.position;
        EXPECT_EQ( stream->read( buffer, 4 ), c.read ) << c.position;
    }

    stream->seek( 2 );
    // 2 - 5 gives -3, and the 4 added next lead to 1, where the b is.
    stream->skip( -5 );
    EXPECT_EQ( stream->tell(), -3 );
    stream->skip( 4 );
    EXPECT_EQ( stream->read( buffer, 1 ), 1 );
    EXPECT_EQ( buffer[0], 'b' );

    EXPECT_EQ( stream->read( buffer, 0 ), 0 );
    EXPECT_EQ( stream->read( buffer, -1 ), 0 );
    EXPECT_EQ( stream->tell(), 2 );

    stream->release();
}

TEST( MemoryDataStream, EmptyBlockIsAtItsEnd )
{
    // A null block is fine with size 0, since no byte is ever copied from it.
    Tovik::MemoryDataStream * stream = new Tovik::MemoryDataStream( nullptr, 0 );
    char buffer[1];
    EXPECT_TRUE( stream->eof() );
    EXPECT_EQ( stream->read( buffer, 1 ), 0 );
    stream->release();
}
