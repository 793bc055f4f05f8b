/*
 * Tests ParticleEngine from loading a container file through creating emitters to reading their
 * particles. Files come from a fake file system behind a real FileEngine, and the fake particle
 * system records the calls and data it gets. The engine is given only the particle system; it
 * finds the file and log engines through Holder, so both must be set there before a container is
 * loaded.
 */
#include "engine/FileEngine.h"
#include "engine/ParticleEngine.h"

#include "interfaces/RenderParticle.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeParticleSystem.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

using namespace Tovik;
using TovikTest::FakeEmitter;
using TovikTest::FakeParticleSystem;

namespace
{
    struct ParticleEngineTest
        : testing::Test
    {
        void SetUp() override
        {
            // Holder is given the address of a fixture member, so TearDown has to clear it before
            // the members are destroyed.
            Holder<LogEngine>::set( &logEngine );
            Holder<FileEngine>::set( &fileEngine );
            files.addFile( "Fire.ptc", FakeParticleSystem::containerFile( { "fire", "smoke" } ) );
            files.addFile( "Broken.ptc", "not a container" );
        }

        void TearDown() override
        {
            Holder<FileEngine>::clear();
            Holder<LogEngine>::clear();
        }

        TovikTest::RecordingLogSystem log;
        LogEngine logEngine{ &log };
        TovikTest::FakeFileSystem files;
        FileEngine fileEngine{ &files };
        FakeParticleSystem system;
        ParticleEngine engine{ &system };
    };
}

TEST_F( ParticleEngineTest, ContainerFailuresGiveNullAndTheirOneLine )
{
    struct Case
    {
        const char * file;
        const char * line;
    };
    const Case cases[] = {
        { "Missing.ptc", "ParticleEngine can't open file \"Missing.ptc\"\n" },
        { "Broken.ptc", "ParticleEngine can't create emitter container \"Broken.ptc\"\n" },
    };
    for( const Case & c : cases )
    {
        // Cleared for each case, so that exactly one line per failure can be demanded.
        log.clear();
        EXPECT_EQ( nullptr, engine.createEmitterContainerFromFile( c.file ) ) << c.file;
        ASSERT_EQ( 1u, log.written().size() ) << c.file;
        EXPECT_EQ( c.line, log.written()[0].text );
        EXPECT_EQ( 0, log.written()[0].level );
    }
    // Broken.ptc was found and opened before it was refused, so its stream must be closed on the
    // failure path as well.
    EXPECT_EQ( 0, files.openStreamCount() );
}

TEST_F( ParticleEngineTest, ContainerFromAFileMakesIndependentEmittersByName )
{
    EmitterContainerInterface * container = engine.createEmitterContainerFromFile( "Fire.ptc" );
    ASSERT_NE( nullptr, container );
    EXPECT_TRUE( log.written().empty() );
    EXPECT_EQ( 0, files.openStreamCount() );

    EmitterInterface * first = engine.createEmitterFromContainer( "fire", container );
    EmitterInterface * second = engine.createEmitterFromContainer( "fire", container );
    ASSERT_NE( nullptr, first );
    ASSERT_NE( nullptr, second );
    EXPECT_NE( first, second );
    // An unknown name gives null and leaves the container usable.
    EXPECT_EQ( nullptr, engine.createEmitterFromContainer( "water", container ) );

    first->play();
    first->update( 16.f );
    // The fake numbers emitters in the order they were created: 0 is first and 1 is second. Only
    // the one that was played may be playing, although both come from the same name and container.
    EXPECT_TRUE( system.emitter( 0 )->playing );
    EXPECT_FALSE( system.emitter( 1 )->playing );

    // Emitters are given back before the container they were made from.
    engine.releaseEmitter( first );
    engine.releaseEmitter( second );
    engine.releaseEmitterContainer( container );
    EXPECT_TRUE( system.emitter( 0 )->released );
    EXPECT_TRUE( system.container( 0 )->released );
}

TEST_F( ParticleEngineTest, ParticlesAreReadOneTypeAtATimeThroughTheSharedRecord )
{
    EmitterContainerInterface * container = engine.createEmitterContainerFromFile( "Fire.ptc" );
    ASSERT_NE( nullptr, container );
    EmitterInterface * emitter = engine.createEmitterFromContainer( "smoke", container );
    ASSERT_NE( nullptr, emitter );

    RenderParticle a = {};
    a.color = 0xff00ff00u;
    RenderParticle b = {};
    b.color = 0x80ffffffu;
    FakeEmitter * fake = system.emitter( 0 );
    // The order of adding gives the index that lockEmitter takes: 0 is Smoke.png with two
    // particles, 1 is Spark.png with none.
    fake->addType( "Smoke.png", { a, b } );
    fake->addType( "Spark.png", {} );

    engine.lockEmitter( emitter, 0 );
    EXPECT_EQ( "Smoke.png", engine.getTextureName() );
    RenderParticle * first = engine.nextParticle();
    ASSERT_NE( nullptr, first );
    EXPECT_EQ( 0xff00ff00u, first->color );
    RenderParticle * second = engine.nextParticle();
    ASSERT_NE( nullptr, second );
    EXPECT_EQ( 0x80ffffffu, second->color );
    // Null marks the end of the locked type. For a type without particles it is the very first
    // answer, as with Spark.png below.
    EXPECT_EQ( nullptr, engine.nextParticle() );
    engine.unlockEmitter( emitter );

    engine.lockEmitter( emitter, 1 );
    EXPECT_EQ( "Spark.png", engine.getTextureName() );
    EXPECT_EQ( nullptr, engine.nextParticle() );
    engine.unlockEmitter( emitter );

    // Two particles take three calls of next, and an empty type takes one, because the end is
    // learned by asking the system. The texture and the particles are read between lock and
    // unlock.
    EXPECT_EQ( ( std::vector<std::string>{ "lock", "texture", "next", "next", "next", "unlock", "lock", "texture", "next", "unlock" } ), system.calls );

    engine.releaseEmitter( emitter );
    engine.releaseEmitterContainer( container );
}

TEST_F( ParticleEngineTest, WithoutAFileEngineTheFileCannotBeOpened )
{
    // Fire.ptc does exist in the fake file system, so the failure comes from the cleared Holder
    // alone. The log engine is still set, which is how the message gets out.
    Holder<FileEngine>::clear();
    EXPECT_EQ( nullptr, engine.createEmitterContainerFromFile( "Fire.ptc" ) );
    EXPECT_TRUE( log.hasWritten( "ParticleEngine can't open file \"Fire.ptc\"" ) );
}

TEST_F( ParticleEngineTest, TheFileHandedToTheSystemEndsWithAZeroWhereItsBytesEnd )
{
    // A longer file first leaves its bytes in the reused buffer.
    files.addFile( "Long.ptc", std::string( 64, 'L' ) );
    // These are 9 bytes, laid over 64 of 'L'. Without a zero written at index 9 the string would
    // run on into the old bytes; FileEngine's buffer does not clear them when a shorter file is
    // loaded.
    files.addFile( "Short.ptc", "PTC1\nfire" );
    EXPECT_EQ( nullptr, engine.createEmitterContainerFromFile( "Long.ptc" ) );
    EXPECT_EQ( nullptr, engine.createEmitterContainerFromFile( "Short.ptc" ) );
    ASSERT_EQ( 2u, system.containerData.size() );
    // Both loads hand over the same address, so by now it shows the second file only. The data is
    // recorded even though both calls returned null.
    EXPECT_EQ( system.containerData[0], system.containerData[1] );
    EXPECT_STREQ( "PTC1\nfire", static_cast<const char *>( system.containerData[1] ) );
}
