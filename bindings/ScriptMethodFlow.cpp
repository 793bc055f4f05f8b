// The engine functions on the game's flow: scene changes, the render camera,
// schedules and timers, the cursor, and quitting.

#include "bindings/ScriptMethod.h"

#include "bindings/ScriptModuleHost.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "nodes/Arrow.h"
#include "nodes/Entity.h"
#include "pyshim/type_cast.h"
#include "scene/Camera2D.h"
#include "scene/Player.h"
#include "scene/Scene.h"

namespace Tovik
{
    namespace
    {
        // Null both when there is no player and when the player has no render camera, so callers
        // need only one test before they use it.
        Camera2D * s_renderCamera()
        {
            Player * player = Holder<Player>::get();
            return player != nullptr ? player->getRenderCamera2D() : nullptr;
        }

        // The cast gives null for a node of another class as well as for no node, so callers test
        // one pointer for a missing player, a missing arrow and an arrow of the wrong kind.
        Arrow * s_arrow()
        {
            Player * player = Holder<Player>::get();
            return player != nullptr ? dynamic_cast<Arrow *>( player->getArrow() ) : nullptr;
        }
    }

    void ScriptMethod::setCurrentScene( const std::string & _name, bool _destroyOld )
    {
        // Logged before the player is looked up, so the request leaves its line even when there is
        // no player to carry it out.
        LoggerOperator( __FILE__, 2 )( "set current scene \"%s\"", _name.c_str() );

        if( Player * player = Holder<Player>::get() )
        {
            player->setCurrentScene( _name, _destroyOld );
        }
    }

    void ScriptMethod::s_setCurrentSceneCb( const std::string & _name, PyObject * _callback )
    {
        LoggerOperator( __FILE__, 2 )( "set current scene \"%s\"", _name.c_str() );

        // Without a player the callback is dropped here: it is neither kept nor called, and the
        // script gets no error.
        if( Player * player = Holder<Player>::get() )
        {
            player->setCurrentSceneCb( _name, _callback );
        }
    }

    Scene * ScriptMethod::getCurrentScene()
    {
        Player * player = Holder<Player>::get();
        return player != nullptr ? player->getCurrentScene() : nullptr;
    }

    void ScriptMethod::setCamera2DPosition( float _x, float _y )
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->setCamera2DPosition( mt::vec2f( _x, _y ) );
        }
    }

    // Answers the corner where the render camera's viewport begins, not its centre. Without a
    // camera the answer is (0, 0), which a real viewport can also give, so it does not prove that
    // a camera is missing.
    mt::vec2f ScriptMethod::s_getCamera2DPosition()
    {
        Camera2D * camera = s_renderCamera();
        return camera != nullptr ? camera->getViewport().begin : mt::vec2f( 0.f, 0.f );
    }

    void ScriptMethod::setCamera2DDirection( float _x, float _y )
    {
        (void)_x;
        (void)_y;
    }

    void ScriptMethod::s_setCamera2DTarget( PyObject * _entity )
    {
        // The camera comes first: without one the argument is not converted at all, so a wrong
        // object goes unnoticed.
        Camera2D * camera = s_renderCamera();
        if( camera == nullptr )
        {
            return;
        }

        // Only an entity is followed; anything else leaves no target.
        Entity * target = nullptr;
        try
        {
            target = pyshim::extract<Entity *>( _entity );
        }
        catch( const pyshim::bad_extract & )
        {
            // The failed conversion ends here and does not reach the caller. The code then goes on
            // instead of returning, because setTarget must still run with null to replace the
            // entity followed before.
            pyshim::check_error();
            target = nullptr;
        }
        camera->setTarget( target );
    }

    void ScriptMethod::s_enableCamera2DTargetFollowing( bool _enable, float _force )
    {
        if( Camera2D * camera = s_renderCamera() )
        {
            camera->enableTargetFollowing( _enable, _force );
        }
    }

    void ScriptMethod::s_setCamera2DBounds( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom )
    {
        if( Camera2D * camera = s_renderCamera() )
        {
            camera->setBounds( _leftTop, _rightBottom );
        }
    }

    // Hands the callback to the player and answers the player's id for it, the kind of value
    // scheduleRemove and s_scheduleFreeze take. Without a player nothing is scheduled and the
    // answer is 0.
    unsigned int ScriptMethod::schedule( float _timing, PyObject * _callback )
    {
        Player * player = Holder<Player>::get();
        return player != nullptr ? player->schedule( _timing, _callback ) : 0;
    }

    unsigned int ScriptMethod::s_scheduleTimer( float _timing, PyObject * _callback )
    {
        Player * player = Holder<Player>::get();
        return player != nullptr ? player->timerSchedule( _timing, _callback ) : 0;
    }

    void ScriptMethod::scheduleRemove( unsigned int _id )
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->scheduleRemove( _id );
        }
    }

    void ScriptMethod::scheduleRemoveAll()
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->scheduleRemoveAll();
        }
    }

    // Turns off updating for the player's schedules as a whole and removes none of them, so
    // scheduleResumeAll can turn it on again. To hold a single schedule, use s_scheduleFreeze with
    // its id.
    void ScriptMethod::scheduleStopAll()
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->scheduleSetUpdatable( false );
        }
    }

    void ScriptMethod::scheduleResumeAll()
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->scheduleSetUpdatable( true );
        }
    }

    void ScriptMethod::s_scheduleFreeze( unsigned int _id, bool _freeze )
    {
        if( Player * player = Holder<Player>::get() )
        {
            player->scheduleFreeze( _id, _freeze );
        }
    }

    // Reads the arrow node's local position rather than asking the system for the pointer. It is 0
    // when there is no arrow, the same as at the left edge.
    float ScriptMethod::getMouseX()
    {
        Arrow * arrow = s_arrow();
        return arrow != nullptr ? arrow->getLocalPosition().x : 0.f;
    }

    float ScriptMethod::getMouseY()
    {
        Arrow * arrow = s_arrow();
        return arrow != nullptr ? arrow->getLocalPosition().y : 0.f;
    }

    void ScriptMethod::s_setCursorPosition( float _x, float _y )
    {
        if( Arrow * arrow = s_arrow() )
        {
            // The node is placed with its click offset added to the point asked for. With an
            // offset of (5, 3), a call with (100, 50) puts it at (105, 53), and getMouseX and
            // getMouseY read the node's position without taking the offset off.
            const mt::vec2f & offset = arrow->getOffsetClick();
            arrow->setLocalPosition( mt::vec2f( _x + offset.x, _y + offset.y ) );
        }
    }

    Arrow * ScriptMethod::getArrow()
    {
        return s_arrow();
    }

    // Quitting is asked of the module host, not of the player that serves the rest of these
    // functions; without a host the call does nothing.
    void ScriptMethod::quitApplication()
    {
        if( ScriptModuleHost * host = Holder<ScriptModuleHost>::get() )
        {
            host->quit();
        }
    }
}
