/*
 * Drives sound emitter nodes, built from XML descriptions, against a fake sound system and checks
 * what reaches the source, the resource count, the log and a script listener. Before a test runs,
 * the fixture brings up the script environment, the services and a node factory, loads a small
 * sound pack and defines the listener in Python. Time moves only when a test calls update() on the
 * sound engine, so a sound's end and its events come at moments the test picks. The usual path is
 * to make an emitter, compile or activate it, give an order, update the engine, then read the
 * newest fake source and the events gathered since the last look.
 */
#include "nodes/NodeKinds.h"
#include "nodes/SoundEmitter.h"

#include "scene/NodeTypes.h"
#include "scene/SceneManager.h"

#include "foundation/Holder.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSound.h"

#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/OggFixture.h"
#include "tests/support/RecordingRenderSystem.h"
#include "tests/support/SoundServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace TovikTest;
using Tovik::SoundEmitter;
using Tovik::SoundSourceState;

namespace
{
    // Sound emitters over the sound engine and the fake sound system, with
    // the sound "Click" in the pack "Sounds/Sounds.resource"; their events
    // go into the script list "events".
    class SoundEmitterTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes up first and comes down last, because the script run below and
            // the Python objects handed to emitters live in its environment.
            ScriptTest::SetUp();
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            m_soundServices.reset( new SoundServices( &m_files ) );
            m_sound = m_soundServices->engine.get();
            m_nodes.reset( new Tovik::SceneManager() );
            Tovik::registerNodeTypes( *m_nodes );
            Tovik::registerNodeKinds( *m_nodes );
            // The holder gets a plain pointer while m_nodes keeps ownership, so TearDown has to
            // clear the holder as well as reset m_nodes.
            Tovik::Holder<Tovik::SceneManager>::set( m_nodes.get() );

            // Both files hold the same bytes, so the tests tell "Click" from "Other" by reference
            // and source counts, not by how the sounds behave.
            const std::string click = makeOggVorbisTone( 22050, 1, 4410 );
            m_files.addFile( "Sounds/click.ogg", click );
            m_files.addFile( "Sounds/other.ogg", click );
            m_files.addFile( "Sounds/Sounds.resource",
                "<DataBlock>"
                "<Resource Name=\"Click\" Type=\"ResourceSound\"><File Path=\"click.ogg\"/></Resource>"
                "<Resource Name=\"Other\" Type=\"ResourceSound\"><File Path=\"other.ogg\"/></Resource>"
                "</DataBlock>" );
            m_services->resources->loadResource( "Sounds/", "Sounds", "Sounds/Sounds.resource" );
            // Looked up once (a compile and a release), then only counted.
            m_click = m_services->resources->getResource( "Click" );
            // The pointer stays in use after this release, but it holds no reference. A count of 1
            // in a test therefore means an emitter has the sound, and 0 means nobody does.
            m_services->resources->releaseResource( m_click );

