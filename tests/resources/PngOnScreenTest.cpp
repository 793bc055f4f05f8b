#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceImage.h"

#include "engine/RenderObject.h"
#include "foundation/Resolution.h"

#include <string>
#include <vector>

namespace
{
    // The road of one image: a pack names it, a reference compiles it (the
    // PNG decoded by the engine's decoder into a texture of the render
    // system), a frame draws it, the last reference gives it back.
    class PngOnScreenTest
        : public TovikTest::ResourceFixture
    {
    };

    TEST_F( PngOnScreenTest, APackImageIsDecodedOnFirstReferenceDrawnAndFreedOnLast )
    {
        // 3 x 2 pixels, red, green, blue, alpha each, all different.
        const std::vector<unsigned char> rgba = {
            255, 0, 0, 255,    0, 255, 0, 128,    0, 0, 255, 0,
            1, 2, 3, 4,        100, 150, 200, 250, 7, 77, 177, 17,
        };
        const std::string png = TovikTest::makePngRGBA( 3, 2, rgba );
        ASSERT_FALSE( png.empty() );
        m_files.addFile( "Game/img/hero.png", png );

        this->loadPack( "Game/Sprites.resource", "Sprites", R"(<?xml version="1.0" encoding="UTF-8"?>
<DataBlock>
  <Resource Name="Hero" Type="ResourceImageDefault">
    <File Path="img/hero.png"/>
  </Resource>
</DataBlock>)" );

        // Declared, not compiled: nothing is decoded yet.
        EXPECT_EQ( m_render.imageCount(), 0u );
        EXPECT_EQ( m_render.count( "loadImage" ), 0u );

        Tovik::ResourceImage * hero = m_manager->getResourceT<Tovik::ResourceImage>( "Hero" );
        ASSERT_NE( hero, nullptr );
        EXPECT_EQ( hero->countReference(), 1u );
        EXPECT_EQ( m_render.count( "loadImage" ), 1u );

        TovikTest::RecordingImage * texture = this->image( "Game/img/hero.png" );
        ASSERT_NE( texture, nullptr );
        ASSERT_EQ( hero->getImage( 0 ), texture );
        EXPECT_EQ( texture->format(), Tovik::PF_A8R8G8B8 );
        EXPECT_EQ( texture->width(), 3u );
        EXPECT_EQ( texture->height(), 2u );
        EXPECT_EQ( hero->getSize( 0 ).x, 3.f );
        EXPECT_EQ( hero->getMaxSize( 0 ).y, 2.f );

        // Blue first, as the textures hold their pixels.
        std::vector<unsigned char> bgra;
        for( size_t i = 0; i != rgba.size(); i += 4 )
        {
            bgra.insert( bgra.end(), { rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3] } );
        }
        EXPECT_EQ( texture->pixels(), bgra );

        // A second reference takes the compiled resource as it is.
        EXPECT_EQ( m_manager->getResource( "Hero" ), hero );
        EXPECT_EQ( hero->countReference(), 2u );
        EXPECT_EQ( m_render.count( "loadImage" ), 1u );

        // Drawn as a sprite, the frame's image is the texture of the draw.
        ASSERT_TRUE( m_renderEngine->initialize() );
        m_renderEngine->setContentResolution( Tovik::Resolution( 64, 64 ) );
        ASSERT_TRUE( m_renderEngine->createRenderWindow( Tovik::Resolution( 64, 64 ), 32, false, nullptr, 0, 0 ) );

        Tovik::RenderObject * sprite = m_renderEngine->createRenderObject();
        sprite->vertices.resize( 4 );
        Tovik::RenderPass pass;
        pass.primitiveType = Tovik::PT_TRIANGLELIST;
        pass.indices = { 0, 1, 2, 2, 1, 3 };
        pass.textureStages = 1;
        pass.textureStage[0].image = hero;
        sprite->passes.push_back( pass );

        m_render.clearCalls();
        m_renderEngine->beginScene();
        m_renderEngine->renderObject( sprite );
        m_renderEngine->endScene();
        m_renderEngine->releaseRenderObject( sprite );

        ASSERT_EQ( m_render.draws().size(), 1u );
        EXPECT_EQ( m_render.draws()[0].textures[0], texture );

        // The last reference gives the texture back to the render system.
        m_manager->releaseResource( hero );
        EXPECT_EQ( this->holds( "Game/img/hero.png" ), 1 );
        m_manager->releaseResource( hero );
        EXPECT_EQ( hero->countReference(), 0u );
        EXPECT_FALSE( hero->isCompile() );
        EXPECT_EQ( m_render.freedImages(), ( std::vector<std::string>{ "Game/img/hero.png" } ) );
        EXPECT_EQ( m_files.openStreamCount(), 0 );

        // And the next reference decodes it again (the call log was
        // cleared before the frame).
        ASSERT_EQ( m_manager->getResource( "Hero" ), hero );
        EXPECT_EQ( m_render.count( "loadImage" ), 1u );
        EXPECT_EQ( this->image( "Game/img/hero.png" )->pixels(), bgra );

        EXPECT_TRUE( this->logLines().empty() ) << this->logLines().front();
    }

    TEST_F( PngOnScreenTest, BrokenPngFilesFailTheCompileCleanly )
    {
        const std::string png = TovikTest::makePngFilled( 8, 8 );

        struct Case
        {
            const char * name;
            std::string bytes;
        };

        const Case cases[] = {
            { "Game/empty.png", std::string() },
            { "Game/text.png", std::string( "not a png at all" ) },
            { "Game/cut.png", png.substr( 0, png.size() / 2 ) },
            { "Game/header.png", png.substr( 0, 12 ) },
        };

        std::string pack = "<DataBlock>";
        for( const Case & c : cases )
        {
            m_files.addFile( c.name, c.bytes );
            pack += std::string( "<Resource Name=\"" ) + c.name + "\" Type=\"ResourceImageDefault\"><File Path=\"" + ( c.name + 5 ) + "\"/></Resource>";
        }
        pack += "</DataBlock>";

        this->loadPack( "Game/Broken.resource", "Broken", pack );

        for( const Case & c : cases )
        {
            m_log.clear();
            EXPECT_EQ( m_manager->getResource( c.name ), nullptr ) << c.name;

            // The decoder's own lines come first; the resource's warning is last.
            ASSERT_FALSE( this->logLines().empty() ) << c.name;
            EXPECT_EQ( this->logLines().back(), std::string( "Warning: resource \"" ) + c.name + "\" can't load image file \"" + c.name + "\"" );
            EXPECT_EQ( m_files.openStreamCount(), 0 ) << c.name;
        }
    }
}
