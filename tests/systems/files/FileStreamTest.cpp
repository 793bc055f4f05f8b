/*
 * Tests reading through a Tovik::FileStream on a real file of 1000 bytes whose values follow their
 * positions, so a read from a wrong place shows in the bytes. The fixture writes data.bin into a
 * temporary folder before a test; the stream is then moved with seek, skip and read, while tell,
 * eof and size are checked along the way. Besides plain reading, the cases cover the buffered
 * block, positions past the end, refused positions, names that give no stream and reuse of one
 * object for a second file.
 */
#include "systems/files_win32/FileStream.h"

#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
    // 1000 bytes whose value tells their position.
    std::string numberedBytes( int _size )
    {
        std::string bytes;
        for( int i = 0; i != _size; ++i )
        {
            // 251 shares no factor with a block size such as 512: offset 0 holds 0 but offset 512
            // holds 10, so bytes taken from the wrong block do not match.
            bytes.push_back( static_cast<char>( i % 251 ) );
        }
        return bytes;
    }

    // Overwrites the file's bytes behind the stream's back, so a read that
    // still sees the old bytes proves it was served from the buffer.
    void overwrite( const std::string & _path, char _value, int _size )
    {
        // Opened without O_TRUNC, so the file keeps its size. A failed ASSERT below leaves this
        // helper but not the calling test.
        int fd = ::open( _path.c_str(), O_WRONLY );
        ASSERT_GE( fd, 0 );
        std::string bytes( _size, _value );
        ASSERT_EQ( ::pwrite( fd, bytes.data(), bytes.size(), 0 ), static_cast<ssize_t>( bytes.size() ) );
        ::close( fd );
    }

    struct FileStreamFixture
        : testing::Test
    {
        void SetUp() override
        {
            ASSERT_FALSE( folder.path().empty() );
            folder.write( "data.bin", numberedBytes( 1000 ) );
        }

        TovikTest::TempFolder folder;
    };
}

TEST_F( FileStreamFixture, ReadsInChunksUpToTheSize )
{
    Tovik::FileStream stream( folder.path( "data.bin" ) );
    ASSERT_TRUE( stream.isValid() );
    EXPECT_EQ( stream.size(), 1000 );
    EXPECT_FALSE( stream.isMemory() );

    std::vector<char> buffer( 300 );
    std::string all;
    for( int expected : { 300, 300, 300, 100 } )
    {
        EXPECT_FALSE( stream.eof() );
        int read = stream.read( buffer.data(), 300 );
        ASSERT_EQ( read, expected );
        all.append( buffer.data(), read );
    }
    EXPECT_TRUE( stream.eof() );
    EXPECT_EQ( stream.read( buffer.data(), 300 ), 0 );
    EXPECT_EQ( all, numberedBytes( 1000 ) );
    EXPECT_EQ( stream.tell(), 1000 );
}

TEST_F( FileStreamFixture, ReadIsCutToTheBytesLeft )
{
    Tovik::FileStream stream( folder.path( "data.bin" ) );
    char buffer[10];
    // 995 + 10 would pass the size of 1000, so the read is cut to 5 bytes.
    stream.seek( 995 );
    EXPECT_EQ( stream.read( buffer, 10 ), 5 );
    EXPECT_EQ( std::string( buffer, 5 ), numberedBytes( 1000 ).substr( 995 ) );
    EXPECT_TRUE( stream.eof() );

    for( int count : { 0, -1, -1000 } )
    {
        stream.seek( 0 );
        EXPECT_EQ( stream.read( buffer, count ), 0 ) << count;
        EXPECT_EQ( stream.tell(), 0 ) << count;
    }
}

TEST_F( FileStreamFixture, MovesWithinTheBufferWithoutTheFile )
{
    const std::string path = folder.path( "data.bin" );
    const std::string original = numberedBytes( 1000 );
    Tovik::FileStream stream( path );

    char buffer[100];
    ASSERT_EQ( stream.read( buffer, 100 ), 100 );
    overwrite( path, 'X', 1000 );

    // Inside the buffered block: the old bytes come back.
    stream.seek( 0 );
    ASSERT_EQ( stream.read( buffer, 100 ), 100 );
    EXPECT_EQ( std::string( buffer, 100 ), original.substr( 0, 100 ) );

    // skip counts from where the last read ended: 100 - 50 = 50.
    stream.skip( -50 );
    EXPECT_EQ( stream.tell(), 50 );
    ASSERT_EQ( stream.read( buffer, 10 ), 10 );
    EXPECT_EQ( std::string( buffer, 10 ), original.substr( 50, 10 ) );

    // The block's end is still inside it.
    stream.seek( 512 );
    EXPECT_EQ( stream.tell(), 512 );

    // Outside the block the file is read again.
    stream.seek( 600 );
    EXPECT_EQ( stream.tell(), 600 );
    // Position 600 held 98, the letter b, before the overwrite, so an X here can come only from a
    // fresh read.
    ASSERT_EQ( stream.read( buffer, 10 ), 10 );
    EXPECT_EQ( std::string( buffer, 10 ), std::string( 10, 'X' ) );
}

