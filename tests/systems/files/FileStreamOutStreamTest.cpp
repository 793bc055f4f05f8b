#include "systems/files_win32/FileStreamOutStream.h"

#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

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
}
