/*
 * Feeds small texts to the configuration reader and checks which sections, keys and values come
 * out. Most tests go through a helper that loads a text from a memory stream with the usual
 * separators; the later ones call load directly to see what a second load, a null stream or a
 * missing file does to settings already held. Loading by name depends on a file system registered
 * in Holder, which the last test sets up and takes away again.
 */
#include "foundation/ConfigFile.h"

#include "foundation/Holder.h"

#include "interfaces/FileSystemInterface.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovik::ConfigFile;
using TovikTest::MemoryDataStream;

namespace
{
    // A space is not in the set: it is trimmed around keys and values but does not split them, so
    // "word 42" is no setting.
    const std::string s_separators = "\t:=";

    ConfigFile::TVectorKeyValue pairs( std::initializer_list<ConfigFile::TKeyValue> _list )
    {
        return ConfigFile::TVectorKeyValue( _list );
    }

    // The stream dies when this returns, so the settings must not depend on it afterwards. EXPECT
    // is used because the ASSERT macros return without a value and cannot stand in a function that
    // returns one.
    ConfigFile loaded( const std::string & _text )
    {
        ConfigFile config;
        MemoryDataStream stream( _text );
        EXPECT_TRUE( config.load( &stream, s_separators ) );
        return config;
    }
}

TEST( ConfigFile, Utf8SignatureIsSkippedAndOtherFirstBytesAreRead )
{
    // If the three signature bytes stayed, they would stand before the bracket, the header would
    // not be recognised and Title would be missing from GAME.
    ConfigFile withSignature = loaded( "\xEF\xBB\xBF[GAME]\nTitle=Tovik\n" );
    EXPECT_EQ( withSignature.getSetting( "Title", "GAME" ), "Tovik" );

    // Two of the three signature bytes are text like any other.
    ConfigFile partial = loaded( "\xEF\xBBKey=1\n" );
    EXPECT_EQ( partial.getSetting( "\xEF\xBBKey", "" ), "1" );

    ConfigFile plain = loaded( "A=1\n" );
    EXPECT_EQ( plain.getSetting( "A", "" ), "1" );

    // The text is shorter than the signature, so looking for it must cope with a stream that ends
    // early. Loading succeeds, but a line without a separator gives no setting.
    ConfigFile tiny = loaded( "A" );
    EXPECT_TRUE( tiny.getSettings( "" ).empty() );
}

TEST( ConfigFile, SectionsCollectTheirLinesAndRepeatedHeadersJoin )
{
    // Lines before the first header belong to the section with the empty name, and [] returns to
    // it. A second [GAME] adds to the first. Section names are taken exactly as written between
    // the brackets, inner spaces and letter case included.
    ConfigFile config = loaded(
        "Before=first\n"
        "[GAME]\n"
        "Title=Tovik\n"
        "[ACCOUNTS]\n"
        "Account=Player\n"
        "[GAME]\n"
        "Width=800\n"
        "[]\n"
        "Empty=named by brackets alone\n"
        "[ Spaced ]\n"
        "S=1\n"
        "[game]\n"
        "Title=lower\n" );

    EXPECT_EQ( config.getSettings( "" ), pairs( { { "Before", "first" }, { "Empty", "named by brackets alone" } } ) );
    EXPECT_EQ( config.getSettings( "GAME" ), pairs( { { "Title", "Tovik" }, { "Width", "800" } } ) );
    EXPECT_EQ( config.getSetting( "Account", "ACCOUNTS" ), "Player" );
    EXPECT_EQ( config.getSetting( "S", " Spaced " ), "1" );
    EXPECT_EQ( config.getSetting( "S", "Spaced" ), "" );
    EXPECT_EQ( config.getSetting( "Title", "game" ), "lower" );
    EXPECT_EQ( config.getSetting( "title", "GAME" ), "" );
    EXPECT_EQ( config.getSetting( "Title", "MISSING" ), "" );
}