TEST_F( FileStreamFixture, PositionsBeyondTheEndReadNothing )
{
    Tovik::FileStream stream( folder.path( "data.bin" ) );
    char buffer[100];
    ASSERT_EQ( stream.read( buffer, 100 ), 100 );

    stream.skip( 2000 );
    EXPECT_EQ( stream.tell(), 2100 );
    // eof is true just where the position equals the size: 1000 gives true, 1001 and 2100 give
    // false, though a read there returns 0 bytes.
    EXPECT_FALSE( stream.eof() );
    EXPECT_EQ( stream.read( buffer, 100 ), 0 );

    stream.seek( 1000 );
    EXPECT_TRUE( stream.eof() );
    stream.seek( 1001 );
    EXPECT_FALSE( stream.eof() );

    stream.skip( -1001 );
    EXPECT_EQ( stream.tell(), 0 );
    ASSERT_EQ( stream.read( buffer, 3 ), 3 );
    EXPECT_EQ( buffer[2], 2 );
}

TEST_F( FileStreamFixture, RefusesPositionsOutsideThirtyTwoBits )
{
    Tovik::FileStream stream( folder.path( "data.bin" ) );
    stream.seek( 700 );

    // One below zero, one above the largest signed 32-bit value, and one whose low 32 bits are 10:
    // if it were cut down instead of refused, the stream would land on position 10.
    for( long long position : { -1LL, 0x80000000LL, 0x100000000LL + 10 } )
    {
        stream.seek( position );
        EXPECT_EQ( stream.tell(), 700 ) << position;
    }

    // The sum is what counts for skip: 700 - 701 is -1, and 700 + 0x80000000 is past the 32-bit
    // limit. Both leave the position as it was.
    stream.skip( -701 );
    EXPECT_EQ( stream.tell(), 700 );
    stream.skip( 0x80000000LL );
    EXPECT_EQ( stream.tell(), 700 );

    char c = 0;
    ASSERT_EQ( stream.read( &c, 1 ), 1 );
    // 700 % 251 is 198, which turns negative where char is signed, so both sides must be char to
    // compare equal.
    EXPECT_EQ( c, static_cast<char>( 700 % 251 ) );
}

TEST_F( FileStreamFixture, InvalidStreamsReadNothing )
{
    folder.makeFolder( "Folder" );
    // A folder is in the list because Linux lets one be opened read-only, so an open that succeeds
    // does not yet prove a readable file.
    for( const std::string & name : { std::string(), folder.path( "missing.bin" ), folder.path( "Folder" ) } )
    {
        Tovik::FileStream stream( name );
        EXPECT_FALSE( stream.isValid() ) << name;
        EXPECT_EQ( stream.size(), 0 ) << name;
        char buffer[4];
        EXPECT_EQ( stream.read( buffer, 4 ), 0 ) << name;
        EXPECT_TRUE( stream.eof() ) << name;
    }
}

TEST_F( FileStreamFixture, ReopensForAnotherFile )
{
    folder.write( "small.txt", "abc" );
    Tovik::FileStream stream( folder.path( "data.bin" ) );
    char buffer[8];
    ASSERT_EQ( stream.read( buffer, 8 ), 8 );

    // Opening again must drop the old size, the position 8 and the buffered bytes, or the next
    // read would go on in data.bin.
    ASSERT_TRUE( stream.open( folder.path( "small.txt" ) ) );
    EXPECT_EQ( stream.size(), 3 );
    EXPECT_EQ( stream.tell(), 0 );
    ASSERT_EQ( stream.read( buffer, 8 ), 3 );
    EXPECT_EQ( std::string( buffer, 3 ), "abc" );

    stream.close();
    EXPECT_FALSE( stream.isValid() );
    EXPECT_EQ( stream.read( buffer, 8 ), 0 );
}
