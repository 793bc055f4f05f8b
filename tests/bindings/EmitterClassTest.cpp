/*
 * Plays, stops and draws particle emitters made by Python scripts, over a fake particle system
 * that notes what each emitter was told. The fixture builds the render and particle services on
 * in-memory fakes, loads one emitter container and defines a script class that listens to itself.
 * A test then runs script lines and looks at both ends: the calls that reached the fake emitter
 * and the events that came back to the script. Nodes have to be destroyed before the services they
 * use, which TearDown sees to.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "nodes/Emitter.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "pyshim/type_cast.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeParticleSystem.h"
#include "tests/support/ParticleServices.h"
#include "tests/support/PngFile.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace TovikTest;

namespace
{
    // Emitters of the container "Fire" ("Particles/Fire.ptc" of the fake
    // particle system: Sparks, with one type of two live particles, and
    // Smoke) and a script's own kind of emitter, "Burst", which is its own
    // listener and writes what it hears into "events".
    class EmitterClass
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            // The services get pointers to the fixture's own fakes, so the tests can look at the
            // same objects the engine works with.
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            Tovik::RenderEngine * render = m_services->renderEngine.get();
            ASSERT_TRUE( render->initialize() );
            render->setContentResolution( Tovik::Resolution( 640, 480 ) );
            ASSERT_TRUE( render->createRenderWindow( Tovik::Resolution( 640, 480 ), 32, false, nullptr, 0, 0 ) );
            m_particles.reset( new ParticleServices( &m_files, &m_system ) );

            // The braces set every field to zero; only the far uv corner and the colour are filled
            // in.
            Tovik::RenderParticle particle = {};
            particle.uv[2] = 1.f;
            particle.uv[3] = 1.f;
            particle.color = 0xFFFFFFFFu;
            m_system.setups["Sparks"] = { { "Spark.png" }, { { particle, particle } }, false };
            m_system.setups["Smoke"] = { { "Spark.png" }, { { particle } }, false };
            m_files.addFile( "Particles/Fire.ptc", FakeParticleSystem::containerFile( { "Sparks", "Smoke" } ) );
            m_files.addFile( "Particles/Spark.png", makePngFilled( 4, 4 ) );
            // The path in the description is relative to the folder given to loadResource:
            // "Particles/" and "Fire.ptc" lead to the container file added above.
            m_files.addFile( "Particles/Particles.resource",
                "<DataBlock><Resource Name=\"Fire\" Type=\"ResourceEmitterContainer\"><File Path=\"Fire.ptc\"/></Resource></DataBlock>" );
            m_services->resources->loadResource( "Particles/", "Particles", "Particles/Particles.resource" );

            ASSERT_TRUE( run(
                "events = []\n"
                "class Burst(Tovik.Emitter):\n"
                "    def onEmitterEnd(self, node):\n"
                "        events.append(('end', node is self))\n"
                "    def onEmitterStop(self, node):\n"
                "        events.append(('stop', node is self))\n" ) ) << takeOutput();
            // Each test starts with an empty log, without the lines the loading wrote.
            moduleLog().clear();
        }

        void TearDown() override
        {
            // Destroys every emitter a test left in a script variable, under whatever name. The
            // values are copied into a list first, so the dictionary is not walked while it
            // changes.
            EXPECT_TRUE( run( "for n in [v for v in list(globals().values()) if isinstance(v, Tovik.Emitter)]:\n    n.destroy()\n" ) )
                << takeOutput();
            // A test that ends early with the particles switched off must not leave them off for
            // the next one.
            fakeApplication().particles = true;
            // The script objects lose this reference while the services still exist. Py_CLEAR also
            // sets the pointer to null, so it cannot be released through it again.
            Py_CLEAR( m_ns );
            m_services.reset();
            m_particles.reset();
            ModuleTest::TearDown();
        }

        // The draws of one frame with the node of the name drawn.
        std::size_t drawsOf( const char * _name )
        {
            Tovik::Emitter * node = pyshim::extract<Tovik::Emitter *>( object( _name ) );
            Tovik::RenderEngine * render = m_services->renderEngine.get();
            m_render.clearCalls();
            render->beginScene();
            node->render( 0 );
            render->endScene();
            return m_render.draws().size();
        }

        // The emitter made last, or null when there is none yet. The fake keeps its emitters after
        // their release, so a test can still read the released flag of an older one.
        FakeEmitter * lastEmitter() const
        {
            return m_system.emitterCount() == 0 ? nullptr : m_system.emitter( m_system.emitterCount() - 1 );
        }

        // The fakes stand before the services that point to them: members are destroyed in reverse
        // order, so a service never outlives its fake.
        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        FakeParticleSystem m_system;
        std::unique_ptr<ParticleServices> m_particles;
    };

    TEST_F( EmitterClass, AScriptMadeEmitterIsTheNodesScriptObjectWithItsElevenMethods )
    {
        ASSERT_TRUE( run( "e = Tovik.Emitter()\nb = Burst()\n" ) ) << takeOutput();
        for( const char * name : { "e", "b" } )
        {
            Tovik::Emitter * emitter = pyshim::extract<Tovik::Emitter *>( object( name ) );
            ASSERT_NE( emitter, nullptr ) << name;
            EXPECT_EQ( emitter->getType(), "Emitter" ) << name;
            EXPECT_TRUE( emitter->isEmbedding( object( name ) ) ) << name;
        }
        // The class holds the node's methods too; its own come last.
        EXPECT_EQ( value( "[n for n in vars(Tovik.Emitter) if not n.startswith('_')][-11:]" ),
            "['play', 'playFromPosition', 'stop', 'pause', 'restart', 'setLooped', 'getLooped', 'setLeftBorder', "
            "'setResource', 'setEmitter', 'setEmitterRelative']" );
        // The comparison is one of texts, so it also shows that getLooped answers the number 0
        // here and not False.
        EXPECT_EQ( value( "(isinstance(b, Tovik.Emitter), hasattr(e, 'activate'), e.isCompile(), e.getLooped())" ), "(True, True, False, 0)" );
        // A method with parameters wants its arguments.
        EXPECT_FALSE( run( "e.setLooped()\n" ) );
        // Takes the error text of the refused call out of the captured output.
        takeOutput();
    }

    TEST_F( EmitterClass, TheScriptsOwnKindPlaysWhileActiveAndHearsOfTheEndAndTheStop )
    {
        ASSERT_TRUE( run( "b = Burst()\nb.setListener(b)\nb.setResource('Fire')\nb.setEmitter('Sparks')\nb.play()\nb.stop()\n" ) ) << takeOutput();
        // Not compiled yet: neither call reached an emitter, no event came.
        EXPECT_EQ( m_system.emitterCount(), 0u );
        EXPECT_EQ( value( "events" ), "[]" );

        // Activating makes the emitter that the earlier play() did not. The fake is restarted and
        // played, then updated once by the 200 of playFromPosition, before stop() reaches it and
        // brings the 'stop' event.
        ASSERT_TRUE( run( "b.activate()\nb.setLooped(1)\nb.playFromPosition(200)\nb.stop()\n" ) ) << takeOutput();
        FakeEmitter * made = lastEmitter();
        ASSERT_NE( made, nullptr );
        EXPECT_EQ( made->name, "Sparks" );
        EXPECT_EQ( made->calls, ( std::vector<std::string>{ "restart", "play", "update", "stop" } ) );
        EXPECT_EQ( made->updates, ( std::vector<float>{ 200.f } ) );
        EXPECT_EQ( value( "(b.getLooped(), events)" ), "(1, [('stop', True)])" );
        // Lets the fake emitter come to its end by itself, which the script hears as another event
        // than a stop.
        made->finish();
        EXPECT_EQ( value( "events" ), "[('stop', True), ('end', True)]" );

        // Another emitter of the container, and relative mode.
        ASSERT_TRUE( run( "b.setEmitter('Smoke')\nb.setEmitterRelative(True)\nb.pause()\nb.restart()\nb.setLeftBorder(3.5)\n" ) ) << takeOutput();
        EXPECT_TRUE( made->released );
        EXPECT_EQ( lastEmitter()->name, "Smoke" );
        // Only pause and restart are listed: changing the emitter did not start the new one, and
        // the border shows in a field of its own.
        EXPECT_EQ( lastEmitter()->calls, ( std::vector<std::string>{ "pause", "restart" } ) );
        EXPECT_EQ( lastEmitter()->leftBorder, 3.5f );
    }

    TEST_F( EmitterClass, SetParticlesEnabledSwitchesTheDrawingOfEveryEmitter )
    {
        // The emitter is active but never played, and still it is drawn. Switching the particles
        // off and on again needs no call on the node itself.
        ASSERT_TRUE( run( "e = Tovik.Emitter()\ne.setResource('Fire')\ne.setEmitter('Sparks')\ne.activate()\n" ) ) << takeOutput();
        EXPECT_EQ( drawsOf( "e" ), 2u );
        ASSERT_TRUE( run( "Tovik.setParticlesEnabled(False)\n" ) );
        EXPECT_EQ( drawsOf( "e" ), 0u );
        ASSERT_TRUE( run( "Tovik.setParticlesEnabled(True)\n" ) );
        EXPECT_EQ( drawsOf( "e" ), 2u );
    }
}