TEST( ConfigFile, SettingLines )
{
    struct Case
    {
        const char * line;
        const char * key;
        const char * value;
    };

    // Separators and blanks that directly follow the first separator are skipped with it: in "Key
    // :=  Value" the colon ends the key, then the equals sign and the spaces go. In "D:\data=x"
    // the colon comes first, so the key is D and the equals sign stays in the value. "[Open=1" has
    // no closing bracket and is read as a setting.
    const Case cases[] = {
        { "Key=Value", "Key", "Value" },
        { "Key==Value", "Key", "Value" },
        { "Key :=  Value", "Key", "Value" },
        { "Key\tValue", "Key", "Value" },
        { "Key:Value", "Key", "Value" },
        { "Key=", "Key", "" },
        { "Key :", "Key", "" },
        { "  Key = a b c  ", "Key", "a b c" },
        // The first separator decides; later ones belong to the value.
        { "Path = D:\\data", "Path", "D:\\data" },
        { "D:\\data=x", "D", "\\data=x" },
        { "Url=http://host", "Url", "http://host" },
        { "=orphan", "", "orphan" },
        { "Text=a # not a comment", "Text", "a # not a comment" },
        { "[Open=1", "[Open", "1" },
    };

    for( const Case & c : cases )
    {
        ConfigFile config = loaded( std::string( c.line ) + "\n" );

        // Comparing the whole list also fails when a line yields an additional pair, which a
        // lookup of one key would miss.
        EXPECT_EQ( config.getSettings( "" ), pairs( { { c.key, c.value } } ) ) << c.line;
    }
}

TEST( ConfigFile, CommentsBlankLinesAndLinesWithoutSeparatorAreSkipped )
{
    // A comment mark counts only as the first character after blanks. The tab before @tabbed is
    // also a separator, so leading blanks must go before the line is split, or it would be stored
    // under an empty key. The carriage return after "Kept=yes" is trimmed from the value.
    ConfigFile config = loaded(
        "# comment=1\n"
        "@ also=1\n"
        "   # indented=1\n"
        "\t@tabbed=1\n"
        "\n"
        "   \t \r\n"
        "word 42\n"
        "middle # no separator\n"
        "[Unclosed\n"
        "Kept=yes\r\n"
        "Last=no line break" );

    EXPECT_EQ( config.getSettings( "" ), pairs( { { "Kept", "yes" }, { "Last", "no line break" } } ) );
    // Without its closing bracket the line opens no section, which is why Kept stays in the
    // unnamed one.
    EXPECT_TRUE( config.getSettings( "Unclosed" ).empty() );
}

TEST( ConfigFile, RepeatedKeysKeepFileOrder )
{
    ConfigFile config = loaded(
        "[GAME]\n"
        "ResourceFile=Game/first.xml\n"
        "Title=T\n"
        "ResourceFile=Game/second.xml\n"
        "Alpha=A\n"
        "Zeta=Z\n" );

    EXPECT_EQ( config.getSetting( "ResourceFile", "GAME" ), "Game/first.xml" );

    const ConfigFile::TVectorValues both = { "Game/first.xml", "Game/second.xml" };
    EXPECT_EQ( config.getMultiSetting( "ResourceFile", "GAME" ), both );
    EXPECT_TRUE( config.getMultiSetting( "Missing", "GAME" ).empty() );
    EXPECT_TRUE( config.getMultiSetting( "ResourceFile", "MISSING" ).empty() );

    // The full list comes sorted by key, so Alpha moves to the front; equal keys keep the order
    // they had in the text.
    EXPECT_EQ( config.getSettings( "GAME" ), pairs( {
        { "Alpha", "A" },
        { "ResourceFile", "Game/first.xml" },
        { "ResourceFile", "Game/second.xml" },
        { "Title", "T" },
        { "Zeta", "Z" } } ) );
    EXPECT_TRUE( config.getSettings( "MISSING" ).empty() );
}

