/*
 * Checks how the engine makes entities whose type a game declares as a script class with an XML
 * description, both for a node in a scene's description and for a script that asks for one. Each
 * test writes its game to disk before start() loads it, then compares what the scripts noted in
 * sys.flow, so the order of the notes shows the order of the steps. The cases are a plain type,
 * one that destroys itself while loading, and types that contain themselves.
 */
#include "tests/bindings/GameFlowFixture.h"

#include "nodes/Entity.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    class EntityTypes
        : public GameFlowTest
    {
    protected:
        // A game of one scene, "@Yard", with the entity type "@Crate"
        // declared in the folder Entities: its module and description.
        void writeYard( const std::string & _sceneXml )
        {
            writeScene( "@Yard", "", _sceneXml );
            writeGame( "<@Yard/>", "def onInit():\n    Tovik.setCurrentScene('@Yard', False)\n    return True\n" );
            // Has to follow writeGame, which writes a Resources.xml of its own without an Entities
            // folder; in the other order @Crate would not be declared.
            write( "Resources.xml", "<Resources><Scripts Path=\"Scripts\"/><Scenes Path=\"Scenes\"><@Yard/></Scenes>"
                                    "<Arrows Path=\"Arrows\"><@Cursor/></Arrows><Entities Path=\"Entities\"><@Crate/></Entities></Resources>" );
            // The loader notes its position and whether the child Lid is there already, which
            // tells whether the description was applied before onLoader ran.
            write( "Entities/@Crate.py",
                "import sys, Tovik\n"
                "def xy(v):\n"
                "    return (Tovik.getVec2fX(v), Tovik.getVec2fY(v))\n"
                "class @Crate(Tovik.Entity):\n"
                "    def onLoader(self):\n"
                "        lid = self.getChildren('Lid', False)\n"
                "        sys.flow.append(('loader', self.getName(), xy(self.getLocalPosition()), lid is not None))\n"
                "    def onActivate(self):\n"
                "        sys.flow.append(('activate', self.getName(), xy(self.getLocalPosition())))\n" );
            write( "Entities/@Crate.xml", "<Entity><Transformation Value=\"1;0;0;1;5;6\"/><Node Name=\"Lid\" Type=\"Point\"/></Entity>" );
        }
    };

    TEST_F( EntityTypes, ScenesAndScriptsMakeADeclaredTypeWithItsDescription )
    {
        // The scene's own elements for the node come after the type's.
        writeYard( "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/>"
                   "<Node Name=\"First\" Type=\"@Crate\"><Transformation Value=\"1;0;0;1;70;80\"/></Node>"
                   "</Node></Scene>" );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        // While the loader runs, the entity still bears its type's name and the description's
        // position (5, 6). The scene's name First and its position (70, 80) are set later, but
        // before activation.
        EXPECT_EQ( flow(), "[('made', '@Yard'), ('loader', '@Crate', (5.0, 6.0), True), ('activate', 'First', (70.0, 80.0))]" );

        Tovik::Scene * yard = player().getCurrentScene();
        ASSERT_NE( nullptr, yard );
        Tovik::Entity * first = dynamic_cast<Tovik::Entity *>( yard->getNode( "First" ) );
        ASSERT_NE( nullptr, first );
        EXPECT_EQ( "Entity", first->getType() );

        // A script's entity reads the stored description too, then takes its
        // place and direction.
        ASSERT_TRUE( run( named( "e = Tovik.createEntity('@Crate', Tovik.vec2f(50, 60), Tovik.vec2f(0, 1))\n"
                                 "place = (Tovik.getVec2fX(e.getLocalPosition()), Tovik.getVec2fY(e.getLocalDirection()))\n" ).c_str() ) )
            << takeOutput();
        // Only the loader is noted: e has no parent and was not activated. The scene's notes are
        // gone because the earlier flow() cleared the list.
        EXPECT_EQ( flow(), "[('loader', '@Crate', (5.0, 6.0), True)]" );
        EXPECT_EQ( value( "(place, e.getParent())" ), "((50.0, 1.0), None)" );
        ASSERT_TRUE( run( "e.destroy()\n" ) );
    }

    TEST_F( EntityTypes, AnEntityThatItsLoaderDestroysIsNotHandedOn )
    {
        // "@Gone" destroys itself when its description has loaded: neither
        // the scene nor a script gets it, and nothing reaches what is gone.
        writeYard( "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/>"
                   "<Node Name=\"First\" Type=\"@Gone\"/></Node></Scene>" );
        // Replaces the list from writeYard, so that @Gone is the declared type and @Crate no
        // longer is.
        write( "Resources.xml", "<Resources><Scripts Path=\"Scripts\"/><Scenes Path=\"Scenes\"><@Yard/></Scenes>"
                                "<Arrows Path=\"Arrows\"><@Cursor/></Arrows><Entities Path=\"Entities\"><@Gone/></Entities></Resources>" );
        write( "Entities/@Gone.py",
            "import sys, Tovik\n"
            "class @Gone(Tovik.Entity):\n"
            "    def onLoader(self):\n"
            "        sys.flow.append(('loader', self.getName()))\n"
            "        self.destroy()\n" );
        write( "Entities/@Gone.xml", "<Entity/>" );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        Tovik::Scene * yard = player().getCurrentScene();
        ASSERT_NE( nullptr, yard );
        EXPECT_EQ( nullptr, yard->getNode( "First" ) );

        // Covers both ways a script makes an entity here, from the stored description and from one
        // passed as text; the loader destroys the entity in each.
        ASSERT_TRUE( run( named( "made = (Tovik.createEntity('@Gone', Tovik.vec2f(1, 2), Tovik.vec2f(1, 0)),\n"
                                 "        Tovik.createEntityFromXml('@Gone', '<Entity/>', Tovik.vec2f(1, 2), Tovik.vec2f(1, 0)))\n" ).c_str() ) )
            << takeOutput();
        EXPECT_EQ( value( "made" ), "(None, None)" );
        // flow() was not called before, so the list covers the whole test: one loader for the
        // scene's node and two for the script's calls.
        EXPECT_EQ( flow(), "[('made', '@Yard'), ('loader', '@Gone'), ('loader', '@Gone'), ('loader', '@Gone')]" );
    }
    TEST_F( EntityTypes, AnEntityWhoseDescriptionHoldsItsOwnTypeIsRefusedThere )
    {
        // "@Nest" holds a "@Nest", directly and through "@Ring": each would
        // make the next for ever. The inner one is refused with the line of
        // a type that cannot be made; the outer one is made without it.
        writeScene( "@Yard", "", "<Scene/>" );
        writeGame( "<@Yard/>", "def onInit():\n    return True\n" );
        write( "Resources.xml", "<Resources><Scripts Path=\"Scripts\"/><Scenes Path=\"Scenes\"><@Yard/></Scenes>"
                                "<Arrows Path=\"Arrows\"><@Cursor/></Arrows><Entities Path=\"Entities\"><@Nest/><@Ring/></Entities></Resources>" );
        for( const char * type : { "@Nest", "@Ring" } )
        {
            // The one-element tuple with its filter turns a missing child into an empty list, so
            // the note reads [] without Inner and ['Inner'] with it.
            write( std::string( "Entities/" ) + type + ".py",
                std::string( "import sys, Tovik\nclass " ) + type + "(Tovik.Entity):\n"
                "    def onLoader(self):\n"
                "        sys.flow.append(('loader', self.getName(), [c.getName() for c in (self.getChildren('Inner', False),) if c]))\n" );
        }
        write( "Entities/@Nest.xml", "<Entity><Node Name=\"Inner\" Type=\"@Nest\"/></Entity>" );
        write( "Entities/@Ring.xml", "<Entity><Node Name=\"Inner\" Type=\"@Nest\"/></Entity>" );
        ASSERT_TRUE( start() ) << takeOutput();
        flow();
        moduleLog().clear();

        // For @Ring the inner @Nest is made, as it is not inside another @Nest yet; only the @Nest
        // within that one is refused. The child loads first, so @Nest notes its empty list before
        // @Ring notes its Inner.
        const struct { const char * type; const char * flow; } cases[] = {
            { "@Nest", "[('loader', '@Nest', [])]" },
            { "@Ring", "[('loader', '@Nest', []), ('loader', '@Ring', ['Inner'])]" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.type );
            ASSERT_TRUE( run( named( std::string( "e = Tovik.createEntity('" ) + c.type + "', Tovik.vec2f(0, 0), Tovik.vec2f(1, 0))\n" ).c_str() ) )
                << takeOutput();
            EXPECT_EQ( value( "e is not None" ), "True" );
            EXPECT_EQ( flow(), c.flow );
            EXPECT_TRUE( logged( named( "Can't create entity \"@Nest\" (its description holds its own type)" ) ) );
            ASSERT_TRUE( run( "e.destroy()\n" ) );
            // Without this, the line logged for the first case would satisfy the check in the
            // second too, since both lines name @Nest.
            moduleLog().clear();
        }
    }
}
