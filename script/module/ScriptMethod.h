#pragma once

#include "foundation/mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <string>

namespace Tovik
{
    class Arrow;
    class Scene;

    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap), but "enableCamera2DFollowing". Each
    // works on the services current at the call; without the player, its
    // camera or its cursor a function does nothing and answers 0, None or
    // the zero vector.
    class ScriptMethod
    {
    public:
        // Scene changes, carried out at the player's next update; both log
        // "set current scene" with the name (a progress line).
        static void setCurrentScene( const std::string & _name, bool _destroyOld );
        static void s_setCurrentSceneCb( const std::string & _name, PyObject * _callback );
        static Scene * getCurrentScene();

    public:
        // The render camera.
        static void setCamera2DPosition( float _x, float _y );
        // The top-left corner of its viewport, not its centre.
        static mt::vec2f s_getCamera2DPosition();
        // Does nothing: a 2-D camera has no direction.
        static void setCamera2DDirection( float _x, float _y );
        // The entity the camera follows; any other object clears the
        // target. Not owned.
        static void s_setCamera2DTarget( PyObject * _entity );
        static void s_enableCamera2DTargetFollowing( bool _enable, float _force );
        static void s_setCamera2DBounds( const mt::vec2f & _leftTop, const mt::vec2f & _rightBottom );

    public:
        // A script's node description (root element Node with Name and
        // Type) as a str, or as bytes, the byte string of older scripts; the
        // new node's script object, or None for any other argument, a text
        // that does not parse or one that makes no node.
        static PyObject * createNodeFromXml( PyObject * _xml );

    public:
        // The player's schedules and timers, in milliseconds: 0 while a
        // scene change is pending, else the entry's id.
        static unsigned int schedule( float _timing, PyObject * _callback );
        static unsigned int s_scheduleTimer( float _timing, PyObject * _callback );
        static void scheduleRemove( unsigned int _id );
        static void scheduleRemoveAll();
        // Pauses and resumes every schedule (timers run on).
        static void scheduleStopAll();
        static void scheduleResumeAll();
        static void s_scheduleFreeze( unsigned int _id, bool _freeze );

    public:
        // The cursor's position, its click offset included.
        static float getMouseX();
        static float getMouseY();
        // Places the cursor so that its click point lies at the point.
        static void s_setCursorPosition( float _x, float _y );
        static Arrow * getArrow();

    public:
        // Ends the main loop after this frame.
        static void quitApplication();
    };
}
