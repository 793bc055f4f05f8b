#pragma once

#include "tests/nodes/FakeImage.h"
#include "tests/bindings/ScriptFolderTest.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeArrow.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "resources/ResourceManager.h"
#include "scene/Layer2D.h"
#include "scene/MousePickerSystem.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include "pyshim/type_cast.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // One step of a walk through a node class's methods: statements, then
    // an expression and its repr; the line they log (none: nothing at level
    // 0); then what the engine holds, when given.
    struct Step
    {
        const char * code;
        const char * expr;
        const char * expected;
        const char * line = nullptr;
        std::function<void()> check = nullptr;
    };

    // The node kinds' script classes over the engine as a game meets it: the
    // resource manager and render engine over a fake file system and the
    // recording render system, and a player of 1024 x 768 with its mouse
    // picker. The namespace has:
    // - made(node, name): names a node a script made and keeps it, to be
    //   destroyed after the test unless it has a parent then;
    // - events, and record(tag, answer) for callables that note their
    //   arguments there (a node by its name) and answer the answer;
    //   taken() answers the events and clears them;
    // - xy(vec2f) and rgba(Color), the components (colours rounded);
    // - scene: a scene with the 2-D layer "Main", which is active.
    class NodeKindTest
        : public ScriptFolderTest
    {
    protected:
        void SetUp() override
        {
            ScriptFolderTest::SetUp();
            services.reset( new EngineServices( &files, &render ) );
            Tovik::RenderEngine * renderEngine = services->renderEngine.get();
            ASSERT_TRUE( renderEngine->initialize() );
            renderEngine->setContentResolution( Tovik::Resolution( 1024, 768 ) );
            ASSERT_TRUE( renderEngine->createRenderWindow( Tovik::Resolution( 1024, 768 ), 32, false, nullptr, 0, 0 ) );

            player.reset( new Tovik::Player() );
            Tovik::Holder<Tovik::Player>::set( player.get() );
            // A cursor without a hot spot: the picker holds only the tests' own.
            arrow = new FakeArrow();
            ASSERT_TRUE( player->init( Tovik::Resolution( 1024, 768 ), arrow ) );

            ASSERT_TRUE( run(
                "roots = []\n"
                "def made(node, name):\n"
                "    node.setName(name)\n"
                "    roots.append(node)\n"
                "    return node\n"
                "events = []\n"
                "def named(value):\n"
                "    return value.getName() if hasattr(value, 'getName') else value\n"
                "def record(tag, answer=None):\n"
                "    def f(*args):\n"
                "        events.append((tag,) + tuple(named(a) for a in args))\n"
                "        return answer\n"
                "    return f\n"
                "def taken():\n"
                "    e = list(events)\n"
                "    events.clear()\n"
                "    return e\n"
                "def xy(v):\n"
                "    return (Tovik.getVec2fX(v), Tovik.getVec2fY(v))\n"
                "def rgba(c):\n"
                "    return tuple(round(x, 3) for x in (c.getR(), c.getG(), c.getB(), c.getA()))\n"
                "scene = made(Tovik.Scene(), 'scene')\n" ) ) << takeOutput();
            Tovik::Scene * sceneNode = pyshim::extract<Tovik::Scene *>( object( "scene" ) );
            ASSERT_NE( sceneNode, nullptr );
            Tovik::Node * layer = Tovik::Holder<Tovik::SceneManager>::get()->createNode( "Layer2D" );
            layer->setName( "Main" );
            sceneNode->addChildren( layer );
            ASSERT_TRUE( sceneNode->activate() );
        }

        void TearDown() override
        {
            // Every kept node that is still a root goes while the services
            // it gave its resources back to are there.
            EXPECT_TRUE( run(
                "for node in reversed(roots):\n"
                "    try:\n"
                "        if node.getParent() is None:\n"
                "            node.destroy()\n"
                "    except RuntimeError:\n"
                "        pass\n"
                "del roots[:]\n" ) ) << takeOutput();
            player.reset();
            Tovik::Holder<Tovik::Player>::clear();
            if( arrow != nullptr )
            {
                arrow->destroy();
                arrow = nullptr;
            }
            services.reset();
            ScriptFolderTest::TearDown();
        }

        // The events since the last call, which clears them.
        std::string takeEvents()
        {
            return value( "taken()" );
        }

        void walk( const std::vector<Step> & _steps )
        {
            for( const Step & step : _steps )
            {
                SCOPED_TRACE( step.code );
                ASSERT_TRUE( run( step.code ) ) << takeOutput();
                EXPECT_EQ( value( step.expr ), step.expected ) << step.expr;
                if( step.line != nullptr )
                {
                    EXPECT_TRUE( logged( step.line ) ) << step.line;
                    takeOutput();
                }
                else
                {
                    EXPECT_EQ( takeOutput(), "" );
                }
                if( step.check )
                {
                    step.check();
                }
            }
        }

        // A test image of frames of those sizes, whole textures at offset
        // (0, 0) with alpha.
        FakeImage * addImage( const std::string & _name, const std::vector<mt::vec2f> & _sizes )
        {
            std::vector<Tovik::ResourceImage::ImageFrame> frames;
            for( size_t i = 0; i != _sizes.size(); ++i )
            {
                Tovik::ResourceImage::ImageFrame frame;
                frame.maxSize = _sizes[i];
                frame.size = _sizes[i];
                frame.offset = mt::vec2f( 0.f, 0.f );
                frame.uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
                frame.isAlpha = true;
                frame.image = render.createImage( _name + "#" + std::to_string( i )
                    , static_cast<unsigned int>( _sizes[i].x ), static_cast<unsigned int>( _sizes[i].y ), Tovik::PF_A8R8G8B8 );
                frames.push_back( frame );
            }
            FakeImage * image = new FakeImage( _name, std::move( frames ) );
            EXPECT_TRUE( services->resources->registerResource( image ) );
            return image;
        }

        // An animation resource of steps with those delays (milliseconds)
        // over image frames 0, 1, 2, ...
        void addAnimation( const std::string & _name, const std::vector<float> & _delays )
        {
            std::string steps;
            for( size_t i = 0; i != _delays.size(); ++i )
            {
                steps += "<Sequence Index=\"" + std::to_string( i ) + "\" Delay=\"" + std::to_string( _delays[i] ) + "\"/>";
            }
            EXPECT_NE( services->resources->createResourceFromXml( "<Resource Name=\"" + _name
                + "\" Type=\"ResourceAnimation\"><Sequences>" + steps + "</Sequences></Resource>" ), nullptr );
        }

        // The engine node behind a script name.
        template<class T>
        T * node( const char * _name )
        {
            return pyshim::extract<T *>( object( _name ) );
        }

        Tovik::MousePickerSystem & picker()
        {
            return *Tovik::Holder<Tovik::MousePickerSystem>::get();
        }

        FakeFileSystem files;
        RecordingRenderSystem render;
        std::unique_ptr<EngineServices> services;
        std::unique_ptr<Tovik::Player> player;
        FakeArrow * arrow = nullptr;
    };
}