TEST( ConfigFile, NumbersAndFlags )
{
    struct Case
    {
        const char * value;
        unsigned int asUInt;
        int asInt;
        bool asBool;
    };

    // Reading stops at the first character that is no digit, so "12abc" is 12 and "yes" is 0. A
    // flag is true when the number is not zero, which makes "true" false. Too large a number keeps
    // its low 32 bits as unsigned, 99999999999 becoming 1215752191, but stops at the limit of int
    // as signed.
    const Case cases[] = {
        { "1", 1u, 1, true },
        { "0", 0u, 0, false },
        { "yes", 0u, 0, false },
        { "true", 0u, 0, false },
        { "-1", 4294967295u, -1, true },
        { "12abc", 12u, 12, true },
        { "", 0u, 0, false },
        { "+7", 7u, 7, true },
        { "2", 2u, 2, true },
        { "99999999999", 99999999999ull & 0xFFFFFFFFu, 2147483647, true },
        { "-99999999999", static_cast<unsigned int>( -99999999999ll ), -2147483647 - 1, true },
    };

    for( const Case & c : cases )
    {
        ConfigFile config = loaded( std::string( "[S]\nV=" ) + c.value + "\n" );

        EXPECT_EQ( config.getSettingUInt( "V", "S" ), c.asUInt ) << c.value;
        EXPECT_EQ( config.getSettingInt( "V", "S" ), c.asInt ) << c.value;
        EXPECT_EQ( config.getSettingBool( "V", "S" ), c.asBool ) << c.value;
    }

    // Nothing was ever loaded here: an absent section reads like the number 0.
    ConfigFile empty;
    EXPECT_EQ( empty.getSettingUInt( "V", "S" ), 0u );
    EXPECT_EQ( empty.getSettingInt( "V", "S" ), 0 );
    EXPECT_FALSE( empty.getSettingBool( "V", "S" ) );
}

TEST( ConfigFile, LoadReplacesEverythingAndNullStreamChangesNothing )
{
    ConfigFile config = loaded( "[A]\nx=1\n" );

    // The cast names the stream overload. It must fail before the old settings are dropped, as the
    // next check shows.
    EXPECT_FALSE( config.load( static_cast<Tovik::DataStreamInterface *>( nullptr ), s_separators ) );
    EXPECT_EQ( config.getSetting( "x", "A" ), "1" );

    MemoryDataStream second( "[B]\ny=2\n" );
    EXPECT_TRUE( config.load( &second, s_separators ) );
    EXPECT_EQ( config.getSetting( "x", "A" ), "" );
    EXPECT_EQ( config.getSetting( "y", "B" ), "2" );

    // Other separators: only what the caller names splits a line.
    MemoryDataStream third( "a=b;c\n" );
    // The separators belong to one load and are not remembered from the last, so the equals sign
    // is now part of the key.
    EXPECT_TRUE( config.load( &third, ";" ) );
    EXPECT_EQ( config.getSettings( "" ), pairs( { { "a=b", "c" } } ) );
}

TEST( ConfigFile, LoadByNameGoesThroughTheFileSystem )
{
    TovikTest::FakeFileSystem fileSystem;
    fileSystem.addFile( "Game.ini", "[GAME]\nTitle=Tovik\n" );
    // Holder keeps a plain pointer to this local object, so it has to be cleared before the test
    // returns. The checks in between are EXPECTs, which do not leave early and skip that.
    Tovik::Holder<Tovik::FileSystemInterface>::set( &fileSystem );

    ConfigFile config;
    EXPECT_TRUE( config.load( std::string( "Game.ini" ), s_separators ) );
    EXPECT_EQ( config.getSetting( "Title", "GAME" ), "Tovik" );
    // Zero open streams means load gave back the one it had opened.
    EXPECT_EQ( fileSystem.openStreamCount(), 0 );

    // A file that cannot be opened keeps what was loaded before.
    EXPECT_FALSE( config.load( std::string( "Missing.ini" ), s_separators ) );
    EXPECT_EQ( config.getSetting( "Title", "GAME" ), "Tovik" );
    EXPECT_EQ( fileSystem.openStreamCount(), 0 );

    // The failed attempt is listed too: each load asked the file system exactly once.
    const std::vector<std::string> opened = { "Game.ini", "Missing.ini" };
    EXPECT_EQ( fileSystem.openedNames(), opened );

    Tovik::Holder<Tovik::FileSystemInterface>::clear();

    // With no file system registered, loading by name fails and again leaves the settings as they
    // were.
    EXPECT_FALSE( config.load( std::string( "Game.ini" ), s_separators ) );
    EXPECT_EQ( config.getSetting( "Title", "GAME" ), "Tovik" );
}