            // The callbacks record "node is embed", an identity test, so a True in an expected
            // event shows that the listener got the very object set as the embedding and not a
            // fresh wrapper.
            script(
                "events = []\n"
                "class Embed:\n"
                "    pass\n"
                "embed = Embed()\n"
                "class Listener:\n"
                "    def onStopped(self, node):\n"
                "        events.append(('onStopped', node is embed))\n"
                "    def onPaused(self, node):\n"
                "        events.append(('onPaused', node is embed))\n"
                "listener = Listener()\n" );
        }

        void TearDown() override
        {
            // Nodes go first, while the factory, the resources and the sound engine they may still
            // hold things from are alive.
            for( SoundEmitter * emitter : m_emitters )
            {
                emitter->destroy();
            }
            m_nodes.reset();
            Tovik::Holder<Tovik::SceneManager>::clear();
            m_services.reset();
            m_soundServices.reset();
            // Checked only once both sets of services are gone, so a stream still open here was
            // left behind by one of them.
            EXPECT_EQ( m_files.openStreamCount(), 0 );
            ScriptTest::TearDown();
        }

        // An emitter made by the factory from its description, raising its
        // events into the listener with embed as itself; destroyed by TearDown.
        SoundEmitter * emitter( const std::string & _content )
        {
            Tovik::Node * node = m_nodes->createNodeFromXmlData( "<Node Name=\"click\" Type=\"SoundEmitter\">" + _content + "</Node>" );
            SoundEmitter * emitter = dynamic_cast<SoundEmitter *>( node );
            // An ASSERT would not compile here, since it returns without a value and this method
            // returns a pointer. A wrong type therefore yields null, and the callers check for it
            // themselves.
            EXPECT_NE( emitter, nullptr ) << _content;
            if( emitter != nullptr )
            {
                PyObject * embed = name( "embed" );
                // The embedding is passed with an extra reference taken for it; the listener is
                // passed without one and is kept alive by the script's own variable.
                Py_INCREF( embed );
                emitter->setEmbedding( embed );
                emitter->setListener( name( "listener" ) );
                m_emitters.push_back( emitter );
            }
            return emitter;
        }

        unsigned int lastId() const
        {
            return m_soundServices->lastId();
        }

        FakeSoundSource * lastSource() const
        {
            return m_soundServices->lastSource();
        }

        FakeSoundSystem & soundSystem() const
        {
            return m_soundServices->system;
        }

        // Returns the list as Python text, "[]" when nothing was raised, and empties it, so each
        // call shows only the events since the one before. The text is taken before the clear,
        // which would otherwise wipe it.
        std::string takeEvents()
        {
            const std::string events = repr( "events" );
            PyObject * cleared = PyRun_String( "events.clear()", Py_eval_input, m_ns, m_ns );
            Py_XDECREF( cleared );
            return events;
        }

        // The sound "Click", for its reference count.
        Tovik::ResourceReference * click() const
        {
            return m_click;
        }

        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<SoundServices> m_soundServices;
        // Owned by m_soundServices.
        Tovik::SoundEngine * m_sound = nullptr;
        std::unique_ptr<Tovik::SceneManager> m_nodes;
        // Only the nodes that emitter() returned; a child written inside a description is not
        // listed.
        std::vector<SoundEmitter *> m_emitters;
        Tovik::ResourceReference * m_click = nullptr;
    };

    TEST_F( SoundEmitterTest, CompilesASourceFromItsSoundAsItsDescriptionSays )
    {
        struct Case
        {
            const char * content;
            bool headMode;
            bool looped;
        };
        const Case cases[] = {
            { "<Resource Name=\"Click\"/>", false, false },
            { "<Resource Name=\"Click\"/><HeadMode Value=\"1\"/><Looping Value=\"1\"/>", true, true },
        };
        for( const Case & c : cases )
        {
            // The "this->" is needed: the new variable is already in scope in its own initializer
            // and hides the method of the same name.
            SoundEmitter * emitter = this->emitter( c.content );
            ASSERT_NE( emitter, nullptr );
            EXPECT_EQ( emitter->getType(), "SoundEmitter" );
            ASSERT_TRUE( emitter->activate() ) << c.content;

            // Emitters of earlier cases live until TearDown, so the newest source is the one that
            // belongs to this case.
            FakeSoundSource * source = this->lastSource();
            ASSERT_NE( source, nullptr );
            EXPECT_EQ( source->headMode, c.headMode ) << c.content;
            EXPECT_EQ( source->looped, c.looped ) << c.content;
            EXPECT_EQ( emitter->isLooping(), c.looped ) << c.content;
            EXPECT_EQ( m_sound->isLooped( this->lastId() ), c.looped ) << c.content;
            EXPECT_FALSE( this->soundSystem().buffer( this->soundSystem().bufferCount() - 1 )->isStream );
            EXPECT_FLOAT_EQ( emitter->getLengthMs(), source->lengthMs );

            // The source's own volume, which the sound factor then scales.
            m_sound->setSoundSourceVolume( 0.5f );
            emitter->setVolume( 0.8f );
            EXPECT_FLOAT_EQ( emitter->getVolume(), 0.8f );
            // 0.8 times the factor 0.5 gives 0.4 at the source, while the emitter goes on
            // answering its own 0.8.
            EXPECT_FLOAT_EQ( source->volume, 0.4f );
            // Put back so that the next case also compiles under a full factor.
            m_sound->setSoundSourceVolume( 1.f );
        }
    }

    TEST_F( SoundEmitterTest, PlaysOnlyWhileActiveAndReportsAnEndOneUpdateLater )
    {
        SoundEmitter * emitter = this->emitter( "<Resource Name=\"Click\"/>" );
        ASSERT_NE( emitter, nullptr );
        ASSERT_TRUE( emitter->compile() );
        const unsigned int id = this->lastId();

        // Compiled but not active: play is ignored.
        emitter->play();
        EXPECT_FALSE( emitter->isPlaying() );
        EXPECT_EQ( m_sound->getState( id ), SoundSourceState::Stopped );

        ASSERT_TRUE( emitter->activate() );
        emitter->play();
        EXPECT_TRUE( emitter->isPlaying() );
        // A step of no length lets the engine pass the order on without using up any of the sound.
        m_sound->update( 0.f );
        EXPECT_EQ( this->lastSource()->callString(), "play" );

        // It runs to its end: the engine finds it over at its next update.
        m_sound->update( this->lastSource()->lengthMs - 1.f );
        EXPECT_TRUE( emitter->isPlaying() );
        EXPECT_EQ( this->takeEvents(), "[]" );
        // The steps now add up to lengthMs - 1 + 1, exactly the length, which is the first moment
        // the sound counts as over. The event is there as soon as this update returns.
        m_sound->update( 1.f );
        EXPECT_FALSE( emitter->isPlaying() );
        EXPECT_EQ( this->takeEvents(), "[('onStopped', True)]" );
        // A further update must not report the same end twice.
        m_sound->update( 100.f );
        EXPECT_EQ( this->takeEvents(), "[]" );
    }

    TEST_F( SoundEmitterTest, PauseAndStopReachTheSourceOfAnInactiveNodeToo )
    {
        // Looping keeps the sound from ending by itself, so still playing after 5000 ms is a fair
        // check, and onStopped can come only from stop().
        SoundEmitter * emitter = this->emitter( "<Resource Name=\"Click\"/><Looping Value=\"1\"/>" );
        ASSERT_NE( emitter, nullptr );
        ASSERT_TRUE( emitter->activate() );
        emitter->play();
        m_sound->update( 0.f );

        // Deactivating does not silence it.
        emitter->deactivate();
        m_sound->update( 5000.f );
        EXPECT_TRUE( emitter->isPlaying() );
        EXPECT_TRUE( this->lastSource()->playing );

        emitter->pause();
        // The emitter's answer changes at once, but the event waits for the engine's next update.
        EXPECT_FALSE( emitter->isPlaying() );
        EXPECT_EQ( this->takeEvents(), "[]" );
        m_sound->update( 0.f );
        EXPECT_EQ( this->takeEvents(), "[('onPaused', True)]" );

        // The source is paused by now; stopping it still raises its own event.
        emitter->stop();
        m_sound->update( 0.f );
        EXPECT_EQ( this->takeEvents(), "[('onStopped', True)]" );
        EXPECT_EQ( this->lastSource()->callString(), "play,pause,stop" );

        // Play needs the node active again.
        emitter->play();
        m_sound->update( 0.f );
        EXPECT_FALSE( emitter->isPlaying() );
        // The call string is the source's whole history, so finding it unchanged shows that this
        // play never reached the source.
        EXPECT_EQ( this->lastSource()->callString(), "play,pause,stop" );
    }

    TEST_F( SoundEmitterTest, ReleaseGivesTheSourceAndTheSoundBack )
    {
        SoundEmitter * emitter = this->emitter( "<Resource Name=\"Click\"/>" );
        ASSERT_NE( emitter, nullptr );
        ASSERT_TRUE( emitter->activate() );
        emitter->play();
        m_sound->update( 0.f );
        // Taken before the release, because the emitter's link to it ends there; the fake object
        // can still be read afterwards.
        FakeSoundSource * source = this->lastSource();
        EXPECT_EQ( this->click()->countReference(), 1u );

        emitter->release();
        EXPECT_FALSE( emitter->isPlaying() );
        EXPECT_FALSE( source->playing );
        EXPECT_EQ( this->soundSystem().releasedSources.back(), source );
        // The emitter was the only holder, so the count falls from 1 to 0 and the buffer is
        // released along with the source.
        EXPECT_EQ( this->click()->countReference(), 0u );
        EXPECT_TRUE( static_cast<FakeSoundBuffer *>( source->buffer )->released );

        // Without a source every call is harmless and every answer 0.
        emitter->play();
        emitter->setVolume( 0.3f );
        EXPECT_FLOAT_EQ( emitter->getVolume(), 0.f );
        EXPECT_FLOAT_EQ( emitter->getLengthMs(), 0.f );
        m_sound->update( 0.f );
        // The events were not read earlier in this test, so this also shows that releasing a
        // playing emitter raises no onStopped.
        EXPECT_EQ( this->takeEvents(), "[]" );
    }

    TEST_F( SoundEmitterTest, ANewSoundRecompilesTheNodeCompiledOrNot )
    {
        // Looping set before the compile reaches the source made then.
        SoundEmitter * emitter = this->emitter( "" );
        ASSERT_NE( emitter, nullptr );
        emitter->setLooped( true );
        EXPECT_EQ( this->soundSystem().sourceCount(), 0u );

        emitter->setSoundResource( "Click" );
        // Nothing here called compile() or activate(): setting the sound is enough to compile the
        // node.
        EXPECT_TRUE( emitter->isCompile() );
        ASSERT_EQ( this->soundSystem().sourceCount(), 1u );
        EXPECT_TRUE( this->lastSource()->looped );

        ASSERT_TRUE( emitter->activate() );
        emitter->setSoundResource( "Other" );
        // The node was active before the change and must be active after it, although its source
        // was replaced.
        EXPECT_TRUE( emitter->isActivate() );
        // Counts sources made, not those still held: two made and one released leaves one in use.
        ASSERT_EQ( this->soundSystem().sourceCount(), 2u );
        EXPECT_EQ( this->soundSystem().releasedSources.size(), 1u );
        EXPECT_EQ( this->click()->countReference(), 0u );
    }

    TEST_F( SoundEmitterTest, ANewSoundCompilesTheChildrenOfANodeNeverCompiled )
    {
        // The parent has no sound of its own while the child has one, and building them from the
        // description compiles neither.
        SoundEmitter * emitter = this->emitter( "<Node Name=\"echo\" Type=\"SoundEmitter\"><Resource Name=\"Other\"/></Node>" );
        ASSERT_NE( emitter, nullptr );
        Tovik::Node * echo = emitter->getChildren( "echo", false );
        ASSERT_NE( echo, nullptr );
        EXPECT_FALSE( echo->isCompile() );

        emitter->setSoundResource( "Click" );
        EXPECT_TRUE( emitter->isCompile() );
        EXPECT_TRUE( echo->isCompile() );
        // One source each: the child's and the node's.
        EXPECT_EQ( this->soundSystem().sourceCount(), 2u );
        // Only the parent uses "Click"; the child holds "Other".
        EXPECT_EQ( this->click()->countReference(), 1u );
    }

    TEST_F( SoundEmitterTest, ASoundThatCannotBeHadFailsTheCompile )
    {
        struct Case
        {
            const char * name;
            const char * content;
            bool failSources;
            // Null where no line about a sound emitter may be written.
            const char * line;
            unsigned int clickReferences;
        };
        // An unknown name fails before "Click" is touched, leaving 0 references; a refused source
        // fails after the sound was taken, leaving 1. That case stands last, since one after it
        // would start with the count already at 1.
        const Case cases[] = {
            { "no such sound", "<Resource Name=\"Nothing\"/>", false, nullptr, 0 },
            { "no source", "<Resource Name=\"Click\"/>", true, "Warning: sound emitter \"click\" not compiled", 1 },
        };
        for( const Case & c : cases )
        {
            // Without this, a line written by an earlier case would satisfy or spoil the check
            // below.
            scriptLog().clear();
            this->soundSystem().failSources = c.failSources;
            SoundEmitter * emitter = this->emitter( c.content );
            ASSERT_NE( emitter, nullptr );
            EXPECT_FALSE( emitter->activate() ) << c.name;
            EXPECT_FALSE( emitter->isCompile() ) << c.name;

            // Compares both ways: the warning must appear when a line is given and must be absent
            // when it is null.
            EXPECT_EQ( scriptLog().hasWritten( "sound emitter" ), c.line != nullptr ) << c.name;
            if( c.line != nullptr )
            {
                EXPECT_TRUE( loggedAtLevel0( c.line ) ) << c.name;
            }
            // The sound taken before the source failed stays taken.
            EXPECT_EQ( this->click()->countReference(), c.clickReferences ) << c.name;
        }
    }
}
