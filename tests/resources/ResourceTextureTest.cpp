/*
 * Checks that a texture resource takes its image on the first reference, shares it with other
 * textures of the same path and drops it on release. Declaring a texture loads nothing. A texture
 * without a usable image still compiles, so getResource returning a resource does not mean that
 * getRenderTexture is non-null.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceTexture.h"

using Tovik::ResourceTexture;

namespace
{
    class ResourceTextureTest
        : public TovikTest::ImageResourceFixture
    {
    };

    TEST_F( ResourceTextureTest, LoadsOneImageAndAlwaysCompiles )
    {
        // The only image there is: b.png and c.png are named below but do not exist.
        this->addPng( "Data/tex/a.png", 4, 2 );

        ResourceTexture * one = this->declare<ResourceTexture>( "ResourceTexture", "One", "<File Path=\"tex/b.png\"/><File Path=\"tex/a.png\"/>" );
        ResourceTexture * two = this->declare<ResourceTexture>( "ResourceTexture", "Two", "<File Path=\"tex/a.png\"/>" );
        // It has a Path but no File element, so this texture ends up with no path at all.
        ResourceTexture * none = this->declare<ResourceTexture>( "ResourceTexture", "None", "<Other Path=\"tex/a.png\"/>" );
        ResourceTexture * missing = this->declare<ResourceTexture>( "ResourceTexture", "Missing", "<File Path=\"tex/c.png\"/>" );
        ASSERT_TRUE( one != nullptr && two != nullptr && none != nullptr && missing != nullptr );
        EXPECT_EQ( one->getRenderTexture(), nullptr );

        // A later File replaces the path; both share the one image.
        ASSERT_EQ( m_manager->getResource( "One" ), one );
        ASSERT_EQ( m_manager->getResource( "Two" ), two );
        EXPECT_EQ( one->getRenderTexture(), this->image( "Data/tex/a.png" ) );
        EXPECT_EQ( two->getRenderTexture(), one->getRenderTexture() );
        // One hold for each compiled texture; releasing the first leaves 1, and the image stays
        // for the second.
        EXPECT_EQ( this->holds( "Data/tex/a.png" ), 2 );

        m_manager->releaseResource( one );
        EXPECT_EQ( one->getRenderTexture(), nullptr );
        EXPECT_EQ( this->holds( "Data/tex/a.png" ), 1 );

        // Without a file, or with a missing one, the texture is null.
        m_log.clear();
        ASSERT_EQ( m_manager->getResource( "None" ), none );
        EXPECT_EQ( none->getRenderTexture(), nullptr );
        // No path means no attempt to load, hence no warning, unlike the missing file below.
        EXPECT_TRUE( this->logLines().empty() );

        ASSERT_EQ( m_manager->getResource( "Missing" ), missing );
        EXPECT_EQ( missing->getRenderTexture(), nullptr );
        // The load was tried and failed with one warning, yet the resource was handed out with a
        // null texture.
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{ "Warning: Image decoder for file \"Data/tex/c.png\" was not found" } ) );
    }
}
