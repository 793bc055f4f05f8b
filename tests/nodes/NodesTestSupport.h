#pragma once

// The node kinds over the engine as a game meets it: the file, XML and render
// engines over a fake file system and the recording render system, the
// resource manager with every resource kind, the node factory with the scene
// and node kinds, and a player with its 1024 x 768 render camera at
// (512, 384) and its mouse picker. Node events go into script objects whose
// calls land in the script list "events".

#include "tests/nodes/FakeImage.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include "nodes/NodeKinds.h"

#include "pyshim/def.h"

#include "scene/Layer2D.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/NodeTypes.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeArrow.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // The node that the script function TovikTestNodes.destroyVictim()
    // destroys (once), as game scripts destroy nodes from their callbacks.
    inline Tovik::Node *& victim()
    {
        static Tovik::Node * s_victim = nullptr;
        return s_victim;
    }

    inline void destroyVictim()
    {
        Tovik::Node * node = victim();
        victim() = nullptr;
        if( node != nullptr )
        {
            node->destroy();
        }
    }

    // A frame of a test image: each one's render image is a recording
    // image of its size.
    struct FrameDesc
    {
        mt::vec2f maxSize;
        mt::vec2f size;
        mt::vec2f offset;
        mt::vec4f uv;
        bool alpha;

        // Of the size at offset (0, 0), whole texture, the size as its maximum.
        static FrameDesc plain( float _width, float _height, bool _alpha = true )
        {
            return FrameDesc{ mt::vec2f( _width, _height ), mt::vec2f( _width, _height ), mt::vec2f( 0.f, 0.f ), mt::vec4f( 0.f, 0.f, 1.f, 1.f ), _alpha };
        }
    };

    // One drawn quad or line as the render system received it.
    struct DrawnVertex
    {
        float x;
        float y;
        float u;
        float v;
    };

    class NodesTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();

            services.reset( new EngineServices( &files, &render ) );
            renderEngine = services->renderEngine.get();
            resources = services->resources.get();
            ASSERT_TRUE( renderEngine->initialize() );
            renderEngine->setContentResolution( Tovik::Resolution( 1024, 768 ) );
            ASSERT_TRUE( renderEngine->createRenderWindow( Tovik::Resolution( 1024, 768 ), 32, false, nullptr, 0, 0 ) );

            Tovik::Holder<Tovik::SceneManager>::set( &sceneManager );
            Tovik::registerNodeTypes( sceneManager );
            Tovik::registerNodeKinds( sceneManager );

            player.reset( new Tovik::Player() );
            Tovik::Holder<Tovik::Player>::set( player.get() );
            // A cursor without a hot spot: the picker holds only the tests' own.
            arrow = new FakeArrow();
            ASSERT_TRUE( player->init( Tovik::Resolution( 1024, 768 ), arrow ) );

            static bool s_bound = false;
            if( s_bound == false )
            {
                PyObject * module = pyshim::module_init( "TovikTestNodes" );
                pyshim::def( "destroyVictim", &destroyVictim, module );
                s_bound = true;
            }
            victim() = nullptr;

            script(
                "import TovikTestNodes\n"
                "events = []\n"
                "class Embed:\n"
                "    def __init__(self, name):\n"
                "        self.name = name\n"
                "    def __repr__(self):\n"
                "        return self.name\n"
                "def record(tag, answer=None):\n"
                "    def f(*args):\n"
                "        events.append((tag,) + args)\n"
                "        return answer\n"
                "    return f\n"
                "class Listener:\n"
                "    pass\n"
                "def listener(**methods):\n"
                "    l = Listener()\n"
                "    for key, value in methods.items():\n"
                "        setattr(l, key, value)\n"
                "    return l\n" );
        }

        void TearDown() override
        {
            for( Tovik::Node * node : std::vector<Tovik::Node *>( m_roots.rbegin(), m_roots.rend() ) )
            {
                node->destroy();
            }
            m_roots.clear();
            if( m_scene != nullptr )
            {
                m_scene->destroy();
                m_scene = nullptr;
            }

            player.reset();
            Tovik::Holder<Tovik::Player>::clear();
            if( arrow != nullptr )
            {
                arrow->destroy();
                arrow = nullptr;
            }
            Tovik::Holder<Tovik::SceneManager>::clear();
            services.reset();
            Tovik::Holder<Tovik::NodeImageSourceInterface>::clear();

            ScriptTest::TearDown();
        }

        // A node of the registered type, destroyed at the end of the test
        // unless the test destroys it or gives it to a parent.
        template<class T>
        T * make( const std::string & _type, const std::string & _name )
        {
            Tovik::Node * node = sceneManager.createNode( _type );
            T * typed = dynamic_cast<T *>( node );
            EXPECT_NE( typed, nullptr ) << _type;
            node->setName( _name );
            m_roots.push_back( node );
            return typed;
        }

        // The test destroys the node itself (or a parent now owns it).
        void forget( Tovik::Node * _node )
        {
            m_roots.erase( std::remove( m_roots.begin(), m_roots.end(), _node ), m_roots.end() );
        }

        // Reads the elements inside <Root>...</Root> into the node.
        bool load( Tovik::Node & _node, const std::string & _body )
        {
            m_loading = &_node;
            const bool parsed = services->xmlEngine->parseXmlString( "<Root>" + _body + "</Root>"
                , makeXmlElementListener( this, &NodesTest::loadRoot_ ) );
            m_loading = nullptr;
            return parsed;
        }

        // A scene of the player's camera with 2-D layers of the given names
        // and parallax factors; made once per test.
        Tovik::Scene & scene( const std::vector<std::pair<std::string, mt::vec2f>> & _layers = { { "Main", mt::vec2f( 1.f, 1.f ) } } )
        {
            if( m_scene != nullptr )
            {
                return *m_scene;
            }
            m_scene = new Tovik::Scene();
            m_scene->setName( "Scene" );
            for( const auto & entry : _layers )
            {
                Tovik::Layer2D * layer = static_cast<Tovik::Layer2D *>( Tovik::Layer2D::genObject( nullptr ) );
                layer->setName( entry.first );
                layer->setParallaxFactor( entry.second );
                m_scene->addChildren( layer );
            }
            return *m_scene;
        }

        Tovik::Layer2D * layer( const std::string & _name )
        {
            return dynamic_cast<Tovik::Layer2D *>( scene().getChildren( _name, false ) );
        }

        // Script statements in the test's namespace; a failure fails the test.
        void exec( const std::string & _code )
        {
            PyObject * result = PyRun_String( _code.c_str(), Py_file_input, m_ns, m_ns );
            if( result == nullptr )
            {
                pyshim::check_error();
                ADD_FAILURE() << "script failed: " << _code << "\n" << takeScriptOutput();
                return;
            }
            Py_DECREF( result );
        }

        // Gives the node the script object Embed(name) (whose repr is the
        // name) and a listener whose methods are the given keyword
        // arguments, e.g. "onEnter=record('enter')".
        void listen( Tovik::Node & _node, const std::string & _name, const std::string & _methods )
        {
            exec( "embed_" + _name + " = Embed('" + _name + "')\n"
                "listener_" + _name + " = listener(" + _methods + ")\n" );
            PyObject * embed = name( ( "embed_" + _name ).c_str() );
            Py_INCREF( embed );
            _node.setEmbedding( embed );
            _node.setListener( name( ( "listener_" + _name ).c_str() ) );
        }

        // The events since the last call, which clears them.
        std::string takeEvents()
        {
            std::string events = repr( "events" );
            exec( "events.clear()\n" );
            return events;
        }

        bool logged( const std::string & _text ) const
        {
            return scriptLog().hasWritten( _text );
        }

        // Frame i's render image is the recording image "<name>#<i>".
        FakeImage * addImage( const std::string & _name, const std::vector<FrameDesc> & _frames )
        {
            std::vector<Tovik::ResourceImage::ImageFrame> frames;
            for( size_t i = 0; i != _frames.size(); ++i )
            {
                const FrameDesc & desc = _frames[i];
                Tovik::ResourceImage::ImageFrame frame;
                frame.maxSize = desc.maxSize;
                frame.size = desc.size;
                frame.offset = desc.offset;
                frame.uv = desc.uv;
                frame.isAlpha = desc.alpha;
                frame.image = render.createImage( _name + "#" + std::to_string( i )
                    , static_cast<unsigned int>( desc.size.x ), static_cast<unsigned int>( desc.size.y ), Tovik::PF_A8R8G8B8 );
                frames.push_back( frame );
            }
            FakeImage * image = new FakeImage( _name, std::move( frames ) );
            EXPECT_TRUE( resources->registerResource( image ) );
            return image;
        }

        // Registers an animation resource with steps of those delays over
        // image frames 0, 1, 2, ...
        void addAnimation( const std::string & _name, const std::vector<float> & _delays )
        {
            std::string steps;
            for( size_t i = 0; i != _delays.size(); ++i )
            {
                steps += "<Sequence Index=\"" + std::to_string( i ) + "\" Delay=\"" + std::to_string( _delays[i] ) + "\"/>";
            }
            EXPECT_NE( resources->createResourceFromXml( "<Resource Name=\"" + _name + "\" Type=\"ResourceAnimation\"><Sequences>"
                + steps + "</Sequences></Resource>" ), nullptr );
        }

        // One frame with only these nodes drawn; the draws it issued.
        std::vector<RecordingRenderSystem::Draw> drawFrame( const std::vector<Tovik::Node *> & _nodes, unsigned int _debugMask = 0 )
        {
            render.clearCalls();
            renderEngine->beginScene();
            for( Tovik::Node * node : _nodes )
            {
                node->render( _debugMask );
            }
            renderEngine->endScene();
            return render.draws();
        }

        // The vertices a draw used, in the order of its indices.
        std::vector<DrawnVertex> drawnVertices( const RecordingRenderSystem::Draw & _draw ) const
        {
            std::vector<DrawnVertex> vertices;
            const std::vector<Tovik::_tVertex> & buffer = render.vertexBuffer( _draw.vertexBuffer );
            for( unsigned int index : render.drawnVertexIndices( _draw ) )
            {
                const Tovik::_tVertex & v = buffer.at( index );
                vertices.push_back( DrawnVertex{ v.pos[0], v.pos[1], v.uv[0], v.uv[1] } );
            }
            return vertices;
        }

        // A sprite's four corners 0 to 3 from its two triangles (0, 3, 1) and (1, 3, 2).
        std::vector<DrawnVertex> quadCorners( const RecordingRenderSystem::Draw & _draw ) const
        {
            std::vector<DrawnVertex> v = drawnVertices( _draw );
            if( v.size() != 6 )
            {
                ADD_FAILURE() << "not a quad: " << v.size() << " vertices";
                return {};
            }
            return { v[0], v[2], v[5], v[1] };
        }

        FakeFileSystem files;
        RecordingRenderSystem render;
        std::unique_ptr<EngineServices> services;
        Tovik::RenderEngine * renderEngine = nullptr;
        Tovik::ResourceManager * resources = nullptr;
        Tovik::SceneManager sceneManager;
        std::unique_ptr<Tovik::Player> player;
        FakeArrow * arrow = nullptr;

    private:
        void loadRoot_( XmlElement * _element )
        {
            if( _element != nullptr && _element->compareTitle( "Root" ) && m_loading != nullptr )
            {
                _element->pushListener( makeXmlElementListener( m_loading, &Tovik::Node::loader ) );
            }
        }

        std::vector<Tovik::Node *> m_roots;
        Tovik::Scene * m_scene = nullptr;
        Tovik::Node * m_loading = nullptr;
    };
}
