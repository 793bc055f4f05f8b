#include "systems/files_win32/FileStreamOutStream.h"

#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST( FileStreamOutStream, WritesBytesAndNumbers )
{
    TovikTest::TempFolder folder;
    const std::string path = folder.path( "out.txt" );
    folder.write( "out.txt", "old content that must go" );

    {
        Tovik::FileStreamOutStream stream;
        ASSERT_TRUE( stream.open( path.c_str(), false ) );

        Tovik::OutStreamInterface & out = stream;
        out.write( -42 );
        out.write( std::string( " " ) );
        out.write( 0.5f );
        out.write( std::string( " " ) );
        out.write( 1234567.0f );
        out.write( std::string( " " ) );
        out.write( 0 );
        out.write( "\r\nraw\n", 6 );
        out.write( std::string( "\xd0\x9f" ) );
        out.flush();
        EXPECT_EQ( TovikTest::TempFolder::readFile( path ), "-42 0.5 1.23457e+06 0\r\nraw\n\xd0\x9f" );
    }
}

TEST( FileStreamOutStream, FailsWhereNoFileCanBeMade )
{
    TovikTest::TempFolder folder;
    folder.makeFolder( "Folder" );

    for( const std::string & path : { folder.path( "missing/out.txt" ), folder.path( "Folder" ) } )
    {
        Tovik::FileStreamOutStream stream;
        EXPECT_FALSE( stream.open( path.c_str(), true ) ) << path;
        // Writing to a failed stream is harmless.
        stream.write( 1 );
        stream.flush();
    }
}

TEST( FileStreamOutStream, ReportsAWriteTheSystemRefuses )
{
    // /dev/full takes the open and refuses every byte, as a full disk does.
    Tovik::FileStreamOutStream stream;
    ASSERT_TRUE( stream.open( "/dev/full", true ) );

    Tovik::OutStreamInterface & out = stream;
    EXPECT_TRUE( out.write( "", 0 ) );
    EXPECT_FALSE( out.write( "abc", 3 ) );
    // Once failed, always failed: the file is short whatever comes after.
    EXPECT_FALSE( out.write( "", 0 ) );
    EXPECT_FALSE( stream.close() );
}

TEST( FileStreamOutStream, GatheredTextThatFailsIsReportedByTheNextWriteAndByClose )
{
    struct Case
    {
        const char * what;
        // Ends with the gathered text handed to the system, or not.
        bool flush;
    };
    const Case cases[] = { { "seen at flush", true }, { "seen at close", false } };
    for( const Case & c : cases )
    {
        Tovik::FileStreamOutStream stream;
        ASSERT_TRUE( stream.open( "/dev/full", true ) );
        Tovik::OutStreamInterface & out = stream;
        out.write( std::string( "[Account]\n" ) );
        out.write( 12 );
        out.write( 0.25f );
        if( c.flush )
        {
            out.flush();
            EXPECT_FALSE( out.write( "", 0 ) ) << c.what;
        }
        EXPECT_FALSE( stream.close() ) << c.what;
    }
}

TEST( FileStreamOutStream, GathersTextAndNumbersButWritesBytesThrough )
{
    TovikTest::TempFolder folder;
    const std::string path = folder.path( "out.ini" );
    Tovik::FileStreamOutStream stream;
    ASSERT_TRUE( stream.open( path.c_str(), false ) );
    Tovik::OutStreamInterface & out = stream;

    // Text and numbers wait for a flush...
    out.write( std::string( "Volume=" ) );
    out.write( 7 );
    out.write( std::string( " " ) );
    out.write( 0.5f );
    EXPECT_EQ( TovikTest::TempFolder::readFile( path ), "" );
    out.flush();
    EXPECT_EQ( TovikTest::TempFolder::readFile( path ), "Volume=7 0.5" );

    // ...bytes, which callers check, reach the file at once, after them.
    out.write( std::string( "\n" ) );
    EXPECT_TRUE( out.write( "raw", 3 ) );
    EXPECT_EQ( TovikTest::TempFolder::readFile( path ), "Volume=7 0.5\nraw" );

    // Much text goes on its own, in order.
    const std::string line( 1000, 'x' );
    for( int i = 0; i != 100; ++i )
    {
        out.write( line );
    }
    EXPECT_GE( TovikTest::TempFolder::readFile( path ).size(), 64u * 1024u );
    EXPECT_TRUE( stream.close() );
    EXPECT_EQ( TovikTest::TempFolder::readFile( path ), "Volume=7 0.5\nraw" + std::string( 100000, 'x' ) );

    // Closed, it writes nothing more and says so.
    EXPECT_FALSE( out.write( "late", 4 ) );
    out.write( std::string( "late" ) );
    out.flush();
    EXPECT_EQ( TovikTest::TempFolder::readFile( path ).size(), 16u + 100000u );
}
