/*
 * Checks that an emitter container resource loads its particle file through the particle engine,
 * hands out texture images from its folder, and gives both back when it is released. SetUp loads
 * one pack whose four entries cover two good files, one file that holds no container and one path
 * with no file behind it. The tests take a resource by name, which compiles it, and then compare
 * the fake system's containers, the log lines and the reference counts. The particle engine sits
 * in a Holder slot, so it must be there before a compile and must outlive the resources that hold
 * its containers.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceEmitterContainer.h"
#include "resources/ResourceImageDefault.h"

#include "engine/ParticleEngine.h"
#include "foundation/Holder.h"
#include "tests/support/FakeParticleSystem.h"
#include "tests/support/ResourceCount.h"

#include <memory>

using Tovik::ResourceEmitterContainer;
using Tovik::ResourceImageDefault;
using TovikTest::FakeParticleSystem;

namespace
{
    // Two particle files in "Data/Particles/" with their textures in
    // "Data/Particles/Textures/", declared in the pack "Data/Particles.resource".
    class ResourceEmitterContainerTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            // The base comes first: loadPack below goes through the manager that it creates.
            ResourceFixture::SetUp();
            m_particles.reset( new Tovik::ParticleEngine( &m_system ) );
            Tovik::Holder<Tovik::ParticleEngine>::set( m_particles.get() );

            m_files.addFile( "Data/Particles/Fire.ptc", FakeParticleSystem::containerFile( { "Sparks", "Smoke" } ) );
            m_files.addFile( "Data/Particles/Water.ptc", FakeParticleSystem::containerFile( { "Drops" } ) );
            // This file can be opened but gives no container, while "Missing" in the pack has no
            // file at all. The two entries therefore fail at different steps and log different
            // lines.
            m_files.addFile( "Data/Particles/Broken.ptc", "no container" );
            this->addPng( "Data/Particles/Textures/Spark.png", 8, 8 );
            this->addPng( "Data/Particles/Textures/Smoke.png", 16, 16 );
            // The Other element of Fire must leave its file and folder paths as they are, which
            // the first test reads back. Broken and Missing need no Folder, as they fail before a
            // texture could be asked for.
            this->loadPack( "Data/Particles.resource", "Particles",
                "<DataBlock>"
                "<Resource Name=\"Fire\" Type=\"ResourceEmitterContainer\">"
                "<File Path=\"Particles/Fire.ptc\"/><Folder Path=\"Particles/Textures/\"/><Other Path=\"x\"/></Resource>"
                "<Resource Name=\"Water\" Type=\"ResourceEmitterContainer\">"
                "<File Path=\"Particles/Water.ptc\"/><Folder Path=\"Particles/Textures/\"/></Resource>"
                "<Resource Name=\"Broken\" Type=\"ResourceEmitterContainer\"><File Path=\"Particles/Broken.ptc\"/></Resource>"
                "<Resource Name=\"Missing\" Type=\"ResourceEmitterContainer\"><File Path=\"Particles/Missing.ptc\"/></Resource>"
                "</DataBlock>" );
            // Drops whatever loading the pack wrote, so that a test sees only the lines of its own
            // steps.
            m_log.clear();
        }

        void TearDown() override
        {
            // The resources give their containers back to the particle engine.
            m_services.reset();
            m_particles.reset();
            // The slot was given a bare pointer, so it is emptied when the engine goes; otherwise
            // it would keep pointing at a destroyed object.
            Tovik::Holder<Tovik::ParticleEngine>::clear();
            // The base resets m_services once more, which does nothing on a pointer that is
            // already empty.
            ResourceFixture::TearDown();
        }

        // Takes a reference, and the first reference compiles the resource. A null result means
        // the compile failed; a non-null one is given back with releaseResource.
        ResourceEmitterContainer * take( const std::string & _name )
        {
            return m_manager->getResourceT<ResourceEmitterContainer>( _name );
        }

        // Goes by name, so a test can also ask about a texture for which it has no pointer, such
        // as Plain.png.
        unsigned int count( const std::string & _name )
        {
            return TovikTest::countedReferences( *m_manager, _name );
        }

        // Declared before m_particles, so that it is destroyed after the engine that was built on
        // it.
        FakeParticleSystem m_system;
        std::unique_ptr<Tovik::ParticleEngine> m_particles;
    };

    TEST_F( ResourceEmitterContainerTest, ReadsItsFileAndFolderAndHoldsTheContainerWhileCompiled )
    {
        ResourceEmitterContainer * fire = this->take( "Fire" );
        ASSERT_NE( fire, nullptr );
        EXPECT_EQ( fire->getFilePath(), "Particles/Fire.ptc" );
        EXPECT_EQ( fire->getFolderPath(), "Particles/Textures/" );
        ASSERT_NE( fire->getContainer(), nullptr );
        // Container 0 is the first one the fake made; the resource has to hand out that very
        // object.
        EXPECT_EQ( m_system.container( 0 ), fire->getContainer() );
        EXPECT_EQ( m_system.container( 0 )->names, ( std::vector<std::string>{ "Sparks", "Smoke" } ) );
        EXPECT_TRUE( this->logLines().empty() );

        // This was the only reference, so the container goes back. The resource itself stays
        // registered, which is why fire can still be asked afterwards.
        m_manager->releaseResource( fire );
        EXPECT_EQ( fire->getContainer(), nullptr );
        EXPECT_TRUE( m_system.container( 0 )->released );
        // The whole list is compared, so a second release of the same container would show up as
        // an extra entry.
        EXPECT_EQ( m_system.calls, ( std::vector<std::string>{ "releaseContainer" } ) );
    }

    TEST_F( ResourceEmitterContainerTest, AFileThatGivesNoContainerFailsTheCompileWithTheEnginesLineFirst )
    {
        struct Case
        {
            const char * name;
            std::vector<std::string> lines;
        };
        // The engine's line has the full path with the category "Data/", the resource's line has
        // the path as the pack writes it. Whole vectors are compared, so the order of the two
        // lines counts as well.
        const Case cases[] = {
            { "Missing", { "ParticleEngine can't open file \"Data/Particles/Missing.ptc\"", "Image can't create container file \"Particles/Missing.ptc\"" } },
            { "Broken", { "ParticleEngine can't create emitter container \"Data/Particles/Broken.ptc\"", "Image can't create container file \"Particles/Broken.ptc\"" } },
        };
        for( const Case & c : cases )
        {
            m_log.clear();
            EXPECT_EQ( this->take( c.name ), nullptr ) << c.name;
            EXPECT_EQ( this->logLines(), c.lines ) << c.name;
        }

        // Without the particle engine there is no container either.
        Tovik::Holder<Tovik::ParticleEngine>::clear();
        m_log.clear();
        // Fire has a good file and was not taken before in this test, so a compile is really
        // tried. With the slot empty there is no engine to write a line, and only the resource's
        // own is left.
        EXPECT_EQ( this->take( "Fire" ), nullptr );
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{ "Image can't create container file \"Particles/Fire.ptc\"" } ) );
    }

    TEST_F( ResourceEmitterContainerTest, TextureImagesAreTakenOncePerNameAndGivenBackAtTheRelease )
    {
        ResourceEmitterContainer * fire = this->take( "Fire" );
        ResourceEmitterContainer * water = this->take( "Water" );
        ASSERT_TRUE( fire != nullptr && water != nullptr );
        const std::string key = "Data/Particles/Textures/Spark.png";

        // Two emitters of one container ask for the same texture: one image,
        // counted once.
        ResourceImageDefault * spark = fire->getRenderImage( "Spark.png" );
        ASSERT_NE( spark, nullptr );
        EXPECT_EQ( fire->getRenderImage( "Spark.png" ), spark );
        EXPECT_EQ( spark->getName(), key );
        // The image's category is the whole texture folder, and adding "Spark.png" to it gives the
        // name it is registered under.
        EXPECT_EQ( spark->getFactoryParams().category, "Data/Particles/Textures/" );
        EXPECT_EQ( spark->getCount(), 1u );
        EXPECT_EQ( this->image( key ), spark->getImage( 0 ) );
        EXPECT_EQ( this->count( key ), 1u );

        // A second container of the same folder shares it, counting it once more.
        EXPECT_EQ( water->getRenderImage( "Spark.png" ), spark );
        EXPECT_EQ( this->count( key ), 2u );
        ResourceImageDefault * smoke = fire->getRenderImage( "Smoke.png" );
        ASSERT_NE( smoke, nullptr );
        EXPECT_NE( smoke, spark );

        // A texture that fails is null now and until the release, tried once.
        m_log.clear();
        EXPECT_EQ( fire->getRenderImage( "Gone.png" ), nullptr );
        // The number of lines a failure writes is left open; what matters is that asking again
        // adds none.
        const std::size_t failedLines = this->logLines().size();
        EXPECT_GT( failedLines, 0u );
        EXPECT_EQ( fire->getRenderImage( "Gone.png" ), nullptr );
        EXPECT_EQ( this->logLines().size(), failedLines );

        // The release gives back what the container took; the images stay
        // registered, and the next compile takes them again.
        m_manager->releaseResource( fire );
        // Spark falls from 2 to 1 because water still counts it. Smoke was taken by fire alone and
        // falls to 0.
        EXPECT_EQ( this->count( key ), 1u );
        EXPECT_EQ( this->count( "Data/Particles/Textures/Smoke.png" ), 0u );
        m_manager->releaseResource( water );
        EXPECT_EQ( this->count( key ), 0u );
        // With its last reference gone the image resource also lets go of its hold in the render
        // system, though it stays registered under its name.
        EXPECT_EQ( this->holds( key ), 0 );

        fire = this->take( "Fire" );
        ASSERT_NE( fire, nullptr );
        m_log.clear();
        EXPECT_EQ( fire->getRenderImage( "Spark.png" ), spark );
        EXPECT_EQ( this->count( key ), 1u );
        // Nothing new is registered: the manager keeps the image it has
        // and says so.
        EXPECT_TRUE( this->logged( "Warning: Duplicate resource name \"" + key + "\" in group \"\"" ) );
        m_manager->releaseResource( fire );
    }

    TEST_F( ResourceEmitterContainerTest, AResourceOfAnotherKindUnderTheNameIsGivenBackAtOnce )
    {
        // The file exists, so the null further down comes from the kind of the resource and not
        // from a missing texture.
        this->addPng( "Data/Particles/Textures/Plain.png", 2, 2 );
        // Takes the exact name the texture would be registered under, so the lookup finds a
        // resource, but a container instead of an image.
        ASSERT_NE( m_manager->createResourceFromXml(
            "<Resource Name=\"Data/Particles/Textures/Plain.png\" Type=\"ResourceEmitterContainer\"><File Path=\"Particles/Fire.ptc\"/></Resource>" ), nullptr );
        ResourceEmitterContainer * fire = this->take( "Fire" );
        ASSERT_NE( fire, nullptr );
        // The name is a container's, so no image comes of it and the
        // container counts nothing.
        EXPECT_EQ( fire->getRenderImage( "Plain.png" ), nullptr );
        EXPECT_EQ( this->count( "Data/Particles/Textures/Plain.png" ), 0u );
        m_manager->releaseResource( fire );
    }
}
