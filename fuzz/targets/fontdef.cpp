// A font's glyph table (the fontdef file a font resource names), read as
// the font compiles and drawn by text fields: with and without an outline,
// wrapped to a width and not, centred and not, over the sample images.

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzStage.h"

#include "resources/ResourceManager.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_pack =
        "<DataBlock>"
        "<Resource Name=\"Fuzz\" Type=\"ResourceFont\"><Fontdef Path=\"fonts/fuzz.fontdef\"/>"
        "<Image Path=\"img/rgba8.png\"/><OutlineImage Path=\"img/rgb8.png\"/></Resource>"
        "<Resource Name=\"Bare\" Type=\"ResourceFont\"><Fontdef Path=\"fonts/fuzz.fontdef\"/>"
        "<Image Path=\"img/grey.jpg\"/></Resource>"
        "</DataBlock>";

    // Text fields over both fonts: every printable ASCII character, Latin-1
    // and beyond, line breaks, and the settings that change the layout.
    const char * const s_fields[] = {
        "<Node Name=\"Wide\" Type=\"TextField\"><Font Name=\"Fuzz\"/>"
        "<Text Value=\" !&quot;#$%&amp;'()*+,-./0123456789:;&lt;=&gt;?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\"/>"
        "<Height Value=\"8\"/><Outline Value=\"1\"/><OutlineColor Value=\"0;0;0;1\"/></Node>",
        "<Node Name=\"Wrapped\" Type=\"TextField\"><Font Name=\"Fuzz\"/>"
        "<Text Value=\"Al l&#233;A &#1046;&#8364;&#x1F600; tab&#9;end&#10;second line&#13;&#10;third\"/>"
        "<MaxWidth Value=\"20\"/><CenterAlign Value=\"1\"/><CharOffset Value=\"1\"/><LineOffset Value=\"2\"/></Node>",
        ( "<Node Name=\"Plain\" Type=\"TextField\"><Font Name=\"Bare\"/><Text Value=\"A l A\"/>"
          "<Height Value=\"0\"/><RightAlign Value=\"1\"/><Outline Value=\"1\"/></Node>" ),
    };
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/fonts/fuzz.fontdef", std::string( reinterpret_cast<const char *>( _data ), _size ) );
    engine.addFile( "Game/fonts.xml", s_pack );
    engine.resources().loadResource( "Game/", "Fonts", "Game/fonts.xml" );

    TovikFuzz::FuzzStage stage( engine, "fuzz_fontdef" );
    for( const char * field : s_fields )
    {
        if( Tovik::Node * node = stage.sceneManager().createNodeFromXmlData( field ) )
        {
            stage.play( *node );
            node->destroy();
        }
    }
    return 0;
}
