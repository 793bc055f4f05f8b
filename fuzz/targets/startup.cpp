// The start-up chain as the program runs it: "application.xml" (the bytes
// before the input's first zero byte) names the base folder and the game
// file, which holds the rest of the input (as "Game.ini" at the root and in
// "Data/"); the game file names its resource lists, one of which
// ("Data/Resources.xml") declares the sample pack. Application reads them
// through the real game, resource and scene managers and codecs, over the
// shell's fakes of the platform systems, then opens its window and starts
// the game; no interpreter is started (the game goes on without its
// personality and cursor).

#include "application/Application.h"
#include "application/ApplicationSubsystems.h"
#include "fuzz/support/SampleFiles.h"
#include "tests/application/shell/unit/ShellFakes.h"

#include "foundation/Resolution.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_resourceList =
        "<Resources><Scenes Path=\"Scenes\"><Menu/></Scenes><Arrows Path=\"Arrows\"><Default/></Arrows>"
        "<Entities Path=\"Entities\"><Hero/></Entities><Resource Path=\"Packs\"><Images/></Resource>"
        "<Scripts Path=\"Scripts\"/><Text Path=\"texts.xml\"/></Resources>";

    void s_addSamples( TovikTest::FakeFileSystem & _files )
    {
        for( const TovikFuzz::SampleFile & sample : TovikFuzz::sampleImages() )
        {
            _files.addFile( "Data/img/" + sample.name, sample.bytes );
        }
        _files.addFile( "Data/Resources.xml", s_resourceList );
        _files.addFile( "Data/Packs/Images.resource", TovikFuzz::samplePack() );
        _files.addFile( "Data/texts.xml", TovikFuzz::sampleTexts() );
        _files.addFile( "Data/fonts/sample.fontdef", TovikFuzz::sampleFontdef() );
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    const std::string input( reinterpret_cast<const char *>( _data ), _size );
    const std::string::size_type split = input.find( '\0' );
    const std::string application = input.substr( 0, split );
    const std::string game = split != std::string::npos ? input.substr( split + 1 ) : std::string();

    ShellTest::FakeWorld world;
    world.addApplicationFile( application );
    world.fileSystem.addFile( "Game.ini", game );
    world.fileSystem.addFile( "Data/Game.ini", game );
    s_addSamples( world.fileSystem );

    // The program's managers, codecs and game over the shell's fakes of the
    // platform systems; no interpreter.
    Tovik::ApplicationSubsystems subsystems = Tovik::engineSubsystems();
    const Tovik::ApplicationSubsystems fakes = world.subsystems();
    subsystems.logSystem = fakes.logSystem;
    subsystems.fileSystem = fakes.fileSystem;
    subsystems.inputSystem = fakes.inputSystem;
    subsystems.inputWindow = nullptr;
    subsystems.particleSystem = fakes.particleSystem;
    subsystems.physicSystem2D = fakes.physicSystem2D;
    subsystems.renderSystem = fakes.renderSystem;
    subsystems.soundSystem = fakes.soundSystem;
    subsystems.scriptEngine = Tovik::ApplicationSubsystems::Service();
    subsystems.initScriptEngine = nullptr;

    ShellTest::RecordingPlatform platform( world.journal );
    {
        Tovik::Application app( &platform, std::string(), true, subsystems );
        app.initializeLogSystem();
        if( app.initialize( "application.xml", std::string(), false ) == true )
        {
            app.setDesktopResolution( Tovik::Resolution( 1024, 768 ) );
            static int s_window;
            if( app.createRenderWindow( &s_window ) == true )
            {
                app.initGame();
            }
        }
    }
    return 0;
}
