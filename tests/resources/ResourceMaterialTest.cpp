/*
 * Checks how a material resource turns its XML file into a packed colour and a texture pointer.
 * The tests declare a material through a helper that can also write its file, then ask the manager
 * for a reference, and that request is what sets the compile going. Afterwards they look at the
 * material, the log and the reference counts. The helpers and the test bodies share the fixture's
 * files, log and manager, and an image declared during set-up serves as the texture.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceMaterial.h"
#include "tests/support/ResourceCount.h"

#include <algorithm>

using Tovik::ResourceMaterial;

namespace
{
    class ResourceMaterialTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        // An empty _xml adds no file, so the material is declared on a path where nothing lies;
        // the test of failed parsing depends on that. Declaring does not compile: that waits for
        // the first getResource().
        ResourceMaterial * material( const std::string & _name, const std::string & _file, const std::string & _xml )
        {
            if( _xml.empty() == false )
            {
                m_files.addFile( "Data/" + _file, _xml );
            }
            return this->declare<ResourceMaterial>( "ResourceMaterial", _name, "<File Path=\"" + _file + "\"/>" );
        }

        int warnings( const std::string & _line ) const
        {
            // Held in one vector, so that begin() and end() belong to the same list. A line counts
            // only when it is equal as a whole.
            const std::vector<std::string> lines = this->logLines();
            return static_cast<int>( std::count( lines.begin(), lines.end(), _line ) );
        }

        void SetUp() override
        {
            ImageResourceFixture::SetUp();
            this->addPng( "Data/Images/stone.png", 4, 4 );
            this->declare<Tovik::ResourceImage>( "ResourceImageDefault", "Stone", "<File Path=\"Images/stone.png\"/>" );
        }
    };

    TEST_F( ResourceMaterialTest, AColourAloneGivesNoTextureAndThePackedColour )
    {
        ResourceMaterial * red = material( "Red", "red.material", "<Material><Color Value=\"1;0;0;0.5\"/></Material>" );
        ASSERT_NE( red, nullptr );
        // Before the first reference the colour is still opaque white, although the file says
        // otherwise.
        EXPECT_EQ( red->getMaterial().color, 0xFFFFFFFFu );
        ASSERT_EQ( m_manager->getResource( "Red" ), red );
        EXPECT_EQ( red->getFilename(), "red.material" );
        EXPECT_EQ( red->getMaterial().texture, nullptr );
        // Alpha is the top byte, followed by red, green and blue. Each part is scaled to 255 and
        // cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F.
        EXPECT_EQ( red->getMaterial().color, 0x7FFF0000u );

        // Any root, any depth; the last occurrence wins.
        ResourceMaterial * deep = material( "Deep", "deep.material"
            , "<Anything><Color Value=\"0;0;1;1\"/><Inner><Color Value=\"0;1;0;1\"/></Inner></Anything>" );
        ASSERT_EQ( m_manager->getResource( "Deep" ), deep );
        EXPECT_EQ( deep->getMaterial().color, 0xFF00FF00u );
    }

    TEST_F( ResourceMaterialTest, ItsTextureIsFrameZeroOfTheImageHeldUntilRelease )
    {
        ResourceMaterial * stone = material( "StoneMaterial", "stone.material"
            , "<Material><Texture Name=\"Stone\"/><Color Value=\"1;1;1;1\"/></Material>" );
        ASSERT_EQ( m_manager->getResource( "StoneMaterial" ), stone );
        Tovik::ResourceImage * image = m_manager->getResourceT<Tovik::ResourceImage>( "Stone" );
        ASSERT_NE( image, nullptr );
        EXPECT_EQ( stone->getMaterial().texture, image->getImage( 0 ) );
        EXPECT_NE( stone->getMaterial().texture, nullptr );
        // The material's reference and this test's.
        EXPECT_EQ( image->countReference(), 2u );
        // Releasing the material's one reference also gives back the one it held on the image, so
        // the count falls from 2 to 1 and the texture pointer is cleared.
        m_manager->releaseResource( stone );
        EXPECT_EQ( image->countReference(), 1u );
        EXPECT_EQ( stone->getMaterial().texture, nullptr );
        m_manager->releaseResource( image );
    }

    TEST_F( ResourceMaterialTest, AFileThatCannotBeParsedFailsTheCompileUntilItIsMended )
    {
        const std::string missingLine = "Warning: Parse material xml failed \"missing.material\". Can't compile material";
        ResourceMaterial * missing = material( "Missing", "missing.material", "" );
        EXPECT_EQ( m_manager->getResource( "Missing" ), nullptr );
        EXPECT_EQ( warnings( missingLine ), 1 );
        // A failure is not remembered: each new reference parses again, which is why the same line
        // is logged a second time.
        EXPECT_EQ( m_manager->getResource( "Missing" ), nullptr );
        EXPECT_EQ( warnings( missingLine ), 2 );
        EXPECT_FALSE( missing->isCompile() );

        // Color is opened but not closed, so the end tag of Material does not match it.
        material( "Broken", "broken.material", "<Material><Color Value=\"1;0;0;1\"></Material>" );
        EXPECT_EQ( m_manager->getResource( "Broken" ), nullptr );
        EXPECT_TRUE( logged( "Warning: Parse material xml failed \"broken.material\". Can't compile material" ) );

        // Once the file says something sound, the next reference compiles.
        m_files.addFile( "Data/missing.material", "<Material/>" );
        EXPECT_EQ( m_manager->getResource( "Missing" ), missing );
        // With no Color element the material stays white.
        EXPECT_EQ( missing->getMaterial().color, 0xFFFFFFFFu );
    }

    TEST_F( ResourceMaterialTest, ATextureThatIsNotThereLeavesNoTextureAnotherKindFailsTheCompile )
    {
        // A playlist under the name of a texture, and an image of no frame.
        this->declare<Tovik::ResourceReference>( "ResourcePlaylist", "Tunes", "<File Path=\"tunes.xml\"/>" );
        m_files.addFile( "Data/tunes.xml", "<Playlist/>" );
        this->declare<Tovik::ResourceReference>( "ResourceImageAtlas", "Empty", "" );

        struct Case
        {
            const char * texture;
            bool compiles;
            std::string line;
            // Level of the line: the manager's own is written in verbose mode only.
            int level;
        };
        const Case cases[] = {
            { "Nothing", true, "Warning: resource named \"Nothing\" does not exist", 2 },
            { "Empty", true, "", 0 },
            { "Tunes", false, "Warning: Material texture \"Tunes\" in \"OnTunes.material\" is not an image. Can't compile material", 0 },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.texture );
            const std::string name = std::string( "On" ) + c.texture;
            ResourceMaterial * on = material( name, name + ".material"
                , std::string( "<Material><Texture Name=\"" ) + c.texture + "\"/><Color Value=\"0;0;1;1\"/></Material>" );
            // Drops whatever was logged up to the declaration, so that the comparison below sees
            // the lines of this compile alone.
            m_log.clear();

            EXPECT_EQ( m_manager->getResource( name ) != nullptr, c.compiles );
            EXPECT_EQ( on->isCompile(), c.compiles );
            EXPECT_EQ( on->getMaterial().texture, nullptr );
            if( c.compiles )
            {
                EXPECT_EQ( on->getMaterial().color, 0xFF0000FFu );
            }

            std::vector<std::string> lines;
            if( c.line.empty() == false )
            {
                lines.push_back( c.line );
            }
            // The whole log is compared, so an image without frames must compile without a single
            // line.
            EXPECT_EQ( this->logLines(), lines );
            if( c.line.empty() == false )
            {
                // Asked only where a line is expected, because back() needs a list that is not
                // empty.
                EXPECT_EQ( m_log.written().back().level, c.level );
            }

            // Whatever the name held is given back with the material, or at
            // once when the material refused it.
            if( c.compiles )
            {
                // A refused material handed out no reference, so there is only something to
                // release after a compile that took.
                m_manager->releaseResource( on );
            }
            for( const char * held : { "Tunes", "Empty" } )
            {
                // Both names are checked in every round, so a reference left over from an earlier
                // case would show up too.
                EXPECT_EQ( TovikTest::countedReferences( *m_manager, held ), 0u ) << held;
            }
        }
    }
}
