// Ini files: the game file as the game reads it (tab, colon or equals
// between key and value), then every kind of lookup on what was read.

#include "foundation/ConfigFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryDataStream.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikTest::LogCapture log;

    TovikTest::MemoryDataStream stream( _data, _size );

    Tovik::ConfigFile config;
    config.load( &stream, "\t:=" );

    for( const char * section : { "GAME", "" } )
    {
        for( const Tovik::ConfigFile::TKeyValue & setting : config.getSettings( section ) )
        {
            config.getSettingUInt( setting.first, section );
            config.getSettingInt( setting.first, section );
            config.getSettingBool( setting.first, section );
            config.getMultiSetting( setting.first, section );
        }
    }
    config.getSetting( "Title", "GAME" );
    config.getMultiSetting( "ResourceFile", "GAME" );

    return 0;
}
