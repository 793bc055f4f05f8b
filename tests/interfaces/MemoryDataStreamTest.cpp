/*
 * Checks how the in-memory stream reads, seeks, skips, copies its source and counts releases. A
 * table drives the reads, each row starting from a fresh stream so that no position carries over.
 * The other tests build small streams of their own, and no state passes between them. The position
 * may lie outside the bytes on either side; reads there give 0 and leave it unchanged.
 */
#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using TovikTest::MemoryDataStream;

    // Reads from a ten-byte stream "0123456789" after a seek, with the
    // expected byte count, text, position and end flag afterwards.
    TEST( MemoryDataStream, ReadsClampToTheBytesAndRefuseOutsidePositions )
    {
        struct Case
        {
            // Signed, so that a row can seek before the start.
            long long seekTo;
            int count;
            int expectRead;
            std::string expectText;
            long long expectTell;
            bool expectEof;
        };

        // With ten bytes, a seek to 6 leaves 4, so asking for 100 gives "6789". The end flag is
        // set from position 10 on, and stays clear at -3.
        const Case cases[] = {
            { 0, 4, 4, "0123", 4, false },
            { 0, 10, 10, "0123456789", 10, true },
            { 6, 100, 4, "6789", 10, true },
            { 9, 1, 1, "9", 10, true },
            { 10, 1, 0, "", 10, true },      // at the end
            { 25, 4, 0, "", 25, true },      // beyond the end: nothing, position kept
            { -3, 4, 0, "", -3, false },     // before the start: nothing
            { 2, 0, 0, "", 2, false },       // nothing asked
            { 2, -5, 0, "", 2, false },      // a negative count reads nothing
        };

        for( const Case & c : cases )
        {
            MemoryDataStream stream( std::string( "0123456789" ) );
            stream.seek( c.seekTo );

            // Larger than the biggest count of 100, so even a read that failed to clamp would stay
            // inside the array.
            char buffer[128] = {};
            const int got = stream.read( buffer, c.count );

            SCOPED_TRACE( "seek " + std::to_string( c.seekTo ) + ", read " + std::to_string( c.count ) );
            EXPECT_EQ( got, c.expectRead );
            // A negative result would turn into a huge length here, so it is taken as 0.
            EXPECT_EQ( std::string( buffer, got > 0 ? got : 0 ), c.expectText );
            EXPECT_EQ( stream.tell(), c.expectTell );
            EXPECT_EQ( stream.eof(), c.expectEof );
            EXPECT_EQ( stream.size(), 10 );
        }
    }

    TEST( MemoryDataStream, SkipMovesBothWaysFromThePosition )
    {
        MemoryDataStream stream( std::string( "abcdef" ) );
        char c = 0;

        stream.skip( 4 );
        ASSERT_EQ( stream.read( &c, 1 ), 1 );
        EXPECT_EQ( c, 'e' );

        // The read of 'e' moved the position from 4 to 5, so going back 4 lands on 1, at 'b'.
        stream.skip( -4 );
        EXPECT_EQ( stream.tell(), 1 );
        ASSERT_EQ( stream.read( &c, 1 ), 1 );
        EXPECT_EQ( c, 'b' );
    }

    TEST( MemoryDataStream, OwnsACopyOfItsBytes )
    {
        std::vector<unsigned char> source = { 1, 2, 3 };
        MemoryDataStream fromPointer( source.data(), source.size() );
        MemoryDataStream fromVector( source );
        // Changed only after both streams exist: a stream that merely pointed at the source would
        // now read 99.
        source[0] = 99;

        unsigned char first = 0;
        ASSERT_EQ( fromPointer.read( &first, 1 ), 1 );
        EXPECT_EQ( first, 1 );
        ASSERT_EQ( fromVector.read( &first, 1 ), 1 );
        EXPECT_EQ( first, 1 );
        EXPECT_EQ( fromVector.bytes().size(), 3u );
    }

    TEST( MemoryDataStream, EmptyStreamIsAtItsEnd )
    {
        MemoryDataStream empty;
        // A null source gives an empty stream, whatever length is passed with it.
        MemoryDataStream fromNull( nullptr, 5 );
        char c = 0;

        EXPECT_TRUE( empty.eof() );
        EXPECT_EQ( empty.size(), 0 );
        EXPECT_EQ( empty.read( &c, 1 ), 0 );
        EXPECT_EQ( fromNull.size(), 0 );
    }

    // Code under test may give the stream back; the test still owns it.
    TEST( MemoryDataStream, ReleaseOnlyCounts )
    {
        MemoryDataStream stream( std::string( "xy" ) );
        Tovik::DataStreamInterface * base = &stream;

        base->release();
        base->release();

        EXPECT_EQ( stream.releaseCount(), 2 );
        char c = 0;
        // Still readable after two releases, since release neither destroys the stream nor drops
        // its bytes.
        EXPECT_EQ( base->read( &c, 1 ), 1 );
    }
}
