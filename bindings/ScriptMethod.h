#pragma once

#include "mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <string>

namespace Tovik
{
    class Arrow;
    class RigidBody2D;
    class Scene;

    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap and entityWrap), but
    // "enableCamera2DFollowing". Each works on the services current at the
    // call; a service that is not there (the player, its camera or its cursor
    // among them) makes it do nothing and answer false, 0, None, the zero
    // vector or what it was given.
    class ScriptMethod
    {
    public:
        // The script callable that the sound engine calls with the strength
        // of each blow into the microphone.
        class PySoundSulkCallback;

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

    public:
        // Resources by name, and by the group (pack) that declared them.
        static bool directResourceCompile( const std::string & _name );
        static void directResourceRelease( const std::string & _name );
        static void directResourceUnload( const std::string & _name );
        static void s_directResourceFileCompile( const std::string & _group );
        static void s_directResourceFileRelease( const std::string & _group );
        static void s_directResourceFileUnload( const std::string & _group );

    public:
        // Copies the content rectangle from _min to _max, as the window
        // shows it now, into the dynamic image of the name (made with the
        // rectangle's size and registered when the name is free; an existing
        // one keeps its size), and answers a new active sprite showing it,
        // in no layer. None when the name belongs to a resource of another
        // kind (one log line) or the sprite has no script object. The frame
        // is drawn without a game update, so a scene change the calling
        // script asked for waits for the next frame.
        static PyObject * createShot( const std::string & _name, mt::vec2f _min, mt::vec2f _max );

        static void setFullscreenMode( bool _fullscreen );
        static bool s_getFullscreenMode();

        static void addResourceListener( PyObject * _module );
        static void removeResourceListener( PyObject * _module );

        // Draws and presents one frame at once, without debug drawing.
        static void renderOneFrame();

        // Saves one frame of an image resource to the file, as the file's
        // extension asks. A name that is no image resource and a frame it
        // does not have are refused with one log line; what the save itself
        // meets is logged by the render engine.
        static void writeImageToFile( const std::string & _resource, int _frame, const std::string & _file );

        static void createResourceFromXml( const std::string & _xml );

        // Registers a default image of the one file under the name; nothing
        // is read until something takes it.
        static void s_createImageResource( const std::string & _name, const std::string & _path );

        static bool createFolder( const std::string & _path );
        static bool deleteFolder( const std::string & _path );

        // The screen point in the named layer of the current scene; the point
        // itself without a scene or such a layer.
        static mt::vec2f screenToLocal( const std::string & _layer, const mt::vec2f & _point );

        static void minimizeWindow();
        static void s_setMouseBounded( bool _bounded );

    public:
        // Microphone blow detection: false when there is no microphone.
        static bool setBlow( bool _enable );
        static float getBlow();
        static void setEnoughBlow( float _threshold );
        // The callable, called with the blow's strength once a frame while
        // the player blows, replaces the one set before; None sets none.
        static void setBlowCallback( PyObject * _callback );
        // Takes back the callable set last, so that it does not outlive the
        // interpreter in the sound engine.
        static void releaseBlowCallback();

    public:
        // Joints between rigid bodies, lengths in content pixels, angles in
        // radians. A joint comes back as a "Joint2D" that refers to it
        // without owning it; None (one log line) when a body is missing, has
        // no physics body or there is no world. A handle stays tied to the
        // joint it was made for: once that joint is gone, the handle names
        // no joint, even when a later joint takes its place in memory.
        static PyObject * s_createDistanceJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset1, const mt::vec2f & _offset2, bool _collideBodies );
        // The limits are the lower and the upper angle; equal, the hinge
        // turns freely.
        static PyObject * s_createHingeJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset, const mt::vec2f & _limits, bool _collideBodies );
        // Grabs the body at the point, which the cursor then drags.
        static PyObject * s_createMouseJoint( RigidBody2D * _body, int _x, int _y );
        // Anything but the handle of a live joint (a joint destroyed already
        // or gone with its world, a script's own "Joint2D", None) is ignored
        // with one log line.
        static void s_destroyJoint( PyObject * _joint );

    public:
        // Whether the key is held, by the input library's key code (the
        // DirectInput scan code: 0x01 Escape, 0x1C Enter, 0x39 Space, 0xC8
        // the up arrow, ...); false without an input system. A code the
        // input system has no key for answers false with its log line.
        static bool s_isKeyDown( int _key );

    public:
        // Whether the point lies in the render camera's viewport, begin
        // corner included, end corner excluded; false without a camera.
        static bool s_isInViewport( const mt::vec2f & _point );

    public:
        // A new entity of the registered type (its description loaded,
        // "onLoader" called), placed at the local position and then turned
        // to the direction; its script object, the instance of the type's
        // class, or None when it cannot be made. It is in no layer yet.
        static PyObject * createEntity( std::string _type, const mt::vec2f & _position, const mt::vec2f & _direction );
        // The same with the description given as text.
        static PyObject * createEntityFromXml( const std::string & _type, const std::string & _xml, const mt::vec2f & _position, const mt::vec2f & _direction );
    };
}
