#pragma once

// A scene graph over fakes: the node factory with the scene kinds and a
// recording test kind, the player with a 1024 x 768 render camera at
// (512, 384), the render engine over the recording render system, the 2-D
// physics engine over the fake, and the XML engine over a fake file system.

#include "tests/scene/SceneTestSupport.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include "scene/Camera2D.h"
#include "scene/NodeTypes.h"
#include "scene/Player.h"
#include "scene/SceneManager.h"

#include "engine/FileEngine.h"
#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakePhysicSystem2D.h"
#include "tests/support/RecordingRenderSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace TovikTest
{
    // A node that notes, when drawn, the render camera's parallax and
    // viewport; it can be told to count as invisible.
    class ProbeNode
        : public Tovik::Node
    {
    public:
        ProbeNode( const std::string & _name, std::vector<std::string> & _drawn )
            : m_drawn( _drawn )
        {
            setName( _name );
        }

        mt::vec2f parallax;
        Tovik::Viewport viewport;
        mt::mat4f view;
        bool invisible = false;

    protected:
        bool _checkVisibility( const Tovik::Viewport & _viewport ) override
        {
            return invisible == false && Tovik::Node::_checkVisibility( _viewport );
        }

        void _render( unsigned int ) override
        {
            m_drawn.push_back( getName() );
            Tovik::Camera2D * camera = Tovik::Holder<Tovik::Player>::get()->getRenderCamera2D();
            parallax = camera->getParallax();
            viewport = camera->getViewport();
            view = camera->getViewMatrix();
        }

    private:
        std::vector<std::string> & m_drawn;
    };

    // Runs statements in an existing namespace; a failure fails the test.
    inline void runIn( PyObject * _namespace, const char * _code )
    {
        PyObject * result = PyRun_String( _code, Py_file_input, _namespace, _namespace );
        if( result == nullptr )
        {
            pyshim::check_error();
            ADD_FAILURE() << "script failed: " << _code << "\n" << takeScriptOutput();
            return;
        }
        Py_DECREF( result );
    }

    // What the script function "probe" (installed by installProbe) calls
    // with its text argument.
    inline std::function<void( const std::string & )> & probeTarget()
    {
        static std::function<void( const std::string & )> s_target;
        return s_target;
    }

    // Puts probe(text) into the namespace: scripts call it to let the test
    // look at the engine from inside a callback.
    inline void installProbe( PyObject * _namespace, std::function<void( const std::string & )> _target )
    {
        probeTarget() = _target;
        static PyMethodDef s_probe = { "probe", []( PyObject *, PyObject * _args ) -> PyObject * {
            const char * text = nullptr;
            if( !PyArg_ParseTuple( _args, "s", &text ) )
            {
                return nullptr;
            }
            if( probeTarget() )
            {
                probeTarget()( text );
            }
            Py_RETURN_NONE;
        }, METH_VARARGS, nullptr };
        PyObject * function = PyCFunction_New( &s_probe, nullptr );
        PyDict_SetItemString( _namespace, "probe", function );
        Py_DECREF( function );
    }

    // Where the "Recording" kind the graph factory makes writes its hooks.
    inline std::vector<std::string> *& graphJournal()
    {
        static std::vector<std::string> * s_journal = nullptr;
        return s_journal;
    }

    inline void * genRecordingNode( void * _data )
    {
        RecordingNode * node = new RecordingNode( "", graphJournal() );
        node->setType( *static_cast<std::string *>( _data ) );
        return static_cast<Tovik::Node *>( node );
    }

    class GraphTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            graphJournal() = &journal;

            Tovik::Holder<Tovik::FileEngine>::set( &fileEngine );
            Tovik::Holder<Tovik::XmlEngine>::set( &xmlEngine );
            Tovik::Holder<Tovik::RenderEngine>::set( &renderEngine );
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &physicEngine );
            Tovik::Holder<Tovik::SceneManager>::set( &sceneManager );
            Tovik::Holder<Tovik::Player>::set( &player );

            Tovik::registerNodeTypes( sceneManager );
            sceneManager.registrationType( "Recording", &genRecordingNode );

            camera.setViewportSize( mt::vec2f( 1024.f, 768.f ) );
            camera.setLocalPosition( mt::vec2f( 512.f, 384.f ) );
            player.setRenderCamera2D( &camera );

            renderEngine.beginScene();
            render.clearCalls();
        }

        void TearDown() override
        {
            player.setRenderCamera2D( nullptr );
            Tovik::Holder<Tovik::Player>::clear();
            Tovik::Holder<Tovik::SceneManager>::clear();
            Tovik::Holder<Tovik::PhysicEngine2D>::clear();
            Tovik::Holder<Tovik::RenderEngine>::clear();
            Tovik::Holder<Tovik::XmlEngine>::clear();
            Tovik::Holder<Tovik::FileEngine>::clear();
            graphJournal() = nullptr;
            probeTarget() = nullptr;
            ScriptTest::TearDown();
        }

        // For nodes that live on the stack: their children are destroyed,
        // the node itself is left deactivated and released.
        static void destroyChildren( Tovik::Node & _node )
        {
            _node.release();
            while( _node.getChildrenList().empty() == false )
            {
                _node.getChildrenList().front()->destroy();
            }
        }

        // Runs statements in the namespace the last script() made.
        void exec( const char * _code )
        {
            runIn( m_ns, _code );
        }

        std::vector<std::string> journal;

        FakeFileSystem files;
        Tovik::FileEngine fileEngine{ &files };
        Tovik::XmlEngine xmlEngine;
        RecordingRenderSystem render;
        Tovik::RenderEngine renderEngine{ &render };
        FakePhysicSystem2D physics;
        Tovik::PhysicEngine2D physicEngine{ &physics };
        Tovik::SceneManager sceneManager;
        Tovik::Camera2D camera;
        Tovik::Player player;
    };
}
