/*
 * Starts a scene with a player and cursor over a FuzzEngine and takes single nodes through a short
 * life in it. The constructor fills the SceneManager and Player slots and the destructor empties
 * them, so two stages must not overlap. The engine is held by reference and must outlive the
 * stage.
 */
#include "fuzz/support/FuzzStage.h"

#include "fuzz/support/FuzzEngine.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "nodes/Arrow.h"
#include "nodes/NodeKinds.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/NodeTypes.h"
#include "scene/Player.h"

#include <cstdio>
#include <cstdlib>

namespace TovikFuzz
{
    namespace
    {
        // Milliseconds of each update: a frame, nothing, a long pause.
        const float s_steps[] = { 16.f, 0.f, 1000.f };
    }

    FuzzStage::FuzzStage( FuzzEngine & _engine, const char * _target )
        : m_engine( _engine )
        , m_cursor( nullptr )
    {
        Tovik::Holder<Tovik::SceneManager>::set( &m_sceneManager );
        // The node kinds have to be registered before createNode can make the cursor by name.
        Tovik::registerNodeTypes( m_sceneManager );
        Tovik::registerNodeKinds( m_sceneManager );

        // A node of another class, like a null one, casts to null, which the test below catches.
        m_cursor = dynamic_cast<Tovik::Arrow *>( m_sceneManager.createNode( "Arrow" ) );
        m_player.reset( new Tovik::Player() );
        Tovik::Holder<Tovik::Player>::set( m_player.get() );
        if( m_cursor == nullptr || m_player->init( Tovik::Resolution( 64, 64 ), m_cursor ) == false )
        {
            std::fprintf( stderr, "%s: the player does not start, so no input would reach the nodes\n", _target );
            std::abort();
        }
    }

    FuzzStage::~FuzzStage()
    {
        // The stage owns the cursor: the player lets go of it first, and it is destroyed after the
        // player is gone.
        m_player->setArrow( nullptr );
        m_player.reset();
        Tovik::Holder<Tovik::Player>::clear();
        m_cursor->destroy();
        Tovik::Holder<Tovik::SceneManager>::clear();
        Tovik::Holder<Tovik::NodeImageSourceInterface>::clear();
    }

    Tovik::SceneManager & FuzzStage::sceneManager()
    {
        return m_sceneManager;
    }

    void FuzzStage::play( Tovik::Node & _node )
    {
        Tovik::RenderEngine & render = m_engine.renderEngine();

        _node.compile();
        _node.activate();

        for( float step : s_steps )
        {
            m_engine.physics().update( step );
            _node.update( step );

            render.beginScene();
            _node.render( 0 );
            // The same step drawn again, this time with the debug outline.
            _node.render( 4 );
            render.endScene();
        }

        // Undoes activate and compile in reverse order.
        _node.deactivate();
        _node.release();
    }
}
