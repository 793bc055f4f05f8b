// The game's resource location file, read as the game reads it at start-up:
// the game file names it, its blocks give the folders of scenes, arrows,
// entities, scripts, texts and packs, and every pack it declares is loaded
// (a pack "Images" in a folder "Packs" is there, with the sample pack in
// it). Then the paths the game answers for the names it declared.

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/SampleFiles.h"

#include "foundation/Holder.h"
#include "scene/Game.h"
#include "scene/Player.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_gameFile = "[GAME]\nTitle=Fuzz\nResourceFile=Game/resource.xml\n";

    // Names the corpus and dictionary declare.
    const char * const s_names[] = { "Images", "Main", "Default", "Hero", "Menu" };
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/Game.ini", s_gameFile );
    engine.addFile( "Game/Packs/Images.resource", TovikFuzz::samplePack() );
    engine.addFile( "Game/resource.xml", std::string( reinterpret_cast<const char *>( _data ), _size ) );

    {
        Tovik::Game game;
        if( game.loader( "Game/Game.ini" ) == true )
        {
            game.registerResources( "Game/" );

            for( const char * name : s_names )
            {
                game.getPathScene( name );
                game.getPathArrow( name );
                game.getPathEntity( name );
                game.getPathResource( name );
            }
            game.getResourceFilePaths();
            game.getModulePath();
        }
    }

    Tovik::Holder<Tovik::Player>::clear();
    return 0;
}
